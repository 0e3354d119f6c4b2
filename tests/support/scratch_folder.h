// A throw-away working folder for tests that read the game's relative paths (base/...): the test
// runs inside a fresh temporary folder, and the old working folder comes back afterwards.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class ScratchFolder {
 public:
  ScratchFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marrowgate-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::current_path(root_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  const std::filesystem::path& Root() const { return root_; }

  // Writes a file at a path relative to the folder, making its parent folders.
  static void Write(const std::filesystem::path& relative, const std::vector<std::uint8_t>& bytes) {
    if (relative.has_parent_path()) std::filesystem::create_directories(relative.parent_path());
    std::ofstream out(relative, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void Write(const std::filesystem::path& relative, const std::string& text) {
    Write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};
