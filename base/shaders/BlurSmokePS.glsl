#version 120
#extension GL_ARB_texture_rectangle : enable
// The tyre-smoke blur: Blur's kernel on all four channels. The smoke layer was blended onto
// transparent black, so it holds colour x alpha and alpha squared; the second (vertical) pass
// turns that back into colour and alpha for the composite.
uniform sampler2DRect decal;
uniform vec2 texOffset;
uniform float intensity;

void main() {
  const float w0 = 0.2270;
  const float w1 = 0.1945;
  const float w2 = 0.1216;
  const float w3 = 0.0540;
  const float w4 = 0.0162;
  const float total = w0 + 2.0 * (w1 + w2 + w3 + w4);
  vec2 st = gl_TexCoord[0].st;
  vec2 d = texOffset * intensity;
  vec4 sum = texture2DRect(decal, st) * w0;
  sum += (texture2DRect(decal, st + d) + texture2DRect(decal, st - d)) * w1;
  sum += (texture2DRect(decal, st + 2.0 * d) + texture2DRect(decal, st - 2.0 * d)) * w2;
  sum += (texture2DRect(decal, st + 3.0 * d) + texture2DRect(decal, st - 3.0 * d)) * w3;
  sum += (texture2DRect(decal, st + 4.0 * d) + texture2DRect(decal, st - 4.0 * d)) * w4;
  vec4 c = max(sum / total, vec4(0.0));
  if (texOffset.y > 0.5) {
    float alpha = sqrt(c.a);
    c = vec4(clamp(c.rgb / max(alpha, 1.0 / 256.0), 0.0, 1.0), alpha);
  }
  gl_FragColor = c;
}
