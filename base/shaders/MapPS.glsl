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

vec3 Unit(vec3 v) {
  return v * inversesqrt(max(dot(v, v), 1.0e-12));
}

float Falloff(vec3 toLight, float k) {
  return 1.0 / (1.0 + dot(toLight, toLight) / k);
}

void main() {
  vec4 texel = texture2D(decal, gl_TexCoord[0].st);
  vec3 albedo = texel.rgb;
  vec3 N = Unit(objNormal);
  float diffuse = 0.0;
  vec3 L = lightPos.xyz - objPos;
  float a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  L = light2Pos.xyz - objPos;
  a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  L = light3Pos.xyz - objPos;
  a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  L = light4Pos.xyz - objPos;
  a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  L = light5Pos.xyz - objPos;
  a = Falloff(L, 2500.0) * pow(max(dot(-Unit(L), Unit(light5Ori)), 0.0), 8.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;

  float moon = max(dot(N, -Unit(lightOri)), 0.0);

  float lit = lightColorLocal * diffuse + lightColorGlobal * moon;
  vec3 rgb = albedo * (matAmbient + matDiffuse * lit);
  rgb += emissive * albedo;
  rgb += LightNow * (1.0 - texel.a) * albedo;

  // smoothstep is undefined for T0 >= T1 (both are 0 before the first race): no fade then.
  float fade = T1 > T0 ? 1.0 - smoothstep(T0, T1, distance(objPos, cameraPos)) : 1.0;
  gl_FragColor = vec4(rgb, fade);
}
