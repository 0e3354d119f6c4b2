// Renderer start-up: extension checks, render targets, global GL state, shader programs.
#pragma once

// False when OpenGL lacks what the renderer needs.
bool InitRenderer();
// Deletes the render-target textures (exit).
void DeleteRenderTargetTextures();
// Deletes the framebuffers and renderbuffers, when the start-up made them (exit).
void DeleteFramebuffers();
