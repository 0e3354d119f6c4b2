// The save-file fuzz targets read their input as the user's copy of a save file, in a Documents
// folder of their own. They run in a working folder without base/, so no fallback file is found.
// (They cannot change the working folder: libFuzzer reads the corpus files by relative paths.)
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "fuzz_scratch.h"

class SaveFolderFuzz {
 public:
  SaveFolderFuzz() {
    if (std::filesystem::exists("base")) {
      std::fprintf(stderr, "Run the save-file fuzz targets in a folder without base/.\n");
      std::abort();
    }
    const std::filesystem::path documents = scratch_.Root() / "documents";
    std::filesystem::create_directories(documents);
    ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  }
  // The input becomes the user's save file of that name.
  void PutSaveFile(const char* name, std::span<const std::uint8_t> bytes) const {
    scratch_.Put(std::filesystem::path("documents") / "KestrelDuneMotorworks" / name, bytes);
  }

 private:
  FuzzScratch scratch_;
};
