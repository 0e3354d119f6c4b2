#include "render/skid_marks.h"

// Skid marks and tyre smoke are not drawn yet.
void DrawSkidMarks() {}
void DrawTyreSmoke() {}
