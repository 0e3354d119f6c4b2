#version 120
// The city: albedo under the street lamps, the headlight spot and the global light, with
// self-lit windows where the texture's alpha is low. The written alpha is the distance fade.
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
uniform vec4 light6Pos;
uniform float T0;
uniform float T1;
uniform vec3 cameraPos;
uniform vec3 cameraOri;
uniform float matAmbient;
uniform float matDiffuse;
uniform float matSpecular;
uniform float emissive;
uniform float shininess;

varying vec3 objPos;
varying vec3 objNormal;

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
  vec4 texel = texture2D(decal, gl_TexCoord[0].st);
  vec3 albedo = texel.rgb;
  vec3 N = Unit(objNormal);
  vec3 toEye = cameraPos - objPos;
  // At the eye itself the view direction is the camera's.
  vec3 V = dot(toEye, toEye) > 1.0e-8 ? Unit(toEye) : -Unit(cameraOri);
  float exponent = shininess > 0.0 ? shininess : 16.0;

  // The city is drawn without specular (matSpecular 0): then the highlights are not worked out.
  bool shiny = matSpecular > 0.0;
  float diffuse = 0.0;
  float specular = 0.0;
  vec3 L = lightPos.xyz - objPos;
  float a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  if (shiny) specular += Highlight(N, Unit(L), V, exponent) * a;
  L = light2Pos.xyz - objPos;
  a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  if (shiny) specular += Highlight(N, Unit(L), V, exponent) * a;
  L = light3Pos.xyz - objPos;
  a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  if (shiny) specular += Highlight(N, Unit(L), V, exponent) * a;
  L = light4Pos.xyz - objPos;
  a = Falloff(L, 600.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  if (shiny) specular += Highlight(N, Unit(L), V, exponent) * a;
  L = light5Pos.xyz - objPos;
  a = Falloff(L, 2500.0) * pow(max(dot(-Unit(L), Unit(light5Ori)), 0.0), 8.0);
  diffuse += max(dot(N, Unit(L)), 0.0) * a;
  if (shiny) specular += Highlight(N, Unit(L), V, exponent) * a;

  float moon = max(dot(N, -Unit(lightOri)), 0.0);
  float distantSpec = shiny ? Highlight(N, Unit(light6Pos.xyz - objPos), V, exponent) : 0.0;

  float lit = lightColorLocal * diffuse + lightColorGlobal * moon;
  vec3 rgb = albedo * (matAmbient + matDiffuse * lit);
  rgb += vec3(matSpecular * (lightColorLocal * specular + lightColorGlobal * distantSpec));
  rgb += emissive * albedo;
  rgb += LightNow * (1.0 - texel.a) * albedo;

  // smoothstep is undefined for T0 >= T1 (both are 0 before the first race): no fade then.
  float fade = T1 > T0 ? 1.0 - smoothstep(T0, T1, distance(objPos, cameraPos)) : 1.0;
  gl_FragColor = vec4(rgb, fade);
}
