#include "core/text_output.h"

void FreeListFont1() {}
void FreeListFont2() {}
