// The 3D scene of a race frame, drawn from the frame's copies into g_frameOutputTex.
#pragma once

// Expects the race projection and the race camera's modelview current. Leaves g_resolveFbo bound
// with g_frameOutputTex and g_sceneDepthRb attached, program 0, depth test and writes on,
// blending off, the race camera's modelview current and texture unit 0 active with 2D texturing.
void RenderRaceScene();
