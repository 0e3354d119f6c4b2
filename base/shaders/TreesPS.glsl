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

// The software rasterizer computes every expression for every pixel: powers with a constant
// exponent are squarings (its pow is exp2(log2())), a division by a constant is a product, and a
// light's direction is normalised after its dot product.

vec3 Unit(vec3 v) {
  return v * inversesqrt(max(dot(v, v), 1.0e-12));
}

// 1 / (1 + d^2 / range), with the division by the range written as a product.
float Falloff(vec3 toLight, float inverseRange) {
  return 1.0 / (1.0 + dot(toLight, toLight) * inverseRange);
}

// 1 / |v|, or a large finite value for a zero vector (whose products then stay 0).
float InverseLength(vec3 v) {
  return inversesqrt(max(dot(v, v), 1.0e-12));
}

// Lit from either side: the Lambert term of the light's direction, normalised after the dot product.
float TwoSided(vec3 N, vec3 toLight, float inverseRange) {
  return abs(dot(N, toLight)) * InverseLength(toLight) * Falloff(toLight, inverseRange);
}

void main() {
  vec4 texel = texture2D(decal, gl_TexCoord[0].st);
  if (texel.a < 0.5) discard;
  vec3 N = Unit(objNormal);
  const float lampRange = 1.0 / 600.0;

  float diffuse = TwoSided(N, lightPos.xyz - objPos, lampRange);
  diffuse += TwoSided(N, light2Pos.xyz - objPos, lampRange);
  diffuse += TwoSided(N, light3Pos.xyz - objPos, lampRange);
  diffuse += TwoSided(N, light4Pos.xyz - objPos, lampRange);
  // The headlight is a spot where its direction is known, a point light otherwise; the spot is
  // the cosine between its beam and the ray to the point, to the 8th power.
  vec3 L5 = light5Pos.xyz - objPos;
  float cone = max(-dot(L5, light5Ori) * InverseLength(L5) * InverseLength(light5Ori), 0.0);
  cone *= cone;
  cone *= cone;
  cone = dot(light5Ori, light5Ori) == 0.0 ? 1.0 : cone * cone;
  diffuse += TwoSided(N, L5, 1.0 / 2500.0) * cone;

  vec3 rgb = texel.rgb * (matAmbient + matDiffuse * lightColorLocal * diffuse + emissive * vec3(1.0, 0.35, 0.1));

  // smoothstep is undefined for T0 >= T1 (both are 0 before the first race): no fade then.
  float fade = T1 > T0 ? 1.0 - smoothstep(T0, T1, distance(objPos, cameraPos)) : 1.0;
  gl_FragColor = vec4(rgb, fade);
}
