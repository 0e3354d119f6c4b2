// A private temporary folder for the fuzz targets whose readers take a file: each input is
// written there and read back through the game's own reader. It is made in memory (/dev/shm)
// where the machine has that: rewriting a file on a disk waits for the disk at every input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "platform/file_bytes.h"

class FuzzScratch {
 public:
  FuzzScratch() {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path parent =
        std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "marrowgate-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
  }
  FuzzScratch(const FuzzScratch&) = delete;
  FuzzScratch& operator=(const FuzzScratch&) = delete;
  ~FuzzScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::filesystem::path& Root() const { return root_; }
  // Writes the bytes as the file at a path inside the folder, making its parents; its path.
  std::string Put(const std::filesystem::path& relative, std::span<const std::uint8_t> bytes) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    if (!WriteFileBytes(path.string(), bytes)) std::abort();
    return path.string();
  }

 private:
  std::filesystem::path root_;
};
