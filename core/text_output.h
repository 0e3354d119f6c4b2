// Text output with the two bitmap fonts.
#pragma once

void FreeListFont1();
void FreeListFont2();
