// The full-screen shader passes into the small post-processing textures: the bloom chain, the
// motion blur and the blurred tyre-smoke layer.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "render/shader_programs.h"

// Which way a pass runs: FullSizeSource reads a render-size texture, the others a post-size one.
enum class PostPassMode : std::int32_t { FullSizeSource = 0, Vertical = 1, Horizontal = 2, VerticalAgain = 3 };

// One pass of program id from source into target (rectangle textures). Returns with framebuffer
// 0 bound, the viewport at the render size, the modelview the identity, the projection as it
// was, no program current, 2D texturing on and rectangle texturing off.
void PostProcessPass(ShaderId id, GLuint source, GLuint target, PostPassMode mode);
