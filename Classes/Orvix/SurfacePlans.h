#pragma once
// What the OpenGL ES and Metal surfaces build for a display, decided from the shared surface record
// alone, so the decisions hold whichever backend carries them out: the offscreen target, the
// multisampled buffers, depth and stencil, what the engine renders into and what is copied to the
// screen at present; the Metal colour formats and sample counts; and the Metal frame's drawable,
// taken only when the frame first renders to the screen.
#include <cstdint>

#include "Classes/Orvix/DisplaySurface.h"

enum SurfaceRenderTarget : int32_t
{
    kRenderIntoScreen,      // the system framebuffer, or the frame's screen texture
    kRenderIntoTarget,      // the offscreen target
    kRenderIntoMultisampled // the multisampled buffer, resolved at present
};

enum SurfaceCopySource : int32_t
{
    kCopyNothing,
    kCopyFromRenderColor,
    kCopyFromResolvedColor // the offscreen texture the multisampled buffer resolved into
};

struct GLESFeatures
{
    bool discard = false;
    bool multisampling = false;
    bool packedDepthStencil = false;
};
// OpenGL ES 3 has all three; OpenGL ES 2 by its extensions.
GLESFeatures GLESFeaturesFor(int32_t api, bool (*hasExtension)(const char* name));

struct GLESSurfacePlan
{
    bool offscreenTarget = false;
    bool useTextureCache = false;
    bool multisampled = false;
    bool depthBuffer = false;
    uint32_t depthFormat = 0;       // GL_DEPTH24_STENCIL8_OES or GL_DEPTH_COMPONENT24_OES
    bool stencilAttachment = false; // the packed buffer is also the stencil
    SurfaceRenderTarget renderInto = kRenderIntoScreen;
    bool resolvedColorBuffer = false;
    SurfaceCopySource copyAtPresent = kCopyNothing;
};
GLESSurfacePlan PlanSurfaceGLES(const OrvixDisplaySurfaceBase& surface, const GLESFeatures& features);

enum MetalColorSpace : int32_t
{
    kColorSpaceSRGB,
    kColorSpaceExtendedSRGB,
    kColorSpaceExtendedLinearSRGB,
};

// 80 BGRA8, 81 BGRA8 sRGB, 554 BGR10 extended range, 555 the same in sRGB.
uint32_t MetalColorFormat(bool wideColor, bool srgb);
MetalColorSpace MetalBackgroundColorSpace(bool wideColor, bool srgb);
// The device's answer when it has the query; else only 1 and 4 are taken.
struct MetalSampleCountQuery
{
    bool (*supportsTextureSampleCount)(int32_t count) = nullptr;
};
bool SupportsSampleCountMTL(const MetalSampleCountQuery& device, int32_t count);
// A count the device cannot take falls back to 4.
int32_t MetalSampleCount(const MetalSampleCountQuery& device, int32_t requested);

struct MetalSurfacePlan
{
    uint32_t colorFormat = 80;
    MetalColorSpace backgroundColorSpace = kColorSpaceSRGB;
    bool targetColorRT = false;
    bool useTextureCache = false;
    int32_t aaSamples = 0; // 0: no multisampled colour target
    // Depth and stencil are built even when the surface asks for none.
    bool depthTexture = true, stencilTexture = true;
    int32_t depthSamples = 1;
    SurfaceRenderTarget renderInto = kRenderIntoScreen;
    SurfaceCopySource copyAtResolve = kCopyNothing;
};
MetalSurfacePlan PlanSurfaceMTL(const OrvixDisplaySurfaceBase& surface, const MetalSampleCountQuery& device);

// One Metal display frame: the screen texture is a proxy until the frame first renders to the
// screen, which takes the layer's drawable once; the frame end lets it go.
class MetalFrameDrawable
{
public:
    // False when there is no proxy (the system surface was never built): the frame does not start.
    bool Begin(void* proxyTexture);
    // The drawable's texture (taken on the first call of the frame), or null when the layer has none.
    void* Acquire(void* (*nextDrawableTexture)(void* layer), void* layer);
    void End();
    void* CurrentTexture() const { return m_Current; }
    bool HasDrawable() const { return m_Drawable != nullptr; }
    int32_t DrawablesTaken() const { return m_Taken; }

private:
    void* m_Current = nullptr;
    void* m_Drawable = nullptr;
    int32_t m_Taken = 0;
};
