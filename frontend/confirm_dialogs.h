// The band of the yes-or-no dialogs.
#pragma once

// The 1024 x 170 band centred on the modelview origin.
void DrawDialogFrame(float alpha);
