#version 120
// See-through city layers, brake discs and the garage trees: no tangents are sent.
varying vec3 objPos;
varying vec3 objNormal;

void main() {
  objPos = gl_Vertex.xyz;
  objNormal = gl_Normal;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
