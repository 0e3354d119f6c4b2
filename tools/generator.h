// The data generator's job framework. A job makes one or a few files of base/ in memory from fixed
// inputs; jobs are independent, so they run on worker threads in any order and the bytes never
// depend on the order. To add a kind of data: write tools/<kind>.cpp with a function
// `void Add<Kind>Jobs(JobList&)` that appends one Job per independent file (or small group of
// files), declare it below and call it from AllJobs() in generator.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/wav_file.h"
#include "tools/raster.h"

struct GeneratedFile {
  std::string path;  // relative to base/, '/' separators, exact case
  std::vector<std::uint8_t> bytes;
};

// A picture for the contact sheet.
struct PreviewImage {
  std::string name;
  Canvas image;
};

struct JobResult {
  std::vector<GeneratedFile> files;
  std::vector<PreviewImage> previews;
  std::vector<std::string> errors;  // a job that fails says why here
};

struct Job {
  std::string name;
  std::function<void(JobResult&)> run;
};
using JobList = std::vector<Job>;

// The kinds of data, each in its own file.
void AddSoundJobs(JobList& jobs);    // tools/sounds.cpp
void AddMusicJobs(JobList& jobs);    // tools/music.cpp
void AddFontJobs(JobList& jobs);     // tools/fonts.cpp
void AddTableJobs(JobList& jobs);    // tools/tables.cpp
void AddEffectTextureJobs(JobList& jobs);  // tools/textures_effects.cpp
void AddHudTextureJobs(JobList& jobs);     // tools/textures_hud.cpp
void AddMenuTextureJobs(JobList& jobs);    // tools/textures_menu.cpp
void AddSkyTextureJobs(JobList& jobs);     // tools/textures_sky.cpp
void AddCityTextureJobs(JobList& jobs);    // tools/city_textures.cpp
void AddWorldJobs(JobList& jobs);          // tools/world_jobs.cpp
void AddGarageJobs(JobList& jobs);         // tools/garage.cpp
void AddCarJobs(JobList& jobs);            // tools/cars.cpp
void AddPaintLayerJobs(JobList& jobs);     // tools/paint_layers.cpp
void AddCityCarJobs(JobList& jobs);        // tools/city_cars.cpp
void AddStreetObjectJobs(JobList& jobs);   // tools/street_objects.cpp

// Every job of the generator, the slow ones first.
JobList AllJobs();

// Runs the jobs on `threads` workers (0: one per processor, at most 16); results in job order.
std::vector<JobResult> RunJobs(const JobList& jobs, int threads);

// Helpers for jobs: encode and append a file.
void AddFile(JobResult& out, const std::string& path, std::vector<std::uint8_t> bytes);
void AddWav(JobResult& out, const std::string& path, const WavSound& sound);
// TGA of 24 or 32 bits per pixel from a canvas (row 0 = top); also shown on the contact sheet.
void AddTga(JobResult& out, const std::string& path, const Canvas& picture, int bitsPerPixel);
// 24-bit BMP from a canvas (alpha ignored); also shown on the contact sheet.
void AddBmp(JobResult& out, const std::string& path, const Canvas& picture);

// 8-bit channels of a canvas, rows top first, RGBA order.
std::vector<std::uint8_t> CanvasBytes(const Canvas& picture);

// FNV-1a, 64 bits.
std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes);

// Writes every file under baseDir (folders made as needed); a file whose bytes are already on
// disk is left untouched. False (with a message) when a file cannot be written.
bool WriteResults(const std::string& baseDir, const std::vector<JobResult>& results, std::string* error);
// The list of generated files with their checksums, one "checksum path" line each, sorted.
std::string Manifest(const std::vector<JobResult>& results);
// A PNG contact sheet of every preview picture.
bool WriteContactSheet(const std::string& pngPath, const std::vector<JobResult>& results);
