// The system services the game takes from the machine, one line per promise.
// Only platform/ touches SDL2 and POSIX; the game sees these functions and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------------------------
// Video: the game window, its display mode and the two GL contexts that share lists and textures
// ---------------------------------------------------------------------------------------------

// Starts the video system. False when it cannot start.
bool PlatformStartVideo();
// Stops the video system (after every window is gone).
void PlatformStopVideo();
// True when the display can be switched to a mode of this size (full screen).
bool PlatformCanSetDisplayMode(int width, int height);
// Creates the main window at width x height, full screen or windowed, with the GL pixel format
// of the game (RGBA8, 24-bit depth, double buffer, compatibility profile). False on failure.
bool PlatformCreateMainWindow(const char* title, int width, int height, bool fullscreen);
// Creates the main thread's GL context on the main window and makes it current.
bool PlatformCreateMainContext();
// Creates the hidden 1x1 window that carries the loading context.
bool PlatformCreateLoadWindow();
// Creates the loading context, sharing lists and textures with the main context.
bool PlatformCreateLoadContext();
// Makes the main context current on the calling thread.
bool PlatformMakeMainContextCurrent();
// Makes the loading context current on the calling thread (true) or releases it (false).
bool PlatformMakeLoadContextCurrent(bool current);
// Shows the main window, raises it and gives it the keyboard focus.
void PlatformShowMainWindow();
// Hides the cursor over the game window (true) or shows it again (false).
void PlatformShowCursor(bool shown);
// Switches the display to the game's mode again (after a reactivation) and places the window at (0, 0).
void PlatformEnterGameMode(int width, int height);
// Gives the display its desktop mode back (deactivation and exit).
void PlatformRestoreDesktopMode();
// Size in pixels of the main window's drawable.
void PlatformDrawableSize(int* width, int* height);
// Presents the back buffer of the main window.
void PlatformSwapBuffers();
// Turns vertical sync on or off; the result is not reliable and is not reported.
void PlatformSetSwapInterval(int interval);
// Address of a GL entry point; any name may resolve, so presence is decided elsewhere.
void* PlatformGetProcAddress(const char* name);
// Releases the main context, then the windows. Safe after a partial creation; each step that
// fails is reported through the returned mask (see PlatformReleaseFailure).
unsigned PlatformDestroyMainWindow();
enum PlatformReleaseFailure : unsigned {
  kReleaseContextFailed = 1u,   // making no context current failed
  kDeleteContextFailed = 2u,    // deleting the main context failed
  kDestroyWindowFailed = 4u,    // destroying the window failed
};
// Number of display modes of the primary display, and the size of mode i.
int PlatformDisplayModeCount();
bool PlatformDisplayModeSize(int index, int* width, int* height);

// ---------------------------------------------------------------------------------------------
// Window messages: each platform event becomes one of the few messages the window procedure
// handles. Key codes are Windows virtual-key numbers (platform/virtual_keys.h).
// ---------------------------------------------------------------------------------------------

enum class WindowMessageKind {
  Quit,          // the quit message; exitCode holds its code
  Size,          // width, height: the new client size
  Activate,      // active: the window became active; minimised: it is minimised
  Close,         // the user asked to close the window
  KeyDown,       // key: virtual-key code
  KeyUp,
  SysKeyDown,    // a key pressed together with Alt, or F10
  SysKeyUp,
  Char,          // key: the character code (Windows-1251), 8 for Backspace, 13 for Enter
  MouseMove,     // x, y: cursor in window pixels, y downward
  LButtonDown,
  LButtonUp,
  RButtonDown,
  RButtonUp,
  SysCommand,    // screen saver or monitor power request
};

struct WindowMessage {
  WindowMessageKind kind = WindowMessageKind::Quit;
  std::uint32_t key = 0;
  int x = 0, y = 0;
  int width = 0, height = 0;
  bool active = false, minimised = false;
  int exitCode = 0;
};

// Takes the next message, translating pending platform events. False when there is none.
bool PlatformPeekMessage(WindowMessage* message);
// Queues the quit message with this code; PlatformPeekMessage returns it after what is queued.
void PlatformPostQuitMessage(int exitCode);
// What the system does with a message the game does not handle: Alt+F4 asks to close the window.
void PlatformDefaultWindowProc(const WindowMessage& message);
// Puts a message at the end of the queue (used by the default procedure and by tests).
void PlatformPostMessage(const WindowMessage& message);

// ---------------------------------------------------------------------------------------------
// Message boxes and leaving the process
// ---------------------------------------------------------------------------------------------

enum class BoxIcon { Exclamation, Stop, Information };
// Prints "caption: text" on standard error and, where boxes are allowed, shows a modal box.
// Boxes are off when MARROWGATE_NO_MESSAGE_BOXES is set (tests) or when no display can show one.
void PlatformShowMessageBox(const char* caption, const char* text, BoxIcon icon);
// Ends the process with this code. Tests replace the handler to observe the exit paths; then the
// call returns, so a caller returns its failure right after it.
void PlatformExitProcess(int code);
using ExitHandler = void (*)(int code);
void SetExitHandlerForTest(ExitHandler handler);  // nullptr restores the real exit

// ---------------------------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------------------------

// Monotonic milliseconds, 32 bits, wrapping.
std::uint32_t PlatformMilliseconds();
// Monotonic nanoseconds.
std::uint64_t PlatformNanoseconds();
using MillisecondClock = std::uint32_t (*)();
void SetMillisecondClockForTest(MillisecondClock clock);  // nullptr restores the real clock

// ---------------------------------------------------------------------------------------------
// Files and the shell
// ---------------------------------------------------------------------------------------------

// The user's Documents folder: $XDG_DOCUMENTS_DIR, else $HOME/Documents. Empty when neither is known.
std::string PlatformDocumentsFolder();
// Replaces the file at path by these bytes, or leaves it as it was: the bytes go to a new file in
// the same folder, which is flushed to the disk and renamed over the old one. False on failure.
bool PlatformWriteFileAtomically(const std::string& path, const void* data, std::size_t size);
// Opens a file in the user's browser with xdg-open, without a shell and without waiting.
// Nothing happens when xdg-open is missing.
void PlatformOpenInBrowser(const std::string& absolutePath);

// ---------------------------------------------------------------------------------------------
// UDP sockets and the machine's network interfaces (IPv4). An address is the four address bytes
// in network order, kept in a u32 as they lie in memory, so 10.0.0.9 reads as 0x0900000A.
// ---------------------------------------------------------------------------------------------

// A UDP socket: non-blocking, broadcast allowed, receive and send buffers of bufferBytes. -1 on
// failure, with the reason in *error.
int PlatformUdpOpen(int bufferBytes, std::string* error);
// Binds the socket to any local address at this port. False on failure, with the reason in *error.
bool PlatformUdpBind(int socket, unsigned short port, std::string* error);
// Allows (true) or forbids broadcast sending on the socket.
void PlatformUdpSetBroadcast(int socket, bool on);
// Sends one datagram; the result is not reported.
void PlatformUdpSend(int socket, std::uint32_t address, unsigned short port, const void* data, std::size_t size);
// Takes the next pending datagram: its first `capacity` bytes go to buffer and the result is its
// real length (larger than capacity for a longer one). -1 when none is pending.
long PlatformUdpReceive(int socket, void* buffer, std::size_t capacity, std::uint32_t* fromAddress,
                        unsigned short* fromPort);
// Waits up to `milliseconds` for a datagram; true when one is pending.
bool PlatformUdpWait(int socket, int milliseconds);
void PlatformUdpClose(int socket);

struct PlatformIpv4Interface {
  std::uint32_t address = 0;
  std::uint32_t netmask = 0;
  std::uint32_t broadcast = 0;  // its directed broadcast address
};
// The interfaces that are up, not loopback and broadcast-capable, in the system's order; returns
// how many were written (at most capacity).
int PlatformIpv4Interfaces(PlatformIpv4Interface* out, int capacity);
// This machine's host name, cut to fit and always terminated; empty when unknown.
void PlatformHostName(char* out, std::size_t size);
// Sleeps the calling thread.
void PlatformSleepMilliseconds(int milliseconds);
