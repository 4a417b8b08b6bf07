#pragma once
// The render-surface calls the application shell makes to build and present its display: queries that
// decide how the display surface is built, the shell's GL objects wrapped as engine render surfaces and
// released again, render-target selection and the final copy into the system surface. Each call
// dispatches on the shell's rendering API; the Metal branch and the wide-gamut query come through a
// seam the Metal backend fills (until then API 4 is reported as not available).
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

class GfxDevice;
struct RenderSurfaceBase;

// Width, height, sample count and the back-buffer flag every shell surface is made with.
struct ShellSurfaceDesc
{
    int32_t width = 0, height = 0;
    int32_t samples = 1;
    uint8_t backBuffer = 1;
};

// What the shell answers about its display and quality level; unset members answer "no".
struct ShellSurfaceServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/opengles/ShellSurfaceServices.def"
#undef ENGINE_HOOK
};
void SetShellSurfaceServices(const ShellSurfaceServices& services);
const ShellSurfaceServices& GetShellSurfaceServices();

// The Metal branch, filled by the Metal backend.
struct ShellSurfacesMetal
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/opengles/ShellSurfacesMetal.def"
#undef ENGINE_HOOK
};
void SetShellSurfacesMetal(const ShellSurfacesMetal& metal);
// The shell's one-target setup (first mip, no face or slice, both stored), for either backend.
RenderTargetSetup ShellRenderTargetSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint8_t colorLoad,
                                         uint8_t depthLoad);
// Both back to unset.
void ResetShellSurfaceHooks();

// The level's anti-aliasing (or defaultValue without quality settings), clamped to 0..4.
int32_t GetQualityAntiAliasing(int32_t defaultValue);
bool IsLinearColorSpace();
bool IsWideColorActive();
// Gamut 0 always; gamut 3 on a wide-colour display of a device with wide-colour formats (the Metal
// backend answers the same question for its own device as IsColorGamutSupported).
bool IsShellColorGamutSupported(int32_t gamut);
int32_t GetMetalFramebufferOnly();
int32_t GetDisableDepthAndStencilBuffers();
bool IsScreenshotPending();
void CaptureScreenshotNow();

// The shell's GL texture (registered under the surface's texture ID, one made when it has none) or
// renderbuffer as an engine surface; a new surface when none is given. The shell keeps owning both GL
// objects: releasing the surface never deletes them. The device draws into them through framebuffers
// of its own (the shell's framebuffers are the shell's to delete, and the device deletes its own when
// a surface goes).
RenderSurfaceBase* CreateExternalSurfaceGLES(GfxDevice& device, RenderSurfaceBase* surface, bool isColor,
                                             GLuint texture, GLuint renderbuffer, GLenum internalFormat,
                                             const ShellSurfaceDesc& desc);
// A surface without storage (a new one, or the given one reset after its texture is deleted).
RenderSurfaceBase* CreateDummySurface(GfxDevice& device, RenderSurfaceBase* surface, bool isColor,
                                      const ShellSurfaceDesc& desc);
void DestroyExternalSurface(GfxDevice& device, RenderSurfaceBase* surface);
// One colour target (none for null) and the depth surface, loaded and stored.
void SetShellRenderTargets(GfxDevice& device, RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Draws the source surface's texture over the target pair (cleared first).
void BlitToBackBuffer(GfxDevice& device, RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The blit texture's size, texel sizes and backend texture (Metal: -1 / height vertically).
void UpdateBlitTexture(TextureID blitTexture, int32_t api, void* backendTexture, int32_t width, int32_t height);
// The blit texture and its size as last updated.
TextureID GetShellBlitTexture(GfxDevice& device);
void GetShellBlitTexelSize(float& x, float& y);
// Before the shell destroys display surfaces: on OpenGL ES the GPU finishes first, then cameras
// rendering into the colour or the depth surface are moved to the back buffer.
void ReleaseCamerasOnSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Frees the blitter and forgets the blit texture (the shell calls it when the device goes).
void ReleaseShellBlitterGLES();
