// The shell's render-surface calls on the GLES device, and the dispatch to the Metal branch.
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BackBufferBlitterGLES.h"
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/PlayerSettingsHooksGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// Serves the shell's calls for making, binding, blitting to and destroying display surfaces. Calls
// with a Metal branch first ask the selected API and forward to the s_Metal table; otherwise they
// work on the OpenGL ES device, after checking that the device really is one. Textures made by the
// shell are registered in the backend texture map under engine IDs, without taking over the GL
// texture. Settings and quality queries go through hook tables and have a defined answer when a
// hook is unset. The blitter and its texture ID are made on first use and last until
// ReleaseShellBlitterGLES.
enum : int32_t
{
    kShellSurfaceAPIMetal = 4,
    kShellSurfaceDim2D = 2,
};

ShellSurfaceServices s_Services;

#define ENGINE_HOOK_TABLE ShellSurfaceServices
#define ENGINE_HOOK_TABLE_OBJECT s_Services
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/opengles/ShellSurfaceServices.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
ShellSurfacesMetal s_Metal;

#define ENGINE_HOOK_TABLE ShellSurfacesMetal
#define ENGINE_HOOK_TABLE_OBJECT s_Metal
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/opengles/ShellSurfacesMetal.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
BackBufferBlitterGLES* s_Blitter = nullptr;
TextureID s_BlitTexture = 0;
int32_t s_BlitWidth = 0, s_BlitHeight = 0;
float s_BlitTexelX = 0.0f, s_BlitTexelY = 0.0f;

// Without the hook the answer is 0, which is not the Metal value, so the OpenGL ES path is taken.
int32_t SelectedAPI()
{
    const GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    return hooks.getSelectedRenderingAPI != nullptr ? hooks.getSelectedRenderingAPI() : 0;
}

bool UseMetal()
{
    return SelectedAPI() == kShellSurfaceAPIMetal;
}

void ReportMetalUnavailable(const char* operation)
{
    ErrorString(FormatString("%s: the Metal rendering surface is not available", operation).c_str());
}

// The GLES device, or null (reported) when the device is another backend's.
GfxDeviceGLES* AsGLES(GfxDevice& device, const char* operation)
{
    GfxDeviceGLES* gles = dynamic_cast<GfxDeviceGLES*>(&device);
    if (gles == nullptr)
        ErrorString(FormatString("%s: the graphics device is not the OpenGL ES device", operation).c_str());
    return gles;
}

// Forgets the surface's texture record without deleting the GL texture: the shell owns it and deletes it
// itself, and a name deleted here could already belong to the shell's next texture.
void ForgetExternalTexture(GfxDeviceGLES& device, RenderSurfaceBase& surface)
{
    TextureIdMap& map = GetBackendTextureMap();
    TextureGLES* record = static_cast<TextureGLES*>(map.Get(surface.textureID));
    if (record == nullptr)
        return;
    // The name must be passed on while the record still exists, since the record is deleted just
    // below.
    device.GetDeviceState().ForgetTextureName(record->name);
    map.Remove(surface.textureID);
    delete record;
}

// A texture ID is created only for a real texture, so a surface backed by a renderbuffer alone
// stays at ID 0 and registers nothing. When the surface already has an ID, its record is updated
// in place, so holders of that ID see the new GL texture. Width and height are copied from the
// surface and must be set before the call.
void RegisterExternalTexture(GfxDevice& device, RenderSurfaceBase& surface, GLuint texture, int graphicsFormat)
{
    if (surface.textureID == 0 && texture != 0)
        surface.textureID = device.CreateTextureID();
    if (surface.textureID == 0)
        return;
    TextureIdMap& map = GetBackendTextureMap();
    TextureGLES* record = static_cast<TextureGLES*>(map.Get(surface.textureID));
    if (record == nullptr)
    {
        record = new TextureGLES();
        map.Set(surface.textureID, record);
    }
    record->name = texture;
    record->target = GL_TEXTURE_2D;
    record->graphicsFormat = graphicsFormat;
    record->width = surface.width;
    record->height = surface.height;
}

void ResetSurfaceRecord(RenderSurfaceGLES& surface, bool isColor, const ShellSurfaceDesc& desc)
{
    // This assignment resets only the base part; the fields added by RenderSurfaceGLES have to be
    // reset one by one below.
    static_cast<RenderSurfaceBase&>(surface) = RenderSurfaceBase();
    surface.layerCount = 1;
    surface.userCount = nullptr;
    surface.renderbuffer = 0;
    surface.format = 0;
    surface.stencilRenderbuffer = 0;
    surface.dim = kShellSurfaceDim2D;
    surface.samples = 1;
    // Marks the surface as having nothing behind it, so HasStorage answers false until
    // CreateExternalSurfaceGLES clears the flag.
    surface.flags = kRenderSurfaceGLESNoStorage;
    surface.colorSurface = isColor ? 1 : 0;
    surface.width = desc.width;
    surface.height = desc.height;
    surface.depth = 1;
    surface.backBuffer = desc.backBuffer;
}

// False while no player settings are loaded (or nothing installed the hook).
bool LoadedSurfaceSettings(PlayerSurfaceSettingsGLES& settings)
{
    bool (*loaded)(PlayerSurfaceSettingsGLES&) = GetPlayerSettingsHooksGLES().loadedSurfaceSettings;
    return loaded != nullptr && loaded(settings);
}
} // namespace

// Describes mip 0 of a plain surface, with -1 for no particular face or slice. A null color gives
// a color count of 0, which leaves a depth-only setup. Both store actions keep the contents, so
// the caller chooses only what happens on load.
RenderTargetSetup ShellRenderTargetSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint8_t colorLoad,
                                         uint8_t depthLoad)
{
    RenderTargetSetup setup = {};
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.color[0] = color;
    setup.depth = depth;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    setup.depthSlice = -1;
    setup.colorLoadAction[0] = colorLoad;
    setup.colorStoreAction[0] = kStoreActionStore;
    setup.depthLoadAction = depthLoad;
    setup.depthStoreAction = kStoreActionStore;
    return setup;
}

void SetShellSurfaceServices(const ShellSurfaceServices& services)
{
    s_Services = services;
}
const ShellSurfaceServices& GetShellSurfaceServices()
{
    return s_Services;
}

void ReleaseCamerasOnSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The surfaces may still be read by queued GL work of this frame.
    if (!UseMetal())
    {
        // glFinish blocks until the queued GL work is done, so it has to come before the cameras
        // are reset; with no current wrapper there is nothing to wait on.
        if (GLWrapperGLES* gl = GetCurrentGLWrapper())
            gl->gl.glFinish();
    }
    if (s_Services.resetCamerasOnSurfaces != nullptr)
        s_Services.resetCamerasOnSurfaces(color, depth);
}
void SetShellSurfacesMetal(const ShellSurfacesMetal& metal)
{
    s_Metal = metal;
}
void ResetShellSurfaceHooks()
{
    s_Services = ShellSurfaceServices();
    s_Metal = ShellSurfacesMetal();
}

int32_t GetQualityAntiAliasing(int32_t defaultValue)
{
    int32_t samples = defaultValue;
    // The hook may have written to samples before returning false, so the default is put back. The
    // clamp applies to the default as well: 8 becomes 4 and -1 becomes 0.
    if (s_Services.qualityAntiAliasing == nullptr || !s_Services.qualityAntiAliasing(samples))
        samples = defaultValue;
    return std::clamp(samples, 0, 4);
}

// Only the value 1 counts as linear; an unset hook answers false.
bool IsLinearColorSpace()
{
    int32_t (*activeColorSpace)() = GetPlayerSettingsHooksGLES().activeColorSpace;
    return activeColorSpace != nullptr && activeColorSpace() == 1;
}

bool IsWideColorActive()
{
    return s_Services.activeColorGamut != nullptr && s_Services.activeColorGamut() == 3;
}

// Gamut 0 is accepted without asking anyone. Gamut 3 needs both the display service and the Metal
// table to agree, so it is refused while either hook is unset, and every other value is refused
// outright.
bool IsShellColorGamutSupported(int32_t gamut)
{
    if (gamut == 0)
        return true;
    if (gamut != 3)
        return false;
    return s_Services.displaySupportsWideColor != nullptr && s_Services.displaySupportsWideColor() &&
           s_Metal.hasWideColorFormats != nullptr && s_Metal.hasWideColorFormats();
}

// The settings start out false and are read only when the hook reports them loaded, so the answer
// is 0 without player settings.
int32_t GetMetalFramebufferOnly()
{
    PlayerSurfaceSettingsGLES settings;
    return LoadedSurfaceSettings(settings) && settings.metalFramebufferOnly ? 1 : 0;
}

int32_t GetDisableDepthAndStencilBuffers()
{
    PlayerSurfaceSettingsGLES settings;
    return LoadedSurfaceSettings(settings) && settings.disableDepthAndStencilBuffers ? 1 : 0;
}

bool IsScreenshotPending()
{
    return s_Services.isScreenshotPending != nullptr && s_Services.isScreenshotPending();
}

void CaptureScreenshotNow()
{
    if (s_Services.captureScreenshotNow != nullptr)
        s_Services.captureScreenshotNow();
}

// Wraps a texture or renderbuffer made by the shell, allocating the surface record when none is
// passed in. On another backend's device the argument comes back unchanged, so the result can be
// null. The sample count is raised to at least 1 but is not limited to the device maximum, because
// it describes storage that already exists.
RenderSurfaceBase* CreateExternalSurfaceGLES(GfxDevice& device, RenderSurfaceBase* surface, bool isColor,
                                             GLuint texture, GLuint renderbuffer, GLenum internalFormat,
                                             const ShellSurfaceDesc& desc)
{
    if (AsGLES(device, "CreateExternalSurfaceGLES") == nullptr)
        return surface;
    if (surface == nullptr)
        surface = device.AllocRenderSurface(isColor);
    // This cast holds only for surfaces of the OpenGL ES device, which is why the device check
    // comes first.
    RenderSurfaceGLES& gles = *static_cast<RenderSurfaceGLES*>(surface);
    gles.width = desc.width;
    gles.height = desc.height;
    gles.depth = 1;
    gles.samples = std::max(desc.samples, 1);
    gles.dim = kShellSurfaceDim2D;
    gles.colorSurface = isColor ? 1 : 0;
    gles.backBuffer = desc.backBuffer;
    gles.flags &= ~uint32_t(kRenderSurfaceGLESNoStorage);
    gles.layerCount = 1;
    gles.format = GetGraphicsFormatFromGL(internalFormat);
    gles.renderbuffer = renderbuffer;
    // Has to follow the size and format assignments, since the texture record copies them from the
    // surface.
    RegisterExternalTexture(device, gles, texture, gles.format);
    return surface;
}

// Gives a surface that has a size but no storage. On failure the passed surface is returned as it
// was, null included, so callers must check the result when they pass null.
RenderSurfaceBase* CreateDummySurface(GfxDevice& device, RenderSurfaceBase* surface, bool isColor,
                                      const ShellSurfaceDesc& desc)
{
    if (UseMetal())
    {
        if (s_Metal.createDummySurface != nullptr)
            return s_Metal.createDummySurface(device, surface, isColor, desc);
        ReportMetalUnavailable("CreateDummySurface");
        return surface;
    }
    GfxDeviceGLES* gles = AsGLES(device, "CreateDummySurface");
    if (gles == nullptr)
        return surface;
    if (surface == nullptr)
        surface = device.AllocRenderSurface(isColor);
    else if (surface->textureID != 0)
        device.DeleteTexture(surface->textureID);
    ResetSurfaceRecord(*static_cast<RenderSurfaceGLES*>(surface), isColor, desc);
    return surface;
}

// Frees the surface record, so the pointer is invalid afterwards. The record is freed on the Metal
// path too, even when no release hook is installed.
void DestroyExternalSurface(GfxDevice& device, RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (UseMetal())
    {
        if (s_Metal.releaseExternalTexture != nullptr)
            s_Metal.releaseExternalTexture(device, surface);
    }
    else if (GfxDeviceGLES* gles = AsGLES(device, "DestroyExternalSurface"))
    {
        if (surface->textureID != 0)
            ForgetExternalTexture(*gles, *surface);
        // Cleared before the destroy calls below so that they find no texture ID and leave the
        // shell's GL texture alone.
        surface->textureID = 0;
    }
    // The shell's surfaces carry the back-buffer flag, for which DestroyRenderSurface does nothing: the
    // record and its framebuffers would never be freed.
    device.DestroyRenderSurfacePlatform(surface);
    device.DeallocRenderSurface(surface);
}

void SetShellRenderTargets(GfxDevice& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (UseMetal())
    {
        if (s_Metal.setRenderTargets != nullptr)
            s_Metal.setRenderTargets(device, color, depth);
        else
            ReportMetalUnavailable("SetShellRenderTargets");
        return;
    }
    // Loads both attachments, so switching to the shell's targets keeps what was already drawn
    // there.
    if (GfxDeviceGLES* gles = AsGLES(device, "SetShellRenderTargets"))
        gles->Framebuffers().SetRenderTargets(ShellRenderTargetSetup(color, depth, kLoadActionLoad, kLoadActionLoad));
}

// The ID is reserved once and stays the same from blit to blit; only the record behind it changes.
// It goes back to 0 in ReleaseShellBlitterGLES, after which the next call makes a new one.
TextureID GetShellBlitTexture(GfxDevice& device)
{
    if (s_BlitTexture == 0)
        s_BlitTexture = device.CreateTextureID();
    return s_BlitTexture;
}

void GetShellBlitTexelSize(float& x, float& y)
{
    x = s_BlitTexelX;
    y = s_BlitTexelY;
}

// Outside Metal, backendTexture must be a heap-allocated TextureGLES, because the map entry is
// later cast to that type and deleted by ReleaseShellBlitterGLES.
void UpdateBlitTexture(TextureID blitTexture, int32_t api, void* backendTexture, int32_t width, int32_t height)
{
    s_BlitWidth = width;
    s_BlitHeight = height;
    s_BlitTexelX = width != 0 ? 1.0f / float(width) : 0.0f;
    // The sign of the vertical texel size tells the two APIs apart: a height of 100 gives 0.01 on
    // OpenGL ES and -0.01 on Metal. A zero size gives 0 instead of a division by zero.
    s_BlitTexelY = height != 0 ? (api == kShellSurfaceAPIMetal ? -1.0f : 1.0f) / float(height) : 0.0f;
    if (api != kShellSurfaceAPIMetal)
        GetBackendTextureMap().Set(blitTexture, backendTexture);
}

// Points the shared blit texture at the source's GL texture, binds and clears the target, then
// draws through the blitter. A missing source texture is reported before the target is touched, so
// the back buffer keeps its contents in that case.
void BlitToBackBuffer(GfxDevice& device, RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (UseMetal())
    {
        if (s_Metal.blitToBackBuffer != nullptr)
            s_Metal.blitToBackBuffer(device, source, color, depth);
        else
            ReportMetalUnavailable("BlitToBackBuffer");
        return;
    }
    GfxDeviceGLES* gles = AsGLES(device, "BlitToBackBuffer");
    if (gles == nullptr || source == nullptr)
        return;
    TextureIdMap& map = GetBackendTextureMap();
    const TextureGLES* sourceRecord = static_cast<const TextureGLES*>(map.Get(source->textureID));
    if (sourceRecord == nullptr)
    {
        ErrorString("BlitToBackBuffer: the source surface has no texture to copy from");
        return;
    }
    const TextureID blitTexture = GetShellBlitTexture(device);
    TextureGLES* blitRecord = static_cast<TextureGLES*>(map.Get(blitTexture));
    if (blitRecord == nullptr)
        blitRecord = new TextureGLES();
    // Refreshed on every call, since the source may be a different surface each time. Only the GL
    // name is borrowed; the texture still belongs to the source.
    blitRecord->name = sourceRecord->name;
    UpdateBlitTexture(blitTexture, SelectedAPI(), blitRecord, source->width, source->height);

    // The old contents need not be loaded, because color is cleared right after and the blit then
    // covers it.
    SetRenderTargets(device, ShellRenderTargetSetup(color, depth, kLoadActionDontCare, kLoadActionDontCare));
    FramebufferManagerGLES& framebuffers = gles->Framebuffers();
    // The target change has to be applied before the clear, or the clear could act on the
    // framebuffer bound earlier.
    framebuffers.ApplyPendingActions();
    const float transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    framebuffers.Clear(kGfxClearColor, transparent, 1.0f, 0);
    if (s_Blitter == nullptr)
    {
        s_Blitter = new BackBufferBlitterGLES();
        // The sRGB choice is made once, when the blitter is created. A later change of color space
        // has no effect until ReleaseShellBlitterGLES drops the blitter and the next blit makes a
        // new one.
        const bool toSRGB = IsLinearColorSpace() && GetGraphicsCapsGLES().hasSRGBReadWrite;
        if (!s_Blitter->Create(device, false, toSRGB))
        {
            delete s_Blitter;
            // Back to null, so the next call tries to create the blitter again instead of using a
            // deleted one.
            s_Blitter = nullptr;
            ErrorString("BlitToBackBuffer: the back-buffer blitter could not be made");
            return;
        }
    }
    s_Blitter->Blit(device, blitTexture);
}

// Can be called repeatedly, as each part is skipped once it is gone. A later blit builds
// everything anew.
void ReleaseShellBlitterGLES()
{
    if (s_Blitter != nullptr)
    {
        s_Blitter->Destroy();
        delete s_Blitter;
        s_Blitter = nullptr;
    }
    if (s_BlitTexture != 0)
    {
        TextureIdMap& map = GetBackendTextureMap();
        // Frees only the record made for blitting; the GL name in it was borrowed from the source
        // surface. An ID reserved but never blitted has no record, and deleting null does nothing.
        delete static_cast<TextureGLES*>(map.Get(s_BlitTexture));
        map.Remove(s_BlitTexture);
    }
    s_BlitTexture = 0;
}
