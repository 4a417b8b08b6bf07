// The display layer's three drawables, handed out in turn.
#include "StandIns/Metal/CAMetalLayer.h"

#include "StandIns/Metal/MTLDevice.h"

CAMetalLayer::CAMetalLayer(MTLDevice& device, MTLPixelFormat format, size_t width, size_t height)
    : m_Device(device), m_Format(format), m_Width(width), m_Height(height)
{
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.usage = MTLTextureUsageRenderTarget;
    descriptor.framebufferOnly = true;
    for (MTLRef<CAMetalDrawable>& drawable : m_Drawables)
        drawable = std::make_shared<CAMetalDrawable>(device.newTextureWithDescriptor(descriptor));
}

MTLRef<CAMetalDrawable> CAMetalLayer::nextDrawable()
{
    for (int tried = 0; tried < kDrawableCount; ++tried)
    {
        MTLRef<CAMetalDrawable>& drawable = m_Drawables[(m_Next + tried) % kDrawableCount];
        if (drawable.use_count() == 1 && !drawable->IsPresentPending())
        {
            m_Next = (m_Next + tried + 1) % kDrawableCount;
            return drawable;
        }
    }
    return nullptr;
}
