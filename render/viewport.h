// The viewport and the perspective of the menus, the race and the finish.
#pragma once

// Viewport (0, 0, width, height) and the projection for what is drawn; leaves the modelview
// matrix current and loaded with the identity.
void ResizeViewport(int width, int height);
