#version 120
// The race road and the garage floor, drawn with tangents and binormals.
varying vec3 objPos;
varying vec3 objNormal;
varying vec3 objTangent;
varying vec3 objBinormal;

void main() {
  objPos = gl_Vertex.xyz;
  objNormal = gl_Normal;
  objTangent = gl_MultiTexCoord1.xyz;
  objBinormal = gl_MultiTexCoord2.xyz;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
