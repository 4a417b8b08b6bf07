#pragma once
// What grabs and read-backs ask of a render surface before copying from it.
struct RenderSurfaceBase;
class GLWrapperGLES;

// The surface's graphics format; the back buffer answers the default framebuffer's.
int GetSurfaceGraphicsFormat(const RenderSurfaceBase* surface);
// Whether the source must be resolved into a one-sample surface before a copy
// into the destination (none: a read-back).
bool NeedsResolve(GLWrapperGLES& gl, const RenderSurfaceBase* source, const RenderSurfaceBase* destination);
