/*
 * Brings up the video system, the window and two GL contexts in a fixed order, and turns window
 * messages into shared input globals that the rest of the program polls. CreateMainWindow stops at
 * the first step that fails, and once window creation has been tried, a failure runs
 * DestroyMainWindow before it is reported. After start-up, RunMessageLoop passes messages one at a
 * time to MainWindowProc, which records keys, characters and mouse state. Losing focus pauses
 * sound and drawing, and regaining it resumes them.
 */
#include "game/main_window.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/front_end.h"
#include "render/garage_camera.h"
#include "render/renderer_startup.h"
#include "render/viewport.h"

std::uint8_t g_fullscreen = 1;
// Starts at 1, so frames are drawn even before the first activation message.
std::uint8_t g_windowActive = 1;

namespace {

// The result is false on every call, so a caller can report and leave in one return statement.
bool Fail(const char* text, BoxIcon icon = BoxIcon::Exclamation) {
  PlatformShowMessageBox("ERROR", text, icon);
  return false;
}

// Cleanup comes first: after a full-screen failure the desktop mode and cursor are back before the
// box opens.
bool FailAfterCleanup(const char* text) {
  DestroyMainWindow();
  return Fail(text);
}

// The renderer needs the fixed-function pipeline: a core profile would have no extension string.
bool HasCompatibilityContext() {
  if (glGetString(GL_EXTENSIONS) == nullptr) return false;
  // A context older than profiles rejects the query and leaves this 0, which counts as compatible
  // below.
  GLint mask = 0;
  glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &mask);
  return mask == 0 || (mask & 0x2 /* compatibility bit */) != 0;
}

// Current and previous points become equal, so the drag distance is zero at each press or release.
void AnchorDragAtMenuMouse() {
  g_orbitDragAnchor.x = g_orbitDragAnchor.prevX = g_menuMouseX;
  g_orbitDragAnchor.y = g_orbitDragAnchor.prevY = g_menuMouseY;
}

void OnActivate(const WindowMessage& m) {
  if (m.active && !m.minimised) {
    g_windowActive = 1;
    // During the intro load no sound is started here, though the display mode is still entered.
    if (!g_introLoading.Load()) {
      if (g_settings.musicOn) g_sndMusic.Play();
      if (g_settings.soundOn && g_requestedScreen.Load() == ScreenId::Race) g_sndAmbient.Play();
    }
    // The mode in use: a resolution stepped on the Graphics screen waits for the next start, and
    // the picture keeps the size it was made with until then.
    const Resolution& inUse = kResolutions[std::clamp(g_settings.resolutionIndex, 0, kResolutionCount - 1)];
    PlatformEnterGameMode(inUse.width, inUse.height);
  } else {
    g_windowActive = 0;
    if (g_settings.musicOn) g_sndMusic.Pause();
    if (g_settings.soundOn) g_sndAmbient.Pause();
    PlatformRestoreDesktopMode();
  }
}

}  // namespace

// g_fullscreen is set before anything can fail, because DestroyMainWindow reads it to decide
// whether to restore the desktop mode and cursor.
bool CreateMainWindow(const char* title, int width, int height, int /*colourBits*/, bool fullscreen) {
  g_fullscreen = fullscreen ? 1 : 0;
  if (!PlatformStartVideo()) return Fail("Failed To Register The Window Class.");
  if (fullscreen && !PlatformCanSetDisplayMode(width, height)) return Fail("Program Will Now Close.", BoxIcon::Stop);
  if (fullscreen) PlatformShowCursor(false);
  if (!PlatformCreateMainWindow(title, width, height, fullscreen)) return FailAfterCleanup("Window Creation Error.");
  if (!PlatformCreateMainContext()) return FailAfterCleanup("Can't Create A GL Rendering Context.");
  if (!PlatformCreateLoadWindow()) return FailAfterCleanup("Can't Create A GL Device Context2.");
  if (!PlatformCreateLoadContext()) return FailAfterCleanup("Can't Create A GL Texture Loading Context.");
  // The extension and profile queries, the viewport and the renderer all need a current context,
  // so this precedes them.
  if (!PlatformMakeMainContextCurrent()) return FailAfterCleanup("Can't Activate The GL Rendering Context.");
  if (!HasCompatibilityContext()) return FailAfterCleanup("Can't Activate The GL Rendering Context.");
  PlatformShowMainWindow();
  ResizeViewport(width, height);
  if (!InitRenderer()) return FailAfterCleanup("Initialization Failed.");
  return true;
}

// Textures, fonts and framebuffers go before the contexts that own them, and the video system
// stops last.
void DestroyMainWindow() {
  DeleteRenderTargetTextures();
  FreeListFont1();
  FreeListFont2();
  DeleteTgaTextures();
  DeleteFramebuffers();
  if (g_fullscreen) {
    PlatformRestoreDesktopMode();
    PlatformShowCursor(true);
  }
  // The result is a set of bits, so one call can lead to several boxes.
  const unsigned failures = PlatformDestroyMainWindow();
  if (failures & kReleaseContextFailed)
    PlatformShowMessageBox("SHUTDOWN ERROR", "Release Of DC And RC Failed.", BoxIcon::Information);
  if (failures & kDeleteContextFailed)
    PlatformShowMessageBox("SHUTDOWN ERROR", "Release Rendering Context Failed.", BoxIcon::Information);
  if (failures & kDestroyWindowFailed)
    PlatformShowMessageBox("SHUTDOWN ERROR", "Could Not Release hWnd.", BoxIcon::Information);
  PlatformStopVideo();
}

void MainWindowProc(const WindowMessage& m) {
  g_charArrived = 0;
  switch (m.kind) {
    case WindowMessageKind::Size: ResizeViewport(m.width, m.height); break;
    case WindowMessageKind::Activate: OnActivate(m); break;
    case WindowMessageKind::SysCommand: break;  // screen saver and monitor power: swallowed
    // Only queues the quit: RunMessageLoop returns on that message, and the window is destroyed
    // later, during shutdown.
    case WindowMessageKind::Close: PlatformPostQuitMessage(0); break;
    // The mask keeps the key index within 0 to 255; 0x141, for example, becomes 0x41.
    case WindowMessageKind::KeyDown: PressKey(static_cast<int>(m.key & 0xFFu)); break;
    case WindowMessageKind::KeyUp: ReleaseKey(static_cast<int>(m.key & 0xFFu)); break;
    case WindowMessageKind::Char:
      g_charArrived = 1;
      g_charCode = static_cast<std::uint16_t>(m.key & 0xFFFFu);
      break;
    case WindowMessageKind::MouseMove:
      g_mouseMoved = 1;
      g_cursorPos = {m.x, m.y};
      break;
    case WindowMessageKind::LButtonDown:
      g_mouseLeftDown = 1;
      // Either button sets this, and releasing the button does not clear it here.
      g_mouseClicked = 1;
      AnchorDragAtMenuMouse();
      break;
    case WindowMessageKind::LButtonUp:
      g_mouseLeftDown = 0;
      AnchorDragAtMenuMouse();
      break;
    case WindowMessageKind::RButtonDown:
      g_mouseRightDown = 1;
      g_mouseClicked = 1;
      AnchorDragAtMenuMouse();
      break;
    case WindowMessageKind::RButtonUp:
      g_mouseRightDown = 0;
      AnchorDragAtMenuMouse();
      break;
    default:
      // System keys (Alt combinations, F10) are not kept in g_keys: Alt+F4 closes the window.
      PlatformDefaultWindowProc(m);
      break;
  }
}
