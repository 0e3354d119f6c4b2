#version 120
#extension GL_ARB_texture_rectangle : enable
// Motion blur: ten taps toward the image centre, spread by the car's speed. At Speed 0 it is a
// plain copy. Alpha is 1; the composite scales the layer by the speed itself.
uniform sampler2DRect decal;
uniform vec2 TexSize;
uniform float Speed;

void main() {
  vec2 centre = TexSize * 0.5;
  vec2 st = gl_TexCoord[0].st;
  vec3 sum = vec3(0.0);
  for (int i = 0; i < 10; ++i) {
    float k = 1.0 - Speed * 0.1 * float(i) / 9.0;
    sum += texture2DRect(decal, centre + (st - centre) * k).rgb;
  }
  gl_FragColor = vec4(sum / 10.0, 1.0);
}
