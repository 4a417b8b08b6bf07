#pragma once
// GL storage behind render surfaces: textures registered under the surface's
// texture ID or renderbuffers, shared between surfaces by a user count.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class GLWrapperGLES;
struct RenderSurfaceGLES;

// The {linear, sRGB} graphics format of a render-texture format; -1 outside the table.
int RenderTextureGraphicsFormatGLES(int renderTextureFormat, bool sRGB);
// The graphics format of a depth format (0 none, 1 and 2 the two depth sizes); -1 otherwise.
int DepthGraphicsFormatGLES(int depthFormat);

void CreateColorSurfaceStorage(GfxDevice& device, GLWrapperGLES& gl, RenderSurfaceGLES& surface, int graphicsFormat);
void CreateDepthSurfaceStorage(GfxDevice& device, GLWrapperGLES& gl, RenderSurfaceGLES& surface, int graphicsFormat);
// The surface's texture ID names the texture registered under `texture` from
// now on; false (nothing changed) when no texture is registered under it.
bool AliasRenderSurfaceTexture(RenderSurfaceGLES& surface, TextureID texture);
// One user fewer; the last one deletes the texture and renderbuffers.
void ReleaseSurfaceStorage(GfxDevice& device, GLWrapperGLES& gl, RenderSurfaceGLES& surface);
