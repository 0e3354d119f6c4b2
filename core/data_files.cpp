/*
 * Moves the small data files between their on-disk bytes and the global tables. Each format has a
 * decoder that works on bytes alone and a loader that reads the file and fills the globals through
 * it. The encoders write fields in the order the decoders read them, so a change to one side of a
 * layout needs the same change on the other.
 */
#include "core/data_files.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_bytes.h"

OpticaTable g_optica = {};
PathPoint g_racePath[kRacePathCapacity] = {};
std::int32_t g_racePathLast = 0;
FontWidths g_fontWidths1 = {};
FontWidths g_fontWidths2 = {};

// [SECTION] The car-lamp table

bool DecodeOptica(std::span<const std::uint8_t> file, OpticaTable& table) {
  // This one check covers all 216 reads below, and as it comes before the first write, a short
  // file cannot leave the table half filled.
  if (file.size() < kOpticaFileSize) return false;
  ByteReader in(file);
  for (auto& row : table)
    for (auto& point : row)
      for (float& c : point) c = in.F32();
  return true;
}

bool LoadOptica() {
  std::vector<std::uint8_t> bytes;
  // A longer file is read for its first 864 bytes; the limit only keeps a stray large file out.
  return ReadFileBytes(kOpticaFile, 1u << 20, &bytes) && DecodeOptica(bytes, g_optica);
}

std::vector<std::uint8_t> EncodeOptica(const OpticaTable& table) {
  ByteWriter out;
  for (const auto& row : table)
    for (const auto& point : row)
      for (float c : point) out.F32(c);
  return std::move(out.Result());
}

bool WriteOptica(const std::string& path, const OpticaTable& table) { return WriteFileBytes(path, EncodeOptica(table)); }

// [SECTION] Race paths

std::string RacePathFile(int race) { return "base/world/races/" + std::to_string(race) + ".ai"; }

bool DecodeRacePath(std::span<const std::uint8_t> file, std::vector<PathPoint>* points) {
  points->clear();
  ByteReader in(file);
  const std::int32_t last = in.I32();
  // Ok() catches a file too short to hold the index itself. The range test comes before the
  // addition and the resize, so count stays within 1..1000 and fits g_racePath.
  if (!in.Ok() || last < 0 || last >= kRacePathCapacity) return false;
  const auto count = static_cast<std::size_t>(last) + 1;
  // An index of 2 means three records, so 48 bytes must still follow; the loop can then read
  // without checking.
  if (!in.Has(16 * count)) return false;
  points->resize(count);
  for (PathPoint& p : *points) {
    p.position.v[0] = in.F32();
    p.position.v[1] = in.F32();
    p.position.v[2] = in.F32();
    p.kind = in.I32();
  }
  return true;
}

bool LoadRacePath(int race) {
  std::vector<std::uint8_t> bytes;
  std::vector<PathPoint> points;
  // The number is tested before a file name is built from it. The size limit leaves 64 KiB beyond
  // the largest path, since the decoder tolerates trailing bytes.
  const bool ok = race >= 1 && race <= kRaceCount &&
                  ReadFileBytes(RacePathFile(race).c_str(), 4 + 16 * kRacePathCapacity + (1u << 16), &bytes) &&
                  DecodeRacePath(bytes, &points);
  // Clears the whole array even on success; otherwise a shorter path would leave the previous
  // race's points after its last one.
  for (PathPoint& p : g_racePath) p = PathPoint{};
  if (!ok) {
    g_racePathLast = 0;
    return false;
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    g_racePath[i].position.v[0] = points[i].position.v[0];
    g_racePath[i].position.v[1] = points[i].position.v[1];
    g_racePath[i].position.v[2] = points[i].position.v[2];
    g_racePath[i].kind = points[i].kind;
  }
  g_racePathLast = static_cast<std::int32_t>(points.size()) - 1;
  return true;
}

std::vector<std::uint8_t> EncodeRacePath(std::span<const PathPoint> points) {
  // An empty result is the failure signal that WriteRacePath tests before it touches the file; a
  // valid path gives at least 20 bytes.
  if (points.empty() || points.size() > static_cast<std::size_t>(kRacePathCapacity)) return {};
  ByteWriter out;
  out.I32(static_cast<std::int32_t>(points.size()) - 1);
  for (const PathPoint& p : points) {
    out.F32(p.position.v[0]);
    out.F32(p.position.v[1]);
    out.F32(p.position.v[2]);
    out.I32(p.kind);
  }
  return std::move(out.Result());
}

bool WriteRacePath(const std::string& path, std::span<const PathPoint> points) {
  const std::vector<std::uint8_t> bytes = EncodeRacePath(points);
  return !bytes.empty() && WriteFileBytes(path, bytes);
}

// [SECTION] Text files

std::unique_ptr<char[]> ReadTextFile(const char* fileName) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(fileName, kTextFileMaxSize, &bytes)) return nullptr;
  auto text = std::make_unique<char[]>(bytes.size() + 1);
  std::size_t n = 0;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != 0; ++i) {
    // Drops a carriage return only when a line feed follows, so "a\r\nb" becomes "a\nb" and a lone
    // one stays. Text only shrinks, so the buffer of size + 1 always has room for the terminator.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text[n++] = static_cast<char>(bytes[i]);
  }
  text[n] = '\0';
  return text;
}

// [SECTION] Glyph widths

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool ParseFontWidths(std::string_view text, FontWidths& widths) {
  // Numbers collect here and reach widths only once all 256 are read, which keeps the table intact
  // on failure.
  FontWidths read = {};
  std::size_t at = 0;
  const auto skipLine = [&] {
    while (at < text.size() && text[at] != '\n') ++at;
  };
  // No increment here: entry advances only when a number is stored, so comment lines use up no
  // slot.
  for (int entry = 0; entry < kFontGlyphCount;) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at == text.size()) return false;  // fewer than 256 numbers
    const std::size_t start = at;
    while (at < text.size() && !IsSpace(text[at])) ++at;
    const std::string word(text.substr(start, at - start));
    // The word is never empty, so word[0] is valid. For "0.5 ; 65" this stores 0.5 and skipLine
    // drops the rest; a word that is no number stores 0.
    if (word[0] != ';') read[entry++] = std::strtof(word.c_str(), nullptr);
    skipLine();
  }
  std::memcpy(widths, read, sizeof read);
  return true;
}

void LoadFontWidths(const char* fileName, int font) {
  if (font != 1 && font != 2) return;
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(fileName, kFontWidthsMaxFileSize, &bytes)) return;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ParseFontWidths(text, font == 1 ? g_fontWidths1 : g_fontWidths2);
}

std::string FormatFontWidths(const FontWidths& widths) {
  std::string text = "; glyph advance of each character code 0..255, one per line\n";
  for (int code = 0; code < kFontGlyphCount; ++code) {
    char number[32];
    const auto result = std::to_chars(number, number + sizeof number, widths[code]);
    // to_chars writes no terminating zero, so the end of the number comes from result.ptr.
    text.append(number, result.ptr);
    text += " ; " + std::to_string(code) + "\n";
  }
  return text;
}

bool WriteFontWidths(const std::string& path, const FontWidths& widths) {
  const std::string text = FormatFontWidths(widths);
  return WriteFileBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}
