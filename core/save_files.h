// The save files in the user's folder: the options (menu.inf) here, and the reading and atomic
// writing that the career file (race/career.h) shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>

struct Resolution {
  int width;
  int height;
};
inline constexpr int kResolutionCount = 10;
inline constexpr Resolution kResolutions[kResolutionCount] = {
    {1024, 768}, {1280, 768}, {1280, 960}, {1280, 1024}, {1600, 900},
    {1600, 1000}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}};

inline constexpr int kKeyActionCount = 5;
// The index of a driving-key binding in Settings::keyBindings.
enum class KeyAction : std::int32_t { SteerLeft = 0, SteerRight = 1, Accel = 2, Brake = 3, Nitro = 4 };
inline constexpr int kReservedSettingCount = 5;

// The options. The initial values are what a new player gets (and what base/menu.inf holds):
// the smallest resolution and no multisampling, which the software renderer handles.
struct Settings {
  std::int32_t resolutionIndex = 0;   // index into kResolutions
  std::int32_t colourBits = 32;       // colour depth of the display switch on re-activation
  std::int32_t carReflection = 2;     // 0..2
  std::uint8_t soundOn = 1;
  std::uint8_t musicOn = 1;
  std::uint8_t eaxEffects = 0;
  std::int32_t unusedOption = 0;      // stored and read back only
  std::int32_t cityTraffic = 1;       // 0..2; twice this is the number of traffic vehicles
  std::int32_t motionBlur = 1;        // on when 1
  std::int32_t blurSmoke = 1;         // on when not 0; tyre smoke is drawn only in that layer
  std::uint8_t textureCompression = 0;
  std::int32_t anisotropy = 1;        // always 1 after reading
  std::int32_t antiAliasing = 0;      // multisample count 0, 4 or 8
  // Virtual-key codes in KeyAction order: Left, Right, Up, Down, Space.
  std::int32_t keyBindings[kKeyActionCount] = {0x25, 0x27, 0x26, 0x28, 0x20};
  std::int32_t reserved[kReservedSettingCount] = {};  // stored and read back only
  // Not stored:
  std::int32_t width = 1024;          // kResolutions at the index, set when the file is read
  std::int32_t height = 768;
  std::uint8_t eaxActive = 0;         // EAX was set up at this start
  std::int32_t pendingAntiAliasing = 0;  // chosen on the options screen; saved only with a restart
};

extern Settings g_settings;
extern std::uint8_t g_restartNeeded;  // the options screen changed something that needs a restart

inline constexpr int kMenuFileValueCount = 23;
inline constexpr std::size_t kMenuFileSize = 4 * kMenuFileValueCount;
using MenuFileBytes = std::array<std::uint8_t, kMenuFileSize>;

// Reads menu.inf (user folder, else base/, else the initial values) into g_settings, then saves it.
void LoadMenuSettings();
// The reading alone: menu.inf from the user folder, else base/, into settings, every value in
// its range; the initial values when neither file holds exactly 92 bytes.
void ReadMenuSettings(Settings* settings);
// Writes menu.inf with the restart rules. Nothing is reported when it cannot be written.
void SaveMenuSettings();

// The same writer, true when the file was replaced; on false the old file is as it was.
bool WriteMenuSettingsFile();

// The 23 little-endian values of menu.inf for these settings, byte fields as 0 or 1.
MenuFileBytes EncodeMenuSettings(const Settings& settings);
// Takes the stored fields and the size from the file's values; a value out of its range
// takes its initial value, a byte field reads as 1 for anything but 0, anisotropy reads as 1.
void DecodeMenuSettings(const MenuFileBytes& bytes, Settings* settings);

// <Documents>/KestrelDuneMotorworks, or empty when there is no Documents folder.
std::filesystem::path UserSaveFolder();
// Reads a save file of exactly `size` bytes into out: the user's copy, else the one in base/.
// False when neither holds exactly that many bytes (a file of another size counts as missing).
bool ReadSaveFile(const char* name, void* out, std::size_t size);
// Replaces the user's copy of a save file as a whole, making the folder first. False when the
// folder or the file cannot be written; the old file is then as it was.
bool WriteSaveFile(const char* name, const void* bytes, std::size_t size);
