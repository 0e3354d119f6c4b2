#version 120
// The city: albedo under the street lamps, the headlight spot and the global light, with
// self-lit windows where the texture's alpha is low. The written alpha is the distance fade.
// Everything drawn with this program is matt (its matSpecular is always 0), so it has no
// highlights at all: a branch on a uniform would not save their work on the software
// rasterizer, which runs both sides of such a branch for every pixel.
uniform sampler2D decal;
uniform float lightColorGlobal;
uniform float lightColorLocal;
uniform float LightNow;
uniform vec3 lightOri;
uniform vec3 light5Ori;
uniform vec4 lightPos;
uniform vec4 light2Pos;
uniform vec4 light3Pos;
uniform vec4 light4Pos;
uniform vec4 light5Pos;
uniform float T0;
uniform float T1;
uniform vec3 cameraPos;
uniform float matAmbient;
uniform float matDiffuse;
uniform float emissive;

varying vec3 objPos;
varying vec3 objNormal;

// Powers with a constant exponent are squarings (pow is exp2(log2()) there), and the division
// by a light's range is a product.

vec3 Unit(vec3 v) {
  return v * inversesqrt(max(dot(v, v), 1.0e-12));
}

// 1 / (1 + d^2 / range), with the division by the range written as a product.
float Falloff(vec3 toLight, float inverseRange) {
  return 1.0 / (1.0 + dot(toLight, toLight) * inverseRange);
}

// The headlight's spot: the cosine between its beam and the ray to the point, to the 8th power.
float Spot(vec3 Lu) {
  float c = max(-dot(Lu, light5Ori) * inversesqrt(max(dot(light5Ori, light5Ori), 1.0e-12)), 0.0);
  c *= c;
  c *= c;
  return c * c;
}

void main() {
  vec4 texel = texture2D(decal, gl_TexCoord[0].st);
  vec3 albedo = texel.rgb;
  vec3 N = Unit(objNormal);
  const float lampRange = 1.0 / 600.0;
  const float headlightRange = 1.0 / 2500.0;
  float diffuse = 0.0;
  vec3 L = lightPos.xyz - objPos;
  diffuse += max(dot(N, Unit(L)), 0.0) * Falloff(L, lampRange);
  L = light2Pos.xyz - objPos;
  diffuse += max(dot(N, Unit(L)), 0.0) * Falloff(L, lampRange);
  L = light3Pos.xyz - objPos;
  diffuse += max(dot(N, Unit(L)), 0.0) * Falloff(L, lampRange);
  L = light4Pos.xyz - objPos;
  diffuse += max(dot(N, Unit(L)), 0.0) * Falloff(L, lampRange);
  L = light5Pos.xyz - objPos;
  vec3 Lu = Unit(L);
  diffuse += max(dot(N, Lu), 0.0) * Falloff(L, headlightRange) * Spot(Lu);

  float moon = max(-dot(N, lightOri) * inversesqrt(max(dot(lightOri, lightOri), 1.0e-12)), 0.0);

  float lit = lightColorLocal * diffuse + lightColorGlobal * moon;
  vec3 rgb = albedo * (matAmbient + emissive + matDiffuse * lit + LightNow * (1.0 - texel.a));

  // smoothstep is undefined for T0 >= T1 (both are 0 before the first race): no fade then.
  float fade = T1 > T0 ? 1.0 - smoothstep(T0, T1, distance(objPos, cameraPos)) : 1.0;
  gl_FragColor = vec4(rgb, fade);
}
