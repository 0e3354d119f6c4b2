// Small textures made by the GL tests themselves, so a probe knows exactly what each texel holds.
#pragma once

#include <GL/gl.h>

#include <array>
#include <vector>

namespace test_textures {

using Texel = std::array<float, 4>;

// A 2D texture of width x height RGBA texels (row 0 at t = 0), no mipmaps, repeat wrap.
inline GLuint Make(int width, int height, const std::vector<Texel>& texels, GLint filter = GL_NEAREST) {
  std::vector<float> data;
  for (const Texel& t : texels) data.insert(data.end(), t.begin(), t.end());
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_FLOAT, data.data());
  return name;
}

inline GLuint Solid(const Texel& colour) { return Make(1, 1, {colour}); }

}  // namespace test_textures
