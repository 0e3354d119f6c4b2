// Loading the textures that a model's materials name.
#include <string>

#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/textures.h"

namespace {

constexpr std::size_t kMaxTexturePath = 259;

std::uint32_t LoadNamedTexture(const std::string& folder, const std::string& file) {
  if (file.empty()) return 0;
  // A path the fixed path buffer of the format cannot hold names no file of the game.
  if (folder.size() + file.size() > kMaxTexturePath) return 0;
  const std::string path = folder + file;
  if (file.find(".tga") != std::string::npos) return LoadTGATexture(path.c_str(), g_settings.textureCompression != 0);
  return LoadBMPTexture(path.c_str());
}

}  // namespace

void ModelBase::LoadTextures(const char* folder) {
  const std::string base = folder ? folder : "";
  for (ModelMaterial& m : materials) {
    m.textureName = LoadNamedTexture(base, m.textureFile);
    m.alphamapName = LoadNamedTexture(base, m.alphamapFile);
  }
}
