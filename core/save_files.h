// The two save files: the options (menu.inf) and the career (career.inf).
#pragma once

#include <cstdint>

struct Resolution {
  int width;
  int height;
};
inline constexpr int kResolutionCount = 10;
inline constexpr Resolution kResolutions[kResolutionCount] = {
    {1024, 768}, {1280, 768}, {1280, 960}, {1280, 1024}, {1600, 900},
    {1600, 1000}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}};

inline constexpr int kKeyActionCount = 5;

struct Settings {
  std::int32_t resolutionIndex = 0;
  std::int32_t colourBits = 32;
  std::int32_t carReflection = 1;
  std::uint8_t soundOn = 1;
  std::uint8_t musicOn = 1;
  std::uint8_t eaxEffects = 0;
  std::int32_t unusedOption = 0;
  std::int32_t cityTraffic = 1;
  std::int32_t motionBlur = 0;
  std::int32_t blurSmoke = 1;
  std::uint8_t textureCompression = 0;
  std::int32_t anisotropy = 1;
  std::int32_t antiAliasing = 0;
  std::int32_t keyBindings[kKeyActionCount] = {0x25, 0x27, 0x26, 0x28, 0x10};
  std::int32_t reserved[5] = {};
  std::int32_t width = 1024;
  std::int32_t height = 768;
  std::uint8_t eaxActive = 0;
  std::int32_t pendingAntiAliasing = 0;
};

extern Settings g_settings;
extern std::uint8_t g_restartNeeded;  // the options screen changed something that needs a restart

void LoadMenuSettings();
void SaveMenuSettings();
void LoadCareer();
void SaveCareer();
