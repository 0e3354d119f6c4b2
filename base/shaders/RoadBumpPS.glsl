#version 120
// Bump-mapped road: the light set of the scene with a specular sheen, strongest under the
// headlight. The written alpha is the road texture's (below 1 only on the garage floor).
uniform sampler2D decal;      // unit 0: road or floor texture
uniform sampler2D normalMap;  // unit 1: tangent-space normal map
uniform float lightColorGlobal;
uniform float lightColorLocal;
uniform vec3 lightOri;
uniform vec3 light5Ori;
uniform vec4 lightPos;
uniform vec4 light2Pos;
uniform vec4 light3Pos;
uniform vec4 light4Pos;
uniform vec4 light5Pos;
uniform vec4 light6Pos;
uniform float matAmbient;
uniform float matDiffuse;
uniform float matSpecular;
uniform float emissive;
uniform float shininess;  // 0 for the road and the garage floor alike: the highlight's power is 16
uniform vec3 cameraPos;

varying vec3 objPos;
varying vec3 objNormal;
varying vec3 objTangent;
varying vec3 objBinormal;

// The software rasterizer computes every expression for every pixel, uniforms-only ones too, and
// turns pow into exp2(log2()): powers with a constant exponent are squarings, a division by a
// constant is a product, and a vector that only feeds one dot product is normalised after it.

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

// Blinn highlight for the unit light direction Lu, to the 16th power; none where the light is
// behind the surface.
float Highlight(vec3 N, vec3 Lu, vec3 V) {
  vec3 H = Lu + V;
  float c = max(dot(N, H) * InverseLength(H), 0.0);
  c *= c;
  c *= c;
  c *= c;
  c *= c;
  return dot(N, Lu) > 0.0 ? c : 0.0;
}

// The headlight's spot: the cosine between its beam and the ray to the point, to the 8th power.
float Spot(vec3 Lu) {
  float c = max(-dot(Lu, light5Ori) * InverseLength(light5Ori), 0.0);
  c *= c;
  c *= c;
  return c * c;
}

void main() {
  vec2 st = gl_TexCoord[0].st;
  vec4 texel = texture2D(decal, st);
  vec3 n = Unit(objNormal);
  // 128 decodes to exactly 0, so a flat map gives the unbumped normal.
  vec3 m = texture2D(normalMap, st).rgb * (255.0 / 128.0) - 1.0;
  vec3 bumped = objTangent * m.x + objBinormal * m.y + n * m.z;
  vec3 N = dot(bumped, bumped) > 1.0e-8 ? Unit(bumped) : n;
  vec3 V = Unit(cameraPos - objPos);
  const float lampRange = 1.0 / 600.0;
  const float headlightRange = 1.0 / 2500.0;

  float diffuse = 0.0;
  float specular = 0.0;
  vec3 L = lightPos.xyz - objPos;
  vec3 Lu = Unit(L);
  float a = Falloff(L, lampRange);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V) * a;
  L = light2Pos.xyz - objPos;
  Lu = Unit(L);
  a = Falloff(L, lampRange);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V) * a;
  L = light3Pos.xyz - objPos;
  Lu = Unit(L);
  a = Falloff(L, lampRange);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V) * a;
  L = light4Pos.xyz - objPos;
  Lu = Unit(L);
  a = Falloff(L, lampRange);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V) * a;
  L = light5Pos.xyz - objPos;
  Lu = Unit(L);
  a = Falloff(L, headlightRange) * Spot(Lu);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V) * a;

  float moon = max(-dot(N, lightOri) * InverseLength(lightOri), 0.0);
  float distantSpec = Highlight(N, Unit(light6Pos.xyz - objPos), V);

  float lit = lightColorLocal * diffuse + lightColorGlobal * moon;
  vec3 rgb = texel.rgb * (matAmbient + emissive + matDiffuse * lit);
  rgb += vec3(matSpecular * (lightColorLocal * specular + lightColorGlobal * distantSpec));
  gl_FragColor = vec4(rgb, texel.a);
}
