/*
 * Reads and writes save files of a fixed size, and converts the options between a Settings record
 * and numbered little-endian values. Reading tries the user's folder and then base, while writing
 * goes to the user's folder alone. LoadMenuSettings runs the whole path: read, decode with range
 * checks, encode and save, so values out of range are replaced on disk too. Saving can also change
 * g_settings, when g_restartNeeded is set.
 */
#include "core/save_files.h"

#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/input_state.h"
#include "platform/platform.h"

Settings g_settings;
std::uint8_t g_restartNeeded = 0;

namespace {

namespace fs = std::filesystem;

constexpr const char* kMenuFileName = "menu.inf";
constexpr const char* kFallbackFolder = "base";

// True when the file holds exactly `size` bytes, which are then copied to `out`. A shorter or
// longer file counts as missing: reading part of it would leave values nobody wrote.
bool ReadWholeFile(const fs::path& path, void* out, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  // One byte more than wanted, so a longer file shows itself: for 92 bytes, a read of 93 means too
  // long and 91 too short. Going through the buffer leaves out untouched on failure.
  std::vector<unsigned char> buffer(size + 1);
  const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
  std::fclose(file);
  if (got != size) return false;
  std::memcpy(out, buffer.data(), size);
  return true;
}

// Values are numbered from 1, so number 13 sits in bytes 48..51. The number is not checked, and
// callers must stay within 1..23. Building the value by shifts makes the result independent of the
// machine's byte order.
std::int32_t ReadValue(const MenuFileBytes& bytes, int number) {
  const std::size_t at = 4 * static_cast<std::size_t>(number - 1);
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                              static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                              static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  return static_cast<std::int32_t>(value);
}

void WriteValue(MenuFileBytes* bytes, int number, std::int32_t value) {
  const std::size_t at = 4 * static_cast<std::size_t>(number - 1);
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Both bounds are allowed, and a value outside is replaced rather than clamped: a resolution index
// of 12 becomes the fallback 0, not 9.
std::int32_t InRangeOr(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t fallback) {
  return value < low || value > high ? fallback : value;
}

bool MakeUserSaveFolder(fs::path* folder) {
  *folder = UserSaveFolder();
  // Without this check an empty path would turn the save file into one relative to the working
  // directory.
  if (folder->empty()) return false;
  std::error_code error;
  // The error_code form reports failure without throwing, and a folder that already exists is no
  // error.
  fs::create_directories(*folder, error);
  return !error;
}

}  // namespace

bool ReadSaveFile(const char* name, void* out, std::size_t size) {
  const fs::path folder = UserSaveFolder();
  // A user's copy of the wrong size falls through to base just as a missing one does.
  if (!folder.empty() && ReadWholeFile(folder / name, out, size)) return true;
  return ReadWholeFile(fs::path(kFallbackFolder) / name, out, size);
}

bool WriteSaveFile(const char* name, const void* bytes, std::size_t size) {
  fs::path folder;
  if (!MakeUserSaveFolder(&folder)) return false;
  return PlatformWriteFileAtomically((folder / name).string(), bytes, size);
}

fs::path UserSaveFolder() {
  const std::string documents = PlatformDocumentsFolder();
  if (documents.empty()) return {};
  return fs::path(documents) / "KestrelDuneMotorworks";
}

MenuFileBytes EncodeMenuSettings(const Settings& s) {
  MenuFileBytes bytes{};
  const auto flag = [](std::uint8_t value) { return value != 0 ? 1 : 0; };
  WriteValue(&bytes, 1, s.resolutionIndex);
  WriteValue(&bytes, 2, s.colourBits);
  WriteValue(&bytes, 3, s.carReflection);
  WriteValue(&bytes, 4, flag(s.soundOn));
  WriteValue(&bytes, 5, flag(s.musicOn));
  WriteValue(&bytes, 6, flag(s.eaxEffects));
  WriteValue(&bytes, 7, s.unusedOption);
  WriteValue(&bytes, 8, s.cityTraffic);
  WriteValue(&bytes, 9, s.motionBlur);
  WriteValue(&bytes, 10, s.blurSmoke);
  WriteValue(&bytes, 11, flag(s.textureCompression));
  WriteValue(&bytes, 12, s.anisotropy);
  WriteValue(&bytes, 13, s.antiAliasing);
  // The keys take numbers 14..18 and the reserved values 19..23, so a sixth key action would
  // collide with the first reserved value unless the numbering moves.
  for (int i = 0; i < kKeyActionCount; ++i) WriteValue(&bytes, 14 + i, s.keyBindings[i]);
  for (int i = 0; i < kReservedSettingCount; ++i) WriteValue(&bytes, 19 + i, s.reserved[i]);
  return bytes;
}

void DecodeMenuSettings(const MenuFileBytes& bytes, Settings* s) {
  const Settings initial;
  const auto value = [&](int number) { return ReadValue(bytes, number); };
  const auto flag = [&](int number) -> std::uint8_t { return value(number) != 0 ? 1 : 0; };

  // The index must be checked before the next two lines use it to read kResolutions. Width and
  // height are not stored, only derived here.
  s->resolutionIndex = InRangeOr(value(1), 0, kResolutionCount - 1, initial.resolutionIndex);
  s->width = kResolutions[s->resolutionIndex].width;
  s->height = kResolutions[s->resolutionIndex].height;
  s->colourBits = value(2);
  s->carReflection = InRangeOr(value(3), 0, 2, initial.carReflection);
  s->soundOn = flag(4);
  s->musicOn = flag(5);
  s->eaxEffects = flag(6);
  s->unusedOption = value(7);
  s->cityTraffic = InRangeOr(value(8), 0, 2, initial.cityTraffic);
  s->motionBlur = value(9);
  s->blurSmoke = value(10);
  s->textureCompression = flag(11);
  // Stored value 12 is ignored on reading, although the encoder writes it.
  s->anisotropy = 1;
  const std::int32_t samples = value(13);
  // The allowed counts are not a continuous range, so InRangeOr would not do: a stored 2 gives the
  // initial value.
  s->antiAliasing = samples == 0 || samples == 4 || samples == 8 ? samples : initial.antiAliasing;
  for (int i = 0; i < kKeyActionCount; ++i) {
    const std::int32_t key = value(14 + i);
    // Each key is judged alone, so one bad code resets that action and leaves the other bindings
    // as stored.
    s->keyBindings[i] = IsBindableKey(key) ? key : initial.keyBindings[i];
  }
  for (int i = 0; i < kReservedSettingCount; ++i) s->reserved[i] = value(19 + i);
}

void ReadMenuSettings(Settings* settings) {
  MenuFileBytes bytes{};
  // The initial values are encoded and then decoded like a file, so width and height are set the
  // same way in both cases.
  if (!ReadSaveFile(kMenuFileName, bytes.data(), bytes.size())) bytes = EncodeMenuSettings(Settings{});
  DecodeMenuSettings(bytes, settings);
}

void LoadMenuSettings() {
  ReadMenuSettings(&g_settings);
  SaveMenuSettings();
}

bool WriteMenuSettingsFile() {
  fs::path folder;
  if (!MakeUserSaveFolder(&folder)) return false;
  // With a restart pending, the stored index is looked up from the current width and height, 1920
  // by 1080 giving 8, and stays as it was if no entry matches. This precedes the encoding so the
  // file receives the new choices.
  if (g_restartNeeded) {
    for (int i = 0; i < kResolutionCount; ++i) {
      if (kResolutions[i].width == g_settings.width && kResolutions[i].height == g_settings.height) {
        g_settings.resolutionIndex = i;
        break;
      }
    }
    g_settings.antiAliasing = g_settings.pendingAntiAliasing;
  }
  const MenuFileBytes bytes = EncodeMenuSettings(g_settings);
  return PlatformWriteFileAtomically((folder / kMenuFileName).string(), bytes.data(), bytes.size());
}

void SaveMenuSettings() { WriteMenuSettingsFile(); }
