#include "core/data_files.h"

void LoadOptica() {}
