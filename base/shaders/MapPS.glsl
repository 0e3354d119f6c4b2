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

// The software rasterizer computes every expression for every pixel: powers with a constant
// exponent are squarings (its pow is exp2(log2())), a division by a constant is a product, and a
// light's direction is normalised after its dot product.

vec3 Unit(vec3 v) {
  return v * inversesqrt(max(dot(v, v), 1.0e-12));
}

// 1 / |v|, or a large finite value for a zero vector (whose products then stay 0).
float InverseLength(vec3 v) {
  return inversesqrt(max(dot(v, v), 1.0e-12));
}

// 1 / (1 + d^2 / range), with the division by the range written as a product.
float Falloff(vec3 toLight, float inverseRange) {
  return 1.0 / (1.0 + dot(toLight, toLight) * inverseRange);
}

// The Lambert term of a point light, its direction normalised after the dot product.
float Lambert(vec3 N, vec3 toLight) {
  return max(dot(N, toLight) * InverseLength(toLight), 0.0);
}

// The headlight's spot: the cosine between its beam and the ray to the point, to the 8th power.
float Spot(vec3 toLight) {
  float c = max(-dot(toLight, light5Ori) * InverseLength(toLight) * InverseLength(light5Ori), 0.0);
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
  diffuse += Lambert(N, L) * Falloff(L, lampRange);
  L = light2Pos.xyz - objPos;
  diffuse += Lambert(N, L) * Falloff(L, lampRange);
  L = light3Pos.xyz - objPos;
  diffuse += Lambert(N, L) * Falloff(L, lampRange);
  L = light4Pos.xyz - objPos;
  diffuse += Lambert(N, L) * Falloff(L, lampRange);
  L = light5Pos.xyz - objPos;
  diffuse += Lambert(N, L) * Falloff(L, headlightRange) * Spot(L);

  float moon = max(-dot(N, lightOri) * InverseLength(lightOri), 0.0);

  float lit = lightColorLocal * diffuse + lightColorGlobal * moon;
  vec3 rgb = albedo * (matAmbient + emissive + matDiffuse * lit + LightNow * (1.0 - texel.a));

  // smoothstep is undefined for T0 >= T1 (both are 0 before the first race): no fade then.
  float fade = T1 > T0 ? 1.0 - smoothstep(T0, T1, distance(objPos, cameraPos)) : 1.0;
  gl_FragColor = vec4(rgb, fade);
}
