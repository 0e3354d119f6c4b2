#version 120
// Car bodies, wheels, lamp housings and glass. Lighting happens in the object's own frame;
// the eye-space position and normal feed the reflection lookup only.
varying vec3 objPos;
varying vec3 objNormal;
varying vec3 objTangent;
varying vec3 objBinormal;
varying vec3 eyePos;
varying vec3 eyeNormal;

void main() {
  objPos = gl_Vertex.xyz;
  objNormal = gl_Normal;
  objTangent = gl_MultiTexCoord1.xyz;
  objBinormal = gl_MultiTexCoord2.xyz;
  eyePos = (gl_ModelViewMatrix * gl_Vertex).xyz;
  eyeNormal = gl_NormalMatrix * gl_Normal;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
