#version 120
#extension GL_ARB_texture_rectangle : enable
// Bright pass of the bloom: c squared at exposure 0.5 and gamma 0.5. Lower gamma lifts the
// whole bloom toward white (countdown, results and crash flashes); lower exposure darkens it.
uniform sampler2DRect decal;
uniform float exposure;
uniform float gamma;

void main() {
  vec3 c = clamp(texture2DRect(decal, gl_TexCoord[0].st).rgb, 0.0, 1.0);
  vec3 bright = pow(c, vec3(max(4.0 * gamma, 0.05))) * (2.0 * exposure);
  gl_FragColor = vec4(max(bright, vec3(0.0)), 1.0);
}
