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
uniform float shininess;
uniform vec3 cameraPos;

varying vec3 objPos;
varying vec3 objNormal;
varying vec3 objTangent;
varying vec3 objBinormal;

vec3 Unit(vec3 v) {
  return v * inversesqrt(max(dot(v, v), 1.0e-12));
}

float Falloff(vec3 toLight, float k) {
  return 1.0 / (1.0 + dot(toLight, toLight) / k);
}

float Highlight(vec3 N, vec3 L, vec3 V, float exponent) {
  float facing = dot(N, L) > 0.0 ? 1.0 : 0.0;
  return facing * pow(max(dot(N, Unit(L + V)), 0.0), exponent);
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
  float exponent = shininess > 0.0 ? shininess : 16.0;

  float diffuse = 0.0;
  float specular = 0.0;
  vec3 L = lightPos.xyz - objPos;
  float a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  specular += Highlight(N, Unit(L), V, exponent) * a;
  L = light2Pos.xyz - objPos;
  a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  specular += Highlight(N, Unit(L), V, exponent) * a;
  L = light3Pos.xyz - objPos;
  a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  specular += Highlight(N, Unit(L), V, exponent) * a;
  L = light4Pos.xyz - objPos;
  a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  specular += Highlight(N, Unit(L), V, exponent) * a;
  L = light5Pos.xyz - objPos;
  a = Falloff(L, 2500.0) * pow(max(dot(-Unit(L), Unit(light5Ori)), 0.0), 8.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  specular += Highlight(N, Unit(L), V, exponent) * a;

  float moon = max(dot(N, -Unit(lightOri)), 0.0);
  float distantSpec = Highlight(N, Unit(light6Pos.xyz - objPos), V, exponent);

  float lit = lightColorLocal * diffuse + lightColorGlobal * moon;
  vec3 rgb = texel.rgb * (matAmbient + matDiffuse * lit);
  rgb += vec3(matSpecular * (lightColorLocal * specular + lightColorGlobal * distantSpec));
  rgb += emissive * texel.rgb;
  gl_FragColor = vec4(rgb, texel.a);
}
