/*
 * Defines one table per program; glUniform calls ignore a location still at -1.
 */
#include "core/shader_uniforms.h"

ShaderUniforms g_lightUniforms;
ShaderUniforms g_blurUniforms;
ShaderUniforms g_hdrUniforms;
ShaderUniforms g_radialBlurUniforms;
ShaderUniforms g_treesUniforms;
ShaderUniforms g_mapUniforms;
ShaderUniforms g_roadBumpUniforms;
ShaderUniforms g_blurSmokeUniforms;
