// The uniform locations of the eight GLSL programs, one table per program. The renderer's
// start-up looks them up when it links the programs; every drawer, the models' own car-body
// draw included, sets uniforms through them.
#pragma once

#include <GL/gl.h>

// The location of every uniform name the game sets, for one program. Each field is named as the
// uniform is in the GLSL sources and holds -1 until looked up, and -1 for a uniform the program
// does not have.
struct ShaderUniforms {
  GLint lightColorGlobal = -1;  // float
  GLint lightColorLocal = -1;   // float
  GLint lightOri = -1;          // vec3
  GLint light5Ori = -1;         // vec3
  GLint lightPos = -1;          // vec4, w = 1
  GLint light2Pos = -1;         // vec4
  GLint light3Pos = -1;         // vec4
  GLint light4Pos = -1;         // vec4
  GLint light5Pos = -1;         // vec4
  GLint light6Pos = -1;         // vec4
  GLint matAmbient = -1;        // float
  GLint matDiffuse = -1;        // float
  GLint matSpecular = -1;       // float
  GLint emissive = -1;          // float
  GLint shininess = -1;         // float
  GLint cameraPos = -1;         // vec3
  GLint cameraOri = -1;         // vec3
  GLint decal = -1;             // sampler (unit number, glUniform1i)
  GLint decal2 = -1;            // sampler
  GLint decal3 = -1;            // sampler
  GLint normalMap = -1;         // sampler
  GLint RefInt = -1;            // float
  GLint GlassNow = -1;          // float
  GLint GlassAlpha = -1;        // float
  GLint LightNow = -1;          // float
  GLint T0 = -1;                // float
  GLint T1 = -1;                // float
  GLint texOffset = -1;         // vec2
  GLint intensity = -1;         // float
  GLint exposure = -1;          // float
  GLint gamma = -1;             // float
  GLint TexSize = -1;           // vec2
  GLint Speed = -1;             // float
};

extern ShaderUniforms g_lightUniforms;
extern ShaderUniforms g_blurUniforms;
extern ShaderUniforms g_hdrUniforms;
extern ShaderUniforms g_radialBlurUniforms;
extern ShaderUniforms g_treesUniforms;
extern ShaderUniforms g_mapUniforms;
extern ShaderUniforms g_roadBumpUniforms;
extern ShaderUniforms g_blurSmokeUniforms;
