// Documents folder, the browser and leaving the process.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/platform.h"

// Picks the documents folder from the environment, opens local files through xdg-open and ends the
// process. Exit requests first look for a replacement handler in an atomic slot, so a test can
// catch the exit code instead of losing its own process.
extern char** environ;

namespace {
std::atomic<ExitHandler> g_exitHandler{nullptr};
}

std::string PlatformDocumentsFolder() {
  // A variable that is set but empty counts as unset; with neither usable, the result is an empty
  // string.
  if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs) return docs;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Documents";
  return {};
}

void PlatformOpenInBrowser(const std::string& absolutePath) {
  std::string url = "file://" + absolutePath;
  char program[] = "xdg-open";
  char* argv[] = {program, url.data(), nullptr};
  // Not waited for: the browser outlives the game. A missing xdg-open makes spawn fail quietly.
  pid_t pid = 0;
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A session of its own detaches the child from the game's terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawnp(&pid, program, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
}

void PlatformExitProcess(int code) {
  if (ExitHandler handler = g_exitHandler.load(std::memory_order_acquire)) {
    handler(code);
    return;
  }
  std::exit(code);
}

void SetExitHandlerForTest(ExitHandler handler) { g_exitHandler.store(handler, std::memory_order_release); }
