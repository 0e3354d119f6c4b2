#version 120
// City, detail layers, street objects and the garage room: no tangents are used.
varying vec3 objPos;
varying vec3 objNormal;

void main() {
  objPos = gl_Vertex.xyz;
  objNormal = gl_Normal;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
