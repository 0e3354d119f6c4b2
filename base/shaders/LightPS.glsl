#version 120
// Car surfaces: bump-mapped albedo under the street lamps, the headlight, the moon light and
// the distant light, plus the reflection map, the lamp glow and Fresnel-weighted glass.
// Light and camera vectors arrive in the drawn object's frame.
uniform sampler2D decal;   // unit 0: albedo, alpha = glass opacity
uniform sampler2D decal2;  // unit 1: reflection map (its alpha is never read)
uniform sampler2D decal3;  // unit 2: tangent-space normal map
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
uniform float shininess;
uniform vec3 cameraPos;
uniform float RefInt;
uniform float GlassNow;
uniform float GlassAlpha;
uniform float LightNow;

varying vec3 objPos;
varying vec3 objNormal;
varying vec3 objTangent;
varying vec3 objBinormal;

// The software rasterizer computes every expression for every pixel, uniforms-only ones too, and
// turns pow into exp2(log2()): powers with a constant exponent are squarings, a division by a
// constant is a product, and a vector that only feeds one dot product is normalised after it.

// Unit vector, or zero for a zero vector (normalize would give NaN).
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

// Blinn highlight for the unit light direction Lu; none where the light is behind the surface.
float Highlight(vec3 N, vec3 Lu, vec3 V, float exponent) {
  vec3 H = Lu + V;
  float facingHalf = dot(N, H) * InverseLength(H);
  return dot(N, Lu) > 0.0 ? pow(max(facingHalf, 0.0), exponent) : 0.0;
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
  vec3 albedo = texel.rgb;
  vec3 n = Unit(objNormal);
  // 128 decodes to exactly 0: a flat map leaves the normal alone even where tangents are stale.
  vec3 m = texture2D(decal3, st).rgb * (255.0 / 128.0) - 1.0;
  vec3 bumped = objTangent * m.x + objBinormal * m.y + n * m.z;
  vec3 N = dot(bumped, bumped) > 1.0e-8 ? Unit(bumped) : n;
  vec3 V = Unit(cameraPos - objPos);
  // Glass is far smoother than paint: a street lamp shows in it as a small bright spot, where the
  // paint's broad highlight would light a whole window.
  bool glass = GlassNow >= 0.5;
  float exponent = glass ? 400.0 : (shininess > 0.0 ? shininess : 16.0);
  const float lampRange = 1.0 / 600.0;
  const float headlightRange = 1.0 / 2500.0;

  float diffuse = 0.0;
  float specular = 0.0;
  vec3 L = lightPos.xyz - objPos;
  vec3 Lu = Unit(L);
  float a = Falloff(L, lampRange);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V, exponent) * a;
  L = light2Pos.xyz - objPos;
  Lu = Unit(L);
  a = Falloff(L, lampRange);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V, exponent) * a;
  L = light3Pos.xyz - objPos;
  Lu = Unit(L);
  a = Falloff(L, lampRange);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V, exponent) * a;
  L = light4Pos.xyz - objPos;
  Lu = Unit(L);
  a = Falloff(L, lampRange);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V, exponent) * a;
  // Light 5 is the headlight: a spot along light5Ori.
  L = light5Pos.xyz - objPos;
  Lu = Unit(L);
  a = Falloff(L, headlightRange) * Spot(Lu);
  diffuse += max(dot(N, Lu), 0.0) * a;
  specular += Highlight(N, Lu, V, exponent) * a;

  float moon = max(-dot(N, lightOri) * InverseLength(lightOri), 0.0);
  float distantSpec = Highlight(N, Unit(light6Pos.xyz - objPos), V, exponent);

  // Ambient, the lamps and the moon, the material's own light and the lamp glow, all on the albedo.
  float lit = lightColorLocal * diffuse + lightColorGlobal * moon;
  vec3 rgb = albedo * (matAmbient + emissive + LightNow * 2.0 + matDiffuse * lit);
  rgb += vec3(matSpecular * (lightColorLocal * specular + lightColorGlobal * distantSpec));

  // The map looks from the car back toward the viewer, hence the mirrored u. The eye-space
  // vectors are the object-space ones turned here: both maps are affine, so this is what
  // interpolating them from the vertices would give.
  vec3 eyePos = (gl_ModelViewMatrix * vec4(objPos, 1.0)).xyz;
  vec3 eyeNormal = gl_NormalMatrix * objNormal;
  vec3 R = reflect(Unit(eyePos), Unit(eyeNormal));
  vec2 uv = vec2(0.5 - 0.5 * R.x, 0.5 + 0.5 * R.y);
  rgb += RefInt * texture2D(decal2, uv).rgb * 0.4;

  float alpha = 1.0;
  if (glass) {
    float grazing = 1.0 - clamp(abs(dot(N, V)), 0.0, 1.0);
    float fresnel = grazing * grazing * grazing;
    alpha = clamp(GlassAlpha * texel.a * (0.35 + 0.65 * fresnel), 0.0, 1.0);
  }
  gl_FragColor = vec4(rgb, alpha);
}
