// The game window, its two GL contexts, display modes, message translation and message boxes, on SDL2.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/platform.h"
#include "platform/virtual_keys.h"

namespace {

SDL_Window* g_mainWindow = nullptr;
SDL_GLContext g_mainContext = nullptr;
SDL_Window* g_loadWindow = nullptr;
SDL_GLContext g_loadContext = nullptr;
// Set once the main window exists; it stays true while the desktop mode is restored, so
// PlatformEnterGameMode knows to go back to full screen.
bool g_fullscreenWindow = false;
// Messages already translated but not yet taken, oldest first. No lock guards the queue, so
// posting and peeking belong on one thread.
std::deque<WindowMessage> g_messages;

// SDL applies these attributes to windows and contexts created afterwards, so this has to run
// before SDL_CreateWindow.
void SetGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // 8 alpha bits: with fewer, some drivers pick a 10-10-10-2 format and the paint compositor
  // loses its back-buffer alpha.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void Post(WindowMessage m) { g_messages.push_back(m); }

void PostKey(WindowMessageKind kind, std::uint32_t vk) {
  WindowMessage m;
  m.kind = kind;
  m.key = vk;
  Post(m);
}

void PostChar(std::uint32_t code) { PostKey(WindowMessageKind::Char, code); }

// Decodes the first UTF-8 code points of SDL text input into Windows-1251 character messages.
void PostText(const char* text) {
  // Unsigned bytes keep the range tests below right: as a signed char, 0xD0 would be negative and
  // pass for ASCII.
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    std::uint32_t cp = 0;
    int extra = 0;
    // The lead byte gives the high bits and the number of continuation bytes. For D0 9F, cp starts
    // as 0x10 with one extra byte, and becomes 0x400 | 0x1F = 0x41F. A byte that cannot lead a
    // sequence is skipped alone.
    if (*s < 0x80) { cp = *s; }
    else if ((*s & 0xE0) == 0xC0) { cp = *s & 0x1Fu; extra = 1; }
    else if ((*s & 0xF0) == 0xE0) { cp = *s & 0x0Fu; extra = 2; }
    else if ((*s & 0xF8) == 0xF0) { cp = *s & 0x07u; extra = 3; }
    else { ++s; continue; }
    ++s;
    for (int i = 0; i < extra; ++i) {
      // The offending byte is not consumed, so the outer loop reads it again as a possible lead.
      // The terminating zero fails this test too, which keeps a cut-off sequence from running past
      // the end.
      if ((*s & 0xC0) != 0x80) { cp = 0; break; }
      cp = (cp << 6) | (*s & 0x3Fu);
      ++s;
    }
    if (std::uint8_t c = Cp1251FromCodePoint(cp)) PostChar(c);
  }
}

void TranslateKey(const SDL_KeyboardEvent& e, bool down) {
  std::uint8_t vk = VirtualKeyFromSdlKey(e.keysym.sym);
  if (vk == 0) return;
  // Alt counts as a system key itself, as does any key while it is held. The modifier is read per
  // event, so if Alt is released before F4, F4 goes down as SysKeyDown and comes up as KeyUp.
  const bool system = (e.keysym.mod & KMOD_ALT) != 0 || vk == kVkMenu || vk == VkFunction(10);
  if (system) {
    // Returning here also means that Alt+Enter and Alt+Backspace post no Char.
    PostKey(down ? WindowMessageKind::SysKeyDown : WindowMessageKind::SysKeyUp, vk);
    return;
  }
  PostKey(down ? WindowMessageKind::KeyDown : WindowMessageKind::KeyUp, vk);
  // Backspace and Enter also arrive as characters, as typed text never carries them.
  if (down && (vk == kVkBack || vk == kVkReturn)) PostChar(vk);
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  WindowMessage m;
  switch (e.event) {
    // SDL sends this for size changes made by the program as well as by the user, so
    // PlatformEnterGameMode can cause a Size message too.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      m.kind = WindowMessageKind::Size;
      m.width = e.data1;
      m.height = e.data2;
      Post(m);
      break;
    // Either event posts its own Activate, so one return to the window may give two in a row.
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      m.kind = WindowMessageKind::Activate;
      m.active = true;
      m.minimised = (SDL_GetWindowFlags(g_mainWindow) & SDL_WINDOW_MINIMIZED) != 0;
      Post(m);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      m.kind = WindowMessageKind::Activate;
      m.active = false;
      // Losing focus alone reports minimised as false; a minimise event posts a further message
      // with it true.
      m.minimised = e.event == SDL_WINDOWEVENT_MINIMIZED;
      Post(m);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      m.kind = WindowMessageKind::Close;
      Post(m);
      break;
    default:
      break;
  }
}

void Translate(const SDL_Event& e) {
  WindowMessage m;
  switch (e.type) {
    // SDL's quit event is only a request, so it becomes Close; PlatformPostQuitMessage builds the
    // Quit message with its exit code.
    case SDL_QUIT:
      m.kind = WindowMessageKind::Close;
      Post(m);
      break;
    case SDL_WINDOWEVENT:
      // Drops window events of the hidden loading window, which would otherwise resize or
      // deactivate the game.
      if (g_mainWindow && e.window.windowID == SDL_GetWindowID(g_mainWindow)) TranslateWindowEvent(e.window);
      break;
    case SDL_KEYDOWN: TranslateKey(e.key, true); break;
    case SDL_KEYUP: TranslateKey(e.key, false); break;
    case SDL_TEXTINPUT: PostText(e.text.text); break;
    case SDL_MOUSEMOTION:
      m.kind = WindowMessageKind::MouseMove;
      m.x = e.motion.x;
      m.y = e.motion.y;
      Post(m);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Other buttons must leave without posting: m.kind still holds its default, Quit, and would
      // end the game.
      if (e.button.button == SDL_BUTTON_LEFT) m.kind = down ? WindowMessageKind::LButtonDown : WindowMessageKind::LButtonUp;
      else if (e.button.button == SDL_BUTTON_RIGHT) m.kind = down ? WindowMessageKind::RButtonDown : WindowMessageKind::RButtonUp;
      else break;
      m.x = e.button.x;
      m.y = e.button.y;
      Post(m);
      break;
    }
    default:
      break;
  }
}

bool BoxesAllowed() {
  // The variable only has to exist; its value is not looked at.
  if (std::getenv("MARROWGATE_NO_MESSAGE_BOXES")) return false;
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

bool PlatformStartVideo() {
  // The game keeps the display awake itself; the screen saver must not blank a race.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A display server that is busy can refuse a connection now and then; try a few times.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    std::fprintf(stderr, "video start-up: %s\n", SDL_GetError());
    // Five refusals cost 5 x 200 ms, about a second, before the start is given up.
    SDL_Delay(200);
  }
  return false;
}

// Afterwards SDL_WasInit gives 0, so PlatformPeekMessage only drains what is queued and message
// boxes go to standard error alone.
void PlatformStopVideo() { SDL_Quit(); }

bool PlatformCanSetDisplayMode(int width, int height) {
  // The zeroed fields leave the pixel format and refresh rate for SDL to choose.
  SDL_DisplayMode wanted{};
  wanted.w = width;
  wanted.h = height;
  SDL_DisplayMode closest{};
  return SDL_GetClosestDisplayMode(0, &wanted, &closest) != nullptr;
}

bool PlatformCreateMainWindow(const char* title, int width, int height, bool fullscreen) {
  SetGlAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  g_mainWindow = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (!g_mainWindow) return false;
  g_fullscreenWindow = fullscreen;
  if (fullscreen) {
    SDL_DisplayMode mode{};
    mode.w = width;
    mode.h = height;
    SDL_SetWindowDisplayMode(g_mainWindow, &mode);
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(g_mainWindow, &w, &h);
  // A different drawable size is reported but accepted; callers get the real one from
  // PlatformDrawableSize.
  if (w != width || h != height)
    std::fprintf(stderr, "The window's drawable is %dx%d, not the %dx%d asked for.\n", w, h, width, height);
  // SDL_TEXTINPUT events, the source for PostText, arrive only while text input is on.
  SDL_StartTextInput();
  return true;
}

bool PlatformCreateMainContext() {
  if (!g_mainWindow) return false;
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  g_mainContext = SDL_GL_CreateContext(g_mainWindow);
  return g_mainContext != nullptr;
}

bool PlatformCreateLoadWindow() {
  // The same attributes as the main window give both contexts matching formats, which sharing can
  // depend on.
  SetGlAttributes();
  g_loadWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  return g_loadWindow != nullptr;
}

bool PlatformCreateLoadContext() {
  if (!g_loadWindow || !g_mainContext) return false;
  // SDL shares with whatever context is current on the calling thread, so the main one must be
  // current before the loading one is created.
  SDL_GL_MakeCurrent(g_mainWindow, g_mainContext);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  // Creation also makes the new context current on this thread. The caller has to switch back to
  // the main context before another thread can take the loading one.
  g_loadContext = SDL_GL_CreateContext(g_loadWindow);
  // The attribute outlives this call, so it is cleared whether or not creation succeeded.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  return g_loadContext != nullptr;
}

bool PlatformMakeMainContextCurrent() {
  return g_mainWindow && g_mainContext && SDL_GL_MakeCurrent(g_mainWindow, g_mainContext) == 0;
}

bool PlatformMakeLoadContextCurrent(bool current) {
  if (!g_loadWindow || !g_loadContext) return false;
  // A null context releases the current one. A context can be current on only one thread at a
  // time, so the loading thread must release it before another can use it.
  return SDL_GL_MakeCurrent(g_loadWindow, current ? g_loadContext : nullptr) == 0;
}

void PlatformShowMainWindow() {
  if (!g_mainWindow) return;
  SDL_ShowWindow(g_mainWindow);
  SDL_RaiseWindow(g_mainWindow);
  SDL_SetWindowInputFocus(g_mainWindow);
}

void PlatformShowCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void PlatformEnterGameMode(int width, int height) {
  if (!g_mainWindow) return;
  if (g_fullscreenWindow) {
    SDL_DisplayMode mode{};
    mode.w = width;
    mode.h = height;
    // The mode is stored first because SDL_SetWindowFullscreen switches to the mode the window
    // holds.
    SDL_SetWindowDisplayMode(g_mainWindow, &mode);
    SDL_SetWindowFullscreen(g_mainWindow, SDL_WINDOW_FULLSCREEN);
  }
  SDL_SetWindowPosition(g_mainWindow, 0, 0);
  SDL_SetWindowSize(g_mainWindow, width, height);
  SDL_ShowWindow(g_mainWindow);
}

void PlatformRestoreDesktopMode() {
  if (g_mainWindow && g_fullscreenWindow) SDL_SetWindowFullscreen(g_mainWindow, 0);
}

void PlatformDrawableSize(int* width, int* height) {
  *width = *height = 0;
  if (g_mainWindow) SDL_GL_GetDrawableSize(g_mainWindow, width, height);
}

void PlatformSwapBuffers() {
  if (g_mainWindow) SDL_GL_SwapWindow(g_mainWindow);
}

void PlatformSetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

void* PlatformGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

// The context is released, then deleted, then its window destroyed. Only the release reports a
// result in SDL2, so the mask is 0 or kReleaseContextFailed. Handles are cleared, so a second call
// skips these steps. Messages still queued, a Quit among them, are dropped.
unsigned PlatformDestroyMainWindow() {
  unsigned failures = 0;
  if (g_mainContext) {
    if (g_mainWindow && SDL_GL_MakeCurrent(g_mainWindow, nullptr) != 0) failures |= kReleaseContextFailed;
    SDL_GL_DeleteContext(g_mainContext);
    g_mainContext = nullptr;
  }
  if (g_mainWindow) {
    SDL_DestroyWindow(g_mainWindow);
    g_mainWindow = nullptr;
  }
  // The loading context and its hidden window end with the process.
  g_messages.clear();
  return failures;
}

// SDL gives a negative number on failure, so a loop up to this count then does nothing.
int PlatformDisplayModeCount() { return SDL_GetNumDisplayModes(0); }

bool PlatformDisplayModeSize(int index, int* width, int* height) {
  SDL_DisplayMode mode{};
  if (SDL_GetDisplayMode(0, index, &mode) != 0) return false;
  *width = mode.w;
  *height = mode.h;
  return true;
}

bool PlatformPeekMessage(WindowMessage* message) {
  // SDL is polled only when the queue is empty, which keeps messages in order. An event that
  // translates to nothing also ends in false, and later events wait for the next call.
  if (g_messages.empty() && SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Event e;
    // One platform event per turn; it may become more than one message (Enter: key and character).
    if (SDL_PollEvent(&e)) Translate(e);
  }
  if (g_messages.empty()) return false;
  *message = g_messages.front();
  g_messages.pop_front();
  return true;
}

void PlatformPostMessage(const WindowMessage& message) { Post(message); }

void PlatformPostQuitMessage(int exitCode) {
  WindowMessage m;
  m.kind = WindowMessageKind::Quit;
  m.exitCode = exitCode;
  Post(m);
}

void PlatformDefaultWindowProc(const WindowMessage& message) {
  // TranslateKey turns F4 into SysKeyDown only with Alt held. The Close is queued, so it takes the
  // same path as the window's close button.
  if (message.kind == WindowMessageKind::SysKeyDown && message.key == VkFunction(4)) {
    WindowMessage close;
    close.kind = WindowMessageKind::Close;
    Post(close);
  }
}

void PlatformShowMessageBox(const char* caption, const char* text, BoxIcon icon) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  if (!BoxesAllowed()) return;
  Uint32 flags = icon == BoxIcon::Information ? SDL_MESSAGEBOX_INFORMATION
               : icon == BoxIcon::Stop        ? SDL_MESSAGEBOX_ERROR
                                              : SDL_MESSAGEBOX_WARNING;
  // Blocks until the box is dismissed. It has no parent window, so it does not depend on the main
  // window existing.
  SDL_ShowSimpleMessageBox(flags, caption, text, nullptr);
}
