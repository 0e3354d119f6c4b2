// The world, race and garage files of one in-process run of their generator jobs, by path under
// base/, shared by the tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/generator.h"

inline const std::map<std::string, std::vector<std::uint8_t>>& WorldFiles() {
  static const std::map<std::string, std::vector<std::uint8_t>> files = [] {
    JobList jobs;
    AddWorldJobs(jobs);
    AddCityTextureJobs(jobs);
    AddGarageJobs(jobs);
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (const JobResult& r : RunJobs(jobs, 0)) {
      EXPECT_TRUE(r.errors.empty());
      for (const GeneratedFile& f : r.files) out[f.path] = f.bytes;
    }
    return out;
  }();
  return files;
}
