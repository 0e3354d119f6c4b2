/*
 * Gathers the generator's jobs, runs them on several threads and turns their results into files
 * and a checksum list. A job fills only its own JobResult: AddWav, AddTga and AddBmp encode their
 * input and pass the bytes to AddFile. Everything stays in memory until WriteResults compares it
 * with the disk, and Manifest reads the same in-memory results.
 */
#include "tools/generator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tools/image_writers.h"

// RunJobs hands out jobs in this order, so a slow job placed late could leave one thread working
// alone at the end.
JobList AllJobs() {
  JobList jobs;
  AddWorldJobs(jobs);
  AddCarJobs(jobs);
  AddPaintLayerJobs(jobs);
  AddCityCarJobs(jobs);
  AddStreetObjectJobs(jobs);
  AddMusicJobs(jobs);
  AddSoundJobs(jobs);
  AddSkyTextureJobs(jobs);
  AddCityTextureJobs(jobs);
  AddGarageJobs(jobs);
  AddMenuTextureJobs(jobs);
  AddHudTextureJobs(jobs);
  AddEffectTextureJobs(jobs);
  AddFontJobs(jobs);
  AddTableJobs(jobs);
  return jobs;
}

std::vector<JobResult> RunJobs(const JobList& jobs, int threads) {
  std::vector<JobResult> results(jobs.size());
  // hardware_concurrency may return 0 when the count is unknown; the inner max turns that into 1.
  if (threads <= 0) threads = static_cast<int>(std::min(16u, std::max(1u, std::thread::hardware_concurrency())));
  // No more threads than jobs. With an empty list the min gives 0 and the outer max restores 1,
  // whose worker returns at once.
  threads = std::max(1, std::min(threads, static_cast<int>(jobs.size())));
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (;;) {
      // The atomic increment gives each index to one thread, and results already has its full
      // size, so the slots are written without a lock.
      const std::size_t i = next.fetch_add(1);
      if (i >= jobs.size()) return;
      jobs[i].run(results[i]);
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is a worker too.
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  return results;
}

void AddFile(JobResult& out, const std::string& path, std::vector<std::uint8_t> bytes) {
  out.files.push_back({path, std::move(bytes)});
}

void AddWav(JobResult& out, const std::string& path, const WavSound& sound) {
  AddFile(out, path, EncodeWav(sound));
}

std::vector<std::uint8_t> CanvasBytes(const Canvas& picture) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(picture.pixels.size() * 4);
  // Clamping first keeps out-of-range colours from wrapping in the cast; 0.5 becomes 127.5 and
  // rounds to 128.
  auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (const Rgba& p : picture.pixels) {
    bytes.push_back(q(p.r));
    bytes.push_back(q(p.g));
    bytes.push_back(q(p.b));
    bytes.push_back(q(p.a));
  }
  return bytes;
}

namespace {
std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void AddTga(JobResult& out, const std::string& path, const Canvas& picture, int bitsPerPixel) {
  AddFile(out, path, EncodeTgaPicture(picture.width, picture.height, CanvasBytes(picture), bitsPerPixel));
  out.previews.push_back({FileName(path), picture});
}

void AddBmp(JobResult& out, const std::string& path, const Canvas& picture) {
  AddFile(out, path, EncodeBmpPicture(picture.width, picture.height, CanvasBytes(picture)));
  Canvas shown = picture;
  MakeOpaque(shown);
  out.previews.push_back({FileName(path), shown});
}

std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) {
    // The result depends on byte order, and the product wraps modulo 2^64.
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

bool WriteResults(const std::string& baseDir, const std::vector<JobResult>& results, std::string* error) {
  namespace fs = std::filesystem;
  for (const JobResult& r : results)
    for (const GeneratedFile& f : r.files) {
      const fs::path path = fs::path(baseDir) / f.path;
      std::error_code ec;
      // The error code keeps this from throwing; a folder that could not be made shows up as a
      // failed fopen.
      fs::create_directories(path.parent_path(), ec);
      {
        // The block closes the reader before the same path is opened for writing.
        std::ifstream old(path, std::ios::binary);
        if (old) {
          std::vector<std::uint8_t> have((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
          if (have == f.bytes) continue;
        }
      }
      std::FILE* file = std::fopen(path.string().c_str(), "wb");
      bool ok = file != nullptr;
      if (file) {
        ok = std::fwrite(f.bytes.data(), 1, f.bytes.size(), file) == f.bytes.size();
        // fclose comes first in the test so that the file is closed even after a short write; it
        // can also report a failed flush.
        ok = std::fclose(file) == 0 && ok;
      }
      if (!ok) {
        if (error) *error = "cannot write " + path.string();
        return false;
      }
    }
  return true;
}

std::string Manifest(const std::vector<JobResult>& results) {
  std::vector<std::string> lines;
  for (const JobResult& r : results)
    for (const GeneratedFile& f : r.files) {
      char sum[32];
      std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(Checksum(f.bytes)));
      lines.push_back(std::string(sum) + " " + f.path);
    }
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    // Skips 16 hex digits and a space, so the order follows the path.
    return a.substr(17) < b.substr(17);
  });
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}
