// Readers and writers of the small data files: the car-lamp table (optica.ini), the race paths
// (N.ai), the glyph widths of the two fonts (fontN.ini) and whole text files (shader sources).
// Each reader checks the file against its layout first; a bad file counts as a missing one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "physics/ne_math.h"

// [SECTION] The car-lamp table: 18 rows of four points (headlight, tail, brake, reverse light)
// of x, y, z in the car frame; the lamp drawing reads rows 0..4, one per car family.
inline constexpr int kOpticaRows = 18;
inline constexpr int kOpticaPoints = 4;
inline constexpr std::size_t kOpticaFileSize = 4u * kOpticaRows * kOpticaPoints * 3;  // 864
inline constexpr const char* kOpticaFile = "base/optica.ini";
using OpticaTable = float[kOpticaRows][kOpticaPoints][3];

extern OpticaTable g_optica;

// Reads base/optica.ini into g_optica. A missing file, or one shorter than 864 bytes, leaves the
// table as it was (zeros at start-up) and gives false.
bool LoadOptica();
// The file: 216 little-endian floats, row by row, point by point, x, y, z; bytes after them are
// ignored. False (table untouched) when the bytes are too few.
bool DecodeOptica(std::span<const std::uint8_t> file, OpticaTable& table);
std::vector<std::uint8_t> EncodeOptica(const OpticaTable& table);
bool WriteOptica(const std::string& path, const OpticaTable& table);

// [SECTION] Race paths
struct PathPoint {
  neV3 position;            // x, y, z; the fourth word is not written
  std::int32_t kind = 0;    // 0 plain, 1 checkpoint (4 and 5 act as 1)
};
inline constexpr int kRacePathCapacity = 1000;
inline constexpr int kRaceCount = 30;

extern PathPoint g_racePath[kRacePathCapacity];
extern std::int32_t g_racePathLast;  // index of the last point in use; the point after it is point 0

// "base/world/races/N.ai".
std::string RacePathFile(int race);
// Reads the path of race 1..30 into g_racePath and g_racePathLast. A race number outside 1..30
// or a missing or bad file gives the one-point path at the origin (g_racePathLast 0, every point
// zero) and false.
bool LoadRacePath(int race);
// The file: i32 L, the index of the last point (0..999), then L + 1 records of f32 x, y, z and
// i32 kind; bytes after them are ignored. False (points empty) for any other file.
bool DecodeRacePath(std::span<const std::uint8_t> file, std::vector<PathPoint>* points);
// The bytes of a path of 1..1000 points; empty for another count.
std::vector<std::uint8_t> EncodeRacePath(std::span<const PathPoint> points);
bool WriteRacePath(const std::string& path, std::span<const PathPoint> points);

// [SECTION] Text files
inline constexpr std::size_t kTextFileMaxSize = 16u << 20;

// The whole text of the file, zero-terminated, up to its first zero character, with CR LF line
// ends turned into LF. Null when the file cannot be opened or is larger than kTextFileMaxSize.
std::unique_ptr<char[]> ReadTextFile(const char* fileName);

// [SECTION] Glyph widths: the advance of every character code 0..255 of a font, as a fraction of
// the font's advance unit.
inline constexpr int kFontGlyphCount = 256;
inline constexpr std::size_t kFontWidthsMaxFileSize = 1u << 20;
using FontWidths = float[kFontGlyphCount];

extern FontWidths g_fontWidths1;
extern FontWidths g_fontWidths2;

// Fills g_fontWidths1 (font 1) or g_fontWidths2 (font 2) from a width file. A missing file, one
// with fewer than 256 numbers or another font number leaves the table as it was (zeros at
// start-up).
void LoadFontWidths(const char* fileName, int font);
// The text: for each entry in turn, the next whitespace-delimited word; a word that begins with
// ';' skips the rest of its line and fills nothing (a comment); any other word is converted as a
// decimal number into the entry and the rest of its line is skipped. False (widths untouched)
// when the text ends before 256 numbers.
bool ParseFontWidths(std::string_view text, FontWidths& widths);
// One number per line (shortest form that reads back exactly), each followed by a comment with
// its character code, after one comment line.
std::string FormatFontWidths(const FontWidths& widths);
bool WriteFontWidths(const std::string& path, const FontWidths& widths);
