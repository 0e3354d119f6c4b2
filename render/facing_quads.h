// Camera-facing quads for the glow and smoke sprites. Each builder emits vertices and texture
// coordinates only: colour, texture and blending are the caller's.
//
// For an eye E and a centre M: D = unit(E - M), R = D x (0, 1, 0), S = D x R. R and S are not
// normalised; both have the length sin(a), a being the angle between D and the vertical, so a
// quad seen from straight above or below shrinks to a point. The corners, in order, are
// (0, 0) at M + h R, (1, 0) at M - h S, (1, 1) at M - h R, (0, 1) at M + h S (h per axis): the
// square's corners lie on the screen's axes, so the texture shows turned by 45 degrees.
#pragma once

// One quad as its own GL_QUADS batch, with a half-size per world axis.
void DrawEyeFacingQuad(float eyeX, float eyeY, float eyeZ, float x, float y, float z, float halfX, float halfY,
                       float halfZ);
// One quad as its own GL_QUADS batch, half-size `size` on every axis.
void DrawFacingQuad(float eyeX, float eyeY, float eyeZ, float x, float y, float z, float size);
// The four corners of that quad inside a GL_QUADS batch the caller has begun.
void EmitFacingQuadVertices(float eyeX, float eyeY, float eyeZ, float x, float y, float z, float size);

// The corners themselves (x, y, z each), in emission order; what the builders send.
struct FacingQuadCorners {
  double position[4][3];
};
FacingQuadCorners FacingQuadCornersOf(float eyeX, float eyeY, float eyeZ, float x, float y, float z, float halfX,
                                      float halfY, float halfZ);
