#include "render/renderer_startup.h"

#include <cstdlib>
#include <ctime>

#include "frontend/front_end.h"
#include "platform/platform.h"

bool InitRenderer() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  PlatformSetSwapInterval(0);
  g_requestedScreen = ScreenId::MainMenu;
  g_shownScreen = ScreenId::None;
  return true;
}

void DeleteRenderTargetTextures() {}
void DeleteFramebuffers() {}
