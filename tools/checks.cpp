// Checks of the data folder after generation.
//
// Index: [SECTION] file list · [SECTION] sounds · [SECTION] textures · [SECTION] tables · [SECTION] entry
#include "tools/checks.h"

#include "tools/checks_world.h"

#include <AL/alut.h>

#include "core/data_files.h"
#include "core/tga_image.h"
#include "platform/bmp_image.h"
#include "tools/checks_vehicles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Pads to two digits, so 7 becomes 07 as in the texture file names; longer numbers keep their
// digits.
std::string Two(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// False means the file would not open. An empty file gives true and no bytes, so callers test the
// size or decode before they index.
bool ReadAll(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Little-endian. The top byte is made unsigned before the shift, since 128 or more shifted by 24
  // does not fit an int. The caller must make sure that at + 3 is inside the buffer.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Low byte first: 0x22 0x56 reads as 0x5622, which is 22050.
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// v & (v - 1) clears the lowest set bit, so it is zero for a single bit: 64 & 63 is 0, while 96 &
// 95 is 64. Sides of 1 and 2 are refused as well.
bool PowerOfTwo(unsigned v) { return v >= 4 && (v & (v - 1)) == 0; }

// [SECTION] file list

const char* const kSoundNames[] = {
    "en0", "en1", "en2", "en_ot0", "en_ot1", "en_ot2", "en_city", "cr0", "cr1", "st1", "st2", "point", "gear", "nitro",
    "wind", "friction", "siren", "signal0", "signal1", "signal2", "ambient"};
// Names listed here get the seam test in CheckWav; a sound that loops but is not listed would pass
// without it.
const char* const kLoopingSounds[] = {"en0", "en1", "en2", "en_ot0", "en_ot1", "en_ot2", "en_city", "st1", "st2",
                                      "wind", "friction", "siren", "ambient"};

std::vector<std::string> SoundFiles() {
  // The 21 names, 16 crash sounds from crash0_0 to crash3_3 and menu1 to menu10 make 47 files.
  std::vector<std::string> files;
  for (const char* n : kSoundNames) files.push_back(std::string("sound/") + n + ".wav");
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) files.push_back("sound/crash" + std::to_string(r) + "_" + std::to_string(c) + ".wav");
  for (int i = 1; i <= 10; ++i) files.push_back("sound/menu" + std::to_string(i) + ".wav");
  return files;
}

// [SECTION] sounds

bool IsLooping(const std::string& path) {
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  if (path.rfind("music/", 0) == 0) return true;
  for (const char* n : kLoopingSounds)
    if (path == std::string("sound/") + n + ".wav") return true;
  return false;
}
bool IsStereo(const std::string& path) {
  // The prefix takes in menu1 to menu10. The other sounds must be mono, the form OpenAL needs to
  // place a source in space.
  return path.rfind("music/", 0) == 0 || path == "sound/ambient.wav" || path.rfind("sound/menu", 0) == 0;
}

void CheckWav(const std::string& base, const std::string& path, std::vector<std::string>& problems) {
  std::vector<std::uint8_t> b;
  // No problem is added here, because CheckDataFolder has already reported a file that does not
  // open.
  if (!ReadAll(base + "/" + path, b)) return;
  auto fail = [&](const std::string& why) { problems.push_back(path + ": " + why); };
  // The size comes first so that the fixed offsets exist. The test also pins the sample data to
  // byte 44, which the reads further down rely on.
  if (b.size() < 44 || std::memcmp(&b[0], "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0 ||
      std::memcmp(&b[12], "fmt ", 4) != 0 || U32(b, 16) != 16 || std::memcmp(&b[36], "data", 4) != 0)
    return fail("not a plain RIFF/WAVE file with a 16-byte format chunk followed by the data");
  const unsigned tag = U16(b, 20), channels = U16(b, 22), rate = U32(b, 24), bits = U16(b, 34);
  const std::uint32_t data = U32(b, 40);
  if (tag != 1 || bits != 16) return fail("not 16-bit PCM");
  // The RIFF size leaves out its own first 8 bytes: 1000 bytes of samples need 1036 in the header
  // and a file of 1044.
  if (U32(b, 4) != 36 + data || b.size() != 44 + data) return fail("chunk sizes do not match the file");
  const bool music = path.rfind("music/", 0) == 0;
  if (rate != 22050 && !(music && rate == 44100)) return fail("sample rate " + std::to_string(rate));
  const unsigned want = IsStereo(path) ? 2 : 1;
  if (channels != want) return fail(std::to_string(channels) + " channels, must be " + std::to_string(want));

  // The game's loader must accept it, with the same format.
  ALenum format = 0;
  ALsizei size = 0, frequency = 0;
  ALvoid* pcm = nullptr;
  ALboolean loop = AL_FALSE;
  // The loader takes a pointer to non-const bytes, so the path needs a modifiable string that
  // lives through the call.
  std::string name = base + "/" + path;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  alutLoadWAVFile(reinterpret_cast<ALbyte*>(name.data()), &format, &pcm, &size, &frequency, &loop);
  if (!pcm) return fail("rejected by the WAV loader");
  // The loader's buffer can go now: the comparison needs only the reported numbers, and the
  // samples are read from b.
  alutUnloadWAV(format, pcm, size, frequency);
#pragma GCC diagnostic pop
  if (format != (channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16) || static_cast<unsigned>(frequency) != rate ||
      static_cast<std::uint32_t>(size) != data)
    return fail("the WAV loader reads another format");

  // Two bytes per sample, so 4000 bytes of stereo are 1000 frames. The minimum below also keeps
  // frames - 1 above zero for the mean.
  const std::size_t frames = data / (2 * channels);
  if (frames < 64) return fail("too short");
  // Samples are interleaved: frame 10, channel 1 of a stereo file starts at byte 44 + 21 * 2 = 86.
  // Values run from -1 to just below 1.
  auto sample = [&](std::size_t frame, unsigned c) {
    return static_cast<std::int16_t>(U16(b, 44 + (frame * channels + c) * 2)) / 32768.0;
  };
  // Channels are judged one by one, so a silent side is not hidden by a loud one.
  for (unsigned c = 0; c < channels; ++c) {
    double peak = 0, stepSquares = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      peak = std::max(peak, std::fabs(sample(i, c)));
      if (i > 0) {
        const double d = sample(i, c) - sample(i - 1, c);
        stepSquares += d * d;
      }
    }
    if (peak < 0.02) fail("channel " + std::to_string(c) + " is (nearly) silent");
    if (IsLooping(path)) {
      // The step across the seam must look like any other step, or the loop clicks.
      const double rmsStep = std::sqrt(stepSquares / (frames - 1));
      const double seam = std::fabs(sample(0, c) - sample(frames - 1, c));
      // The constant part, three steps of 16-bit resolution, keeps very smooth sounds from failing
      // on rounding alone. A typical step of 0.01 allows a seam of about 0.0401.
      if (seam > 4.0 * rmsStep + 3.0 / 32768.0) fail("loop seam jumps by " + std::to_string(seam));
    }
  }
}

// [SECTION] textures

struct TgaRule {
  // The slot is the number in the file name, and the sides must match exactly.
  int slot, width, height;
  int alphaRule;  // 0 any, 1 alpha 255 everywhere (or 24-bit), 2 must have alpha (32-bit)
};
// Sizes and alpha rules of the 61 TGA slots.
std::vector<TgaRule> TgaRules() {
  // There is one rule for each slot from 0 to 60, the same range as in ExpectedFiles. A slot
  // without a rule would be tested only for being there.
  std::vector<TgaRule> rules;
  auto add = [&](int s, int w, int h, int a) { rules.push_back({s, w, h, a}); };
  add(0, 512, 512, 2); add(1, 512, 128, 2); add(2, 64, 64, 2); add(3, 512, 512, 2); add(4, 64, 64, 2);
  add(5, 64, 64, 2); add(6, 128, 128, 2); add(7, 64, 128, 2); add(8, 64, 64, 2); add(9, 8, 8, 0);
  add(10, 32, 32, 2); add(11, 128, 64, 2); add(12, 128, 128, 2); add(13, 8, 8, 0); add(14, 8, 8, 0);
  add(15, 256, 512, 2); add(16, 512, 128, 2); add(17, 512, 512, 2); add(18, 128, 128, 2); add(19, 512, 512, 2);
  add(20, 32, 32, 2); add(21, 512, 256, 2); add(22, 256, 256, 2); add(23, 1024, 256, 2); add(24, 512, 128, 2);
  add(25, 512, 128, 2); add(26, 256, 256, 2); add(27, 1024, 256, 2); add(28, 1024, 256, 2); add(29, 32, 32, 2);
  add(30, 64, 64, 2); add(31, 64, 64, 2); add(32, 1024, 256, 0); add(33, 8, 8, 0); add(34, 512, 256, 2);
  add(35, 512, 32, 2); add(36, 256, 256, 1); add(37, 512, 256, 2); add(38, 64, 128, 2); add(39, 256, 256, 1);
  add(40, 64, 64, 2); add(41, 512, 256, 2); add(42, 128, 256, 1); add(43, 256, 256, 1); add(44, 128, 64, 1);
  add(45, 256, 256, 1); add(46, 256, 256, 2); add(47, 512, 512, 0); add(48, 64, 64, 2); add(49, 32, 16, 2);
  add(50, 8, 8, 0); add(51, 1024, 1024, 0); add(52, 8, 8, 0); add(53, 8, 8, 0); add(54, 256, 128, 2);
  add(55, 64, 64, 2); add(56, 8, 8, 0); add(57, 8, 8, 0); add(58, 8, 8, 0); add(59, 8, 8, 0); add(60, 8, 8, 0);
  return rules;
}

void CheckTga(const std::string& base, const TgaRule& rule, std::vector<std::string>& problems) {
  const std::string path = "textures/tex" + Two(rule.slot) + ".tga";
  std::vector<std::uint8_t> b;
  if (!ReadAll(base + "/" + path, b)) return;
  auto fail = [&](const std::string& why) { problems.push_back(path + ": " + why); };
  TgaImage image;
  if (!DecodeTga(b, &image)) return fail("rejected by the TGA reader");
  const unsigned w = static_cast<unsigned>(image.width), h = static_cast<unsigned>(image.height);
  // Bit 0x20 of the descriptor byte marks rows stored from the top; these files must start with
  // the bottom row.
  if ((b[17] & 0x20) != 0) return fail("top-left origin");
  // Header and pixels must fill the file exactly, which leaves no room for a footer.
  if (b.size() != kTgaHeaderSize + image.pixels.size()) return fail("bytes after the pixels");
  if (!PowerOfTwo(w) || !PowerOfTwo(h)) return fail("sides not powers of two");
  if (image.width != rule.width || image.height != rule.height)
    return fail("size " + std::to_string(w) + " x " + std::to_string(h));
  if (rule.alphaRule == 2 && image.components != 4) return fail("must carry alpha (32-bit)");
  const std::size_t pixels = static_cast<std::size_t>(w) * h, step = static_cast<std::size_t>(image.components);
  // A 24-bit image passes rule 1 without a scan, as it has no alpha to be wrong.
  if (rule.alphaRule == 1 && image.components == 4)
    for (std::size_t i = 0; i < pixels; ++i)
      if (image.pixels[i * 4 + 3] != 255) return fail("alpha must be 255 everywhere");
  // Not a flat fill (the 8 x 8 placeholders of unused slots excepted).
  if (w > 8) {
    // Compares whole pixels with the first one, alpha included, and stops at the first difference.
    // An even colour with changing alpha therefore counts as varied.
    bool varies = false;
    for (std::size_t i = 1; i < pixels && !varies; ++i)
      varies = std::memcmp(&image.pixels[0], &image.pixels[i * step], step) != 0;
    if (!varies) fail("a flat colour");
  }
}

struct BmpRule {
  int entry, width, height;
};
std::vector<BmpRule> BmpRules() {
  std::vector<BmpRule> rules;
  for (int e = 0; e <= 50; ++e) {
    // 8 x 8 unless a test below enlarges it. Entries 33 and 34 change the width alone and end up
    // 64 x 8.
    int w = 8, h = 8;
    if (e == 0 || e == 1 || e == 42) w = h = 16;
    if (e >= 14 && e <= 18) w = h = 512;
    if (e == 28 || e == 30) w = h = 64;
    if (e == 33 || e == 34) w = 64;
    rules.push_back({e, w, h});
  }
  return rules;
}

void CheckBmp(const std::string& base, const BmpRule& rule, std::vector<std::string>& problems) {
  const std::string path = "textures/tex" + Two(rule.entry) + ".bmp";
  std::vector<std::uint8_t> b;
  if (!ReadAll(base + "/" + path, b)) return;
  auto fail = [&](const std::string& why) { problems.push_back(path + ": " + why); };
  RgbImage image;
  if (!DecodeBmp(b, &image)) return fail("rejected by the BMP reader");
  // The height is signed in the BMP header, and a negative one means rows stored from the top,
  // hence the cast before the comparison.
  if (static_cast<std::int32_t>(U32(b, 22)) <= 0) return fail("not bottom-up");
  if (U32(b, 14) != kBmpInfoHeaderSize) return fail("not the 40-byte info header");
  if (image.width != rule.width || image.height != rule.height)
    return fail("size " + std::to_string(image.width) + " x " + std::to_string(image.height));
}

// [SECTION] tables

void CheckFontWidths(const std::string& base, const std::string& path, std::vector<std::string>& problems) {
  std::vector<std::uint8_t> b;
  if (!ReadAll(base + "/" + path, b)) return;
  auto fail = [&](const std::string& why) { problems.push_back(path + ": " + why); };
  FontWidths widths = {};
  if (!ParseFontWidths({reinterpret_cast<const char*>(b.data()), b.size()}, widths)) return fail("fewer than 256 numbers");
  // Exactly 256: a 257th number would mean the file and the atlas disagree about the codes.
  std::istringstream in(std::string(b.begin(), b.end()));
  // Counts lines whose first word does not begin with a semicolon. Blank lines add nothing, and
  // several numbers on one line count once.
  std::string line;
  int numbers = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    if ((words >> first) && first[0] != ';') ++numbers;
  }
  if (numbers != 256) fail(std::to_string(numbers) + " numbers, must be 256");
  if (!(widths[32] > 0)) fail("the space has no width");
  // Digits of one width keep a changing number from shifting on screen. Digits are compared with
  // 0, so each one that differs adds its own problem.
  for (int d = '1'; d <= '9'; ++d)
    if (widths[d] != widths['0']) fail("digits differ in width");
}

}  // namespace

// [SECTION] entry

std::vector<std::string> ExpectedFiles() {
  // The checks take their list from here, so a generated file has to be added here, or in the
  // world or vehicle list, to be noticed when it is absent.
  std::vector<std::string> files = {"optica.ini", "font1.ini", "font2.ini"};
  for (int s = 0; s <= 60; ++s) files.push_back("textures/tex" + Two(s) + ".tga");
  for (int e = 0; e <= 50; ++e) files.push_back("textures/tex" + Two(e) + ".bmp");
  for (const std::string& s : SoundFiles()) files.push_back(s);
  files.push_back("music/menu.wav");
  for (int i = 1; i <= 4; ++i) files.push_back("music/" + std::to_string(i) + ".wav");
  AppendWorldFiles(files);
  AddVehicleExpectedFiles(files);
  return files;
}

std::vector<std::string> CheckDataFolder(const std::string& baseDir) {
  std::vector<std::string> problems;
  // Missing files are reported in this first pass, which lets the checks below return quietly when
  // a file does not open.
  for (const std::string& f : ExpectedFiles()) {
    std::ifstream probe(baseDir + "/" + f, std::ios::binary);
    if (!probe) problems.push_back(f + ": missing");
  }
  // The length test keeps the subtraction from wrapping round on short names.
  for (const std::string& f : ExpectedFiles())
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".wav") == 0) CheckWav(baseDir, f, problems);
  for (const TgaRule& r : TgaRules()) CheckTga(baseDir, r, problems);
  for (const BmpRule& r : BmpRules()) CheckBmp(baseDir, r, problems);
  CheckFontWidths(baseDir, "font1.ini", problems);
  CheckFontWidths(baseDir, "font2.ini", problems);
  std::vector<std::uint8_t> optica;
  OpticaTable table = {};
  // The size is tested before decoding, so DecodeOptica is called only with kOpticaFileSize bytes.
  if (ReadAll(baseDir + "/optica.ini", optica) && (optica.size() != kOpticaFileSize || !DecodeOptica(optica, table)))
    problems.push_back("optica.ini: " + std::to_string(optica.size()) + " bytes, must be 864");
  CheckWorldFolder(baseDir, problems);
  CheckVehicleFiles(baseDir, problems);
  return problems;
}
