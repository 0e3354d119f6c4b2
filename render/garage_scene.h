// The garage showroom behind the menus.
#pragma once

// Renders the showroom into g_frameOutputTex and its bloom into g_postTexA.
void RenderGarageScene();
