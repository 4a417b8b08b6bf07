// An offscreen target exists only when the rendering size differs from the screen or the texture
// cache backs it; otherwise the engine renders straight into the screen buffer and nothing is copied.
#include "Classes/Orvix/SurfacePlans.h"

#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"

namespace
{
bool NeedsOffscreenTarget(const OrvixDisplaySurfaceBase& s)
{
    return s.targetW != s.systemW || s.targetH != s.systemH || s.useCVTextureCache != 0;
}
} // namespace

// Without a way to ask for extensions, an API other than OpenGL ES 3 is given none of the
// features.
GLESFeatures GLESFeaturesFor(int32_t api, bool (*hasExtension)(const char* name))
{
    GLESFeatures features;
    if (api == apiOpenGLES3)
    {
        features.discard = features.multisampling = features.packedDepthStencil = true;
        return features;
    }
    if (hasExtension == nullptr)
        return features;
    features.discard = hasExtension("GL_EXT_discard_framebuffer");
    features.multisampling = hasExtension("GL_APPLE_framebuffer_multisample");
    features.packedDepthStencil = hasExtension("GL_OES_packed_depth_stencil");
    return features;
}

// A 1280x720 target on a 1920x1080 screen with 4 samples renders into the multisampled buffer,
// resolves into the offscreen texture and copies from that at present. With equal sizes and no
// texture cache there is no offscreen target, so nothing is resolved into a texture or copied.
GLESSurfacePlan PlanSurfaceGLES(const OrvixDisplaySurfaceBase& s, const GLESFeatures& features)
{
    GLESSurfacePlan plan;
    plan.offscreenTarget = NeedsOffscreenTarget(s);
    plan.useTextureCache = plan.offscreenTarget && s.useCVTextureCache != 0;
    plan.multisampled = features.multisampling && s.msaaSamples > 1;
    plan.depthBuffer = s.disableDepthAndStencil == 0;
    if (plan.depthBuffer)
    {
        // Without the packed format the buffer holds depth alone, so there is no stencil to
        // attach.
        plan.depthFormat = features.packedDepthStencil ? 0x88F0u : 0x81A6u;
        plan.stencilAttachment = features.packedDepthStencil;
    }
    // Multisampling is tested first: even with an offscreen target the engine draws into the
    // multisampled buffer, and the target only receives the result.
    plan.renderInto = plan.multisampled      ? kRenderIntoMultisampled
                      : plan.offscreenTarget ? kRenderIntoTarget
                                             : kRenderIntoScreen;
    plan.resolvedColorBuffer = plan.multisampled && plan.offscreenTarget;
    if (plan.offscreenTarget)
        plan.copyAtPresent = plan.resolvedColorBuffer ? kCopyFromResolvedColor : kCopyFromRenderColor;
    return plan;
}

uint32_t MetalColorFormat(bool wideColor, bool srgb)
{
    return wideColor ? (srgb ? 555u : 554u) : (srgb ? 81u : 80u);
}

MetalColorSpace MetalBackgroundColorSpace(bool wideColor, bool srgb)
{
    // Without wide colour the sRGB flag changes the pixel format but not the background's colour
    // space.
    if (!wideColor)
        return kColorSpaceSRGB;
    return srgb ? kColorSpaceExtendedLinearSRGB : kColorSpaceExtendedSRGB;
}

bool SupportsSampleCountMTL(const MetalSampleCountQuery& device, int32_t count)
{
    if (device.supportsTextureSampleCount != nullptr)
        return device.supportsTextureSampleCount(count);
    return count == 1 || count == 4;
}

// When the device has no query, a request for 2 or 8 becomes 4, while 1 and 4 pass unchanged.
int32_t MetalSampleCount(const MetalSampleCountQuery& device, int32_t requested)
{
    return SupportsSampleCountMTL(device, requested) ? requested : 4;
}

MetalSurfacePlan PlanSurfaceMTL(const OrvixDisplaySurfaceBase& s, const MetalSampleCountQuery& device)
{
    MetalSurfacePlan plan;
    plan.colorFormat = MetalColorFormat(s.wideColor != 0, s.srgb != 0);
    plan.backgroundColorSpace = MetalBackgroundColorSpace(s.wideColor != 0, s.srgb != 0);
    plan.targetColorRT = NeedsOffscreenTarget(s);
    plan.useTextureCache = plan.targetColorRT && s.useCVTextureCache != 0;
    // At 1 sample or fewer aaSamples stays 0, which selects a plain target below, and depth keeps
    // its single sample. Otherwise depth takes the colour's count, as attachments of one pass must
    // agree.
    if (s.msaaSamples > 1)
    {
        plan.aaSamples = MetalSampleCount(device, s.msaaSamples);
        plan.depthSamples = plan.aaSamples;
    }
    plan.renderInto = plan.aaSamples > 0 ? kRenderIntoMultisampled
                      : plan.targetColorRT ? kRenderIntoTarget
                                           : kRenderIntoScreen;
    plan.copyAtResolve = plan.targetColorRT ? kCopyFromRenderColor : kCopyNothing;
    return plan;
}

// The drawable is dropped even when the frame cannot start, so one from an earlier frame is not
// reused.
bool MetalFrameDrawable::Begin(void* proxyTexture)
{
    m_Drawable = nullptr;
    m_Current = proxyTexture;
    return proxyTexture != nullptr;
}

void* MetalFrameDrawable::Acquire(void* (*nextDrawableTexture)(void* layer), void* layer)
{
    if (m_Drawable != nullptr)
        return m_Drawable;
    void* texture = nextDrawableTexture != nullptr ? nextDrawableTexture(layer) : nullptr;
    // A failed attempt changes nothing: the proxy stays current, the count stands, and a later
    // call in the frame asks the layer again.
    if (texture == nullptr)
        return nullptr;
    ++m_Taken;
    m_Drawable = texture;
    m_Current = texture;
    return texture;
}

// The taken count is kept, since it runs across frames.
void MetalFrameDrawable::End()
{
    m_Current = nullptr;
    m_Drawable = nullptr;
}
