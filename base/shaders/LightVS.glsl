#version 120
// Car bodies, wheels, lamp housings and glass. Lighting happens in the object's own frame. The
// eye-space position and normal of the reflection lookup are made from these per pixel: each
// vector a vertex hands on costs the software rasterizer's setup of every triangle.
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
