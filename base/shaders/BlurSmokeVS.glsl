#version 120
// Full-screen post pass: texture coordinates are texels of the source.
void main() {
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
