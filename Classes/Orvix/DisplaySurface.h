#pragma once
// The rendering surface of one display, shared by the OpenGL ES and Metal kinds (their records begin
// with these fields), the request a surface is rebuilt with, and the steps each kind provides.
#include <cstdint>

struct RenderSurfaceBase;

struct OrvixDisplaySurfaceBase
{
    RenderSurfaceBase* renderColorBuffer;
    RenderSurfaceBase* renderDepthBuffer;
    RenderSurfaceBase* systemColorBuffer;
    RenderSurfaceBase* systemDepthBuffer;
    // The texture cache, its texture and pixel buffer behind the offscreen target (useCVTextureCache).
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvPixelBuffer;
    uint32_t targetW, targetH;
    uint32_t systemW, systemH;
    int32_t msaaSamples;
    int32_t useCVTextureCache, srgb, wideColor, disableDepthAndStencil, allowScreenshot;
    int32_t api;
};

struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderW, renderH; // 0 or less: the screen size
    int32_t srgb;
    int32_t wideColor;
    int32_t framebufferOnly; // Metal only
    int32_t disableDepthAndStencil;
    int32_t useCVTextureCache;
};

// One kind of surface (OpenGL ES or Metal). The record it makes starts zero-filled with the shared
// fields; every step is given that record.
class DisplaySurfaceKind
{
public:
    virtual ~DisplaySurfaceKind() {}
    // Allocates the zero-filled record and fills the kind's start fields.
    virtual OrvixDisplaySurfaceBase* CreateRecord() = 0;
    // Releases the kind's context or device reference and layer, then the record.
    virtual void DestroyRecord(OrvixDisplaySurfaceBase* surface) = 0;
    virtual bool SupportsMSAA() const = 0;
    // OpenGL ES: the system framebuffer exists; Metal: a current colour texture exists.
    virtual bool HasSystemBuffer(const OrvixDisplaySurfaceBase* surface) const = 0;
    // OpenGL ES: the system framebuffer exists; Metal: the layer exists.
    virtual bool IsPresentable(const OrvixDisplaySurfaceBase* surface) const = 0;
    virtual void SetFramebufferOnly(OrvixDisplaySurfaceBase*, int32_t) {}
    // The window of the surface's display (an SDL window; null: none), where presents show frames.
    virtual void SetWindow(OrvixDisplaySurfaceBase*, void*) {}

    virtual void CreateSystemBuffer(OrvixDisplaySurfaceBase* surface) = 0;
    virtual void CreateOffscreenTarget(OrvixDisplaySurfaceBase* surface) = 0;
    virtual void CreateDepthBuffer(OrvixDisplaySurfaceBase* surface) = 0;
    virtual void CreateEngineSurfaces(OrvixDisplaySurfaceBase* surface) = 0;
    virtual void DestroySystemBuffer(OrvixDisplaySurfaceBase* surface) = 0;
    virtual void DestroyOffscreenTarget(OrvixDisplaySurfaceBase* surface) = 0;
    virtual void DestroyDepthBuffer(OrvixDisplaySurfaceBase* surface) = 0;
    virtual void DestroyEngineSurfaces(OrvixDisplaySurfaceBase* surface) = 0;

    virtual void StartFrame(OrvixDisplaySurfaceBase*) {}
    virtual void EndFrame(OrvixDisplaySurfaceBase*) {}
    virtual void Resolve(OrvixDisplaySurfaceBase* surface) = 0;
    virtual void Present(OrvixDisplaySurfaceBase* surface) = 0;
};

// The kinds are installed by the backends: OpenGL ES for APIs 2 and 3, Metal for 4.
void SetDisplaySurfaceKind(int32_t api, DisplaySurfaceKind* kind);
DisplaySurfaceKind* GetDisplaySurfaceKind(int32_t api);
