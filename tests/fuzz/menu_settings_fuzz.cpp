#include <cstddef>
#include <cstdint>

#include "core/input_state.h"
#include "core/save_files.h"
#include "fuzz_check.h"
#include "save_folder_fuzz.h"

namespace {

std::int32_t FileValue(const std::uint8_t* data, int number) {
  const std::uint8_t* p = data + 4 * (number - 1);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// A value that has a range is the file's when that is in range, else the initial one.
void CheckRanged(std::int32_t read, std::int32_t inFile, std::int32_t initial, bool inRange) {
  FUZZ_CHECK(inRange);
  FUZZ_CHECK(read == inFile || read == initial);
}

}  // namespace

// Whatever menu.inf holds, the options read from it are the new player's unless it is exactly 92
// bytes; then every value is inside its range (the file's value when that is, else the initial
// one), every flag is 0 or 1, the size is that of the resolution, and every value without a range
// is the file's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const SaveFolderFuzz folders;
  folders.PutSaveFile("menu.inf", {data, size});
  Settings read;
  read.width = read.height = -1;
  ReadMenuSettings(&read);
  const Settings initial;

  if (size != kMenuFileSize) {
    FUZZ_CHECK(EncodeMenuSettings(read) == EncodeMenuSettings(initial));
    FUZZ_CHECK(read.width == initial.width && read.height == initial.height);
    return 0;
  }
  const auto file = [data](int number) { return FileValue(data, number); };
  const auto flag = [&](int number) -> std::uint8_t { return file(number) != 0 ? 1 : 0; };

  CheckRanged(read.resolutionIndex, file(1), initial.resolutionIndex,
              read.resolutionIndex >= 0 && read.resolutionIndex < kResolutionCount);
  FUZZ_CHECK(read.width == kResolutions[read.resolutionIndex].width);
  FUZZ_CHECK(read.height == kResolutions[read.resolutionIndex].height);
  FUZZ_CHECK(read.colourBits == file(2));
  CheckRanged(read.carReflection, file(3), initial.carReflection, read.carReflection >= 0 && read.carReflection <= 2);
  FUZZ_CHECK(read.soundOn == flag(4) && read.musicOn == flag(5) && read.eaxEffects == flag(6));
  FUZZ_CHECK(read.unusedOption == file(7));
  CheckRanged(read.cityTraffic, file(8), initial.cityTraffic, read.cityTraffic >= 0 && read.cityTraffic <= 2);
  FUZZ_CHECK(read.motionBlur == file(9) && read.blurSmoke == file(10));
  FUZZ_CHECK(read.textureCompression == flag(11));
  FUZZ_CHECK(read.anisotropy == 1);
  CheckRanged(read.antiAliasing, file(13), initial.antiAliasing,
              read.antiAliasing == 0 || read.antiAliasing == 4 || read.antiAliasing == 8);
  for (int i = 0; i < kKeyActionCount; ++i)
    CheckRanged(read.keyBindings[i], file(14 + i), initial.keyBindings[i], IsBindableKey(read.keyBindings[i]));
  for (int i = 0; i < kReservedSettingCount; ++i) FUZZ_CHECK(read.reserved[i] == file(19 + i));

  // What was read reads back the same.
  Settings again;
  DecodeMenuSettings(EncodeMenuSettings(read), &again);
  FUZZ_CHECK(EncodeMenuSettings(again) == EncodeMenuSettings(read));
  return 0;
}
