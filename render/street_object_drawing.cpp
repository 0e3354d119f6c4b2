#include "render/street_object_drawing.h"

// The street objects are not drawn yet.
void DrawPhysicsProps() {}
