// A throw-away working folder for tests of the save files: its own base/ and its own Documents
// folder, so nothing touches the repository's base/ or the user's real files.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Whole-file byte helpers, and an object that for its lifetime moves the process into a fresh
// temporary folder and points XDG_DOCUMENTS_DIR inside it. Construction saves the old folder and
// variable before changing them; destruction restores both, then deletes the tree. Both are
// process-wide, so overlapping objects must be destroyed in reverse order of construction.
inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies the object's memory as it stands, padding included, so T should be a plain struct without
// pointers or owning members.
template <class T>
Bytes BytesOf(const T& value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
  return Bytes(p, p + sizeof value);
}

class ScratchSaveFolders {
 public:
  ScratchSaveFolders() {
    char pattern[] = "/tmp/marrowgate-saves-XXXXXX";
    root = mkdtemp(pattern);
    base = root / "base";
    documents = root / "Documents";
    user = documents / "KestrelDuneMotorworks";
    std::filesystem::create_directories(base);
    previousFolder = std::filesystem::current_path();
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR")) previousDocuments = docs;
    std::filesystem::current_path(root);
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  }
  ~ScratchSaveFolders() {
    std::filesystem::current_path(previousFolder);
    if (previousDocuments) setenv("XDG_DOCUMENTS_DIR", previousDocuments->c_str(), 1);
    else unsetenv("XDG_DOCUMENTS_DIR");
    std::error_code ignored;
    // A test may have taken away access to this folder, which would stop remove_all from emptying
    // it.
    std::filesystem::permissions(user, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
  }
  ScratchSaveFolders(const ScratchSaveFolders&) = delete;
  ScratchSaveFolders& operator=(const ScratchSaveFolders&) = delete;

  // Names of the entries of the user folder, sorted.
  std::vector<std::string> UserFolderEntries() const {
    std::vector<std::string> names;
    std::error_code ignored;
    // A folder that does not exist gives an empty list, since the error code overload yields an
    // end iterator.
    for (const auto& entry : std::filesystem::directory_iterator(user, ignored))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path root, base, documents, user;

 private:
  std::filesystem::path previousFolder;
  // Empty when the variable was unset, which differs from set to an empty string.
  std::optional<std::string> previousDocuments;
};
