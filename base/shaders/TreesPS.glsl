#version 120
// Cut-out foliage and see-through geometry, lit from both sides by lights 1 to 5. Texels below
// half alpha are discarded (blending is off, so alpha 0 alone would still write depth). The
// written alpha is the distance fade only; a hot brake disc glows through emissive.
uniform sampler2D decal;
uniform float lightColorLocal;
uniform vec4 lightPos;
uniform vec4 light2Pos;
uniform vec4 light3Pos;
uniform vec4 light4Pos;
uniform vec4 light5Pos;
uniform vec3 light5Ori;
uniform float matAmbient;
uniform float matDiffuse;
uniform float emissive;
uniform float T0;
uniform float T1;
uniform vec3 cameraPos;

varying vec3 objPos;
varying vec3 objNormal;

vec3 Unit(vec3 v) {
  return v * inversesqrt(max(dot(v, v), 1.0e-12));
}

float Falloff(vec3 toLight, float k) {
  return 1.0 / (1.0 + dot(toLight, toLight) / k);
}

float TwoSided(vec3 N, vec3 toLight, float k) {
  return abs(dot(N, Unit(toLight))) * Falloff(toLight, k);
}

void main() {
  vec4 texel = texture2D(decal, gl_TexCoord[0].st);
  if (texel.a < 0.5) discard;
  vec3 N = Unit(objNormal);

  float diffuse = TwoSided(N, lightPos.xyz - objPos, 600.0);
  diffuse += TwoSided(N, light2Pos.xyz - objPos, 600.0);
  diffuse += TwoSided(N, light3Pos.xyz - objPos, 600.0);
  diffuse += TwoSided(N, light4Pos.xyz - objPos, 600.0);
  // The headlight is a spot where its direction is known, a point light otherwise.
  vec3 L5 = light5Pos.xyz - objPos;
  float cone = pow(max(dot(-Unit(L5), Unit(light5Ori)), 0.0), 8.0);
  if (dot(light5Ori, light5Ori) == 0.0) cone = 1.0;
  diffuse += TwoSided(N, L5, 2500.0) * cone;

  vec3 rgb = texel.rgb * (matAmbient + matDiffuse * lightColorLocal * diffuse);
  rgb += emissive * vec3(1.0, 0.35, 0.1) * texel.rgb;

  // smoothstep is undefined for T0 >= T1 (both are 0 before the first race): no fade then.
  float fade = T1 > T0 ? 1.0 - smoothstep(T0, T1, distance(objPos, cameraPos)) : 1.0;
  gl_FragColor = vec4(rgb, fade);
}
