// The display layer's three drawables, handed out in turn and remade when the layer changed.
#include "StandIns/Metal/CAMetalLayer.h"

#include "StandIns/Metal/MTLDevice.h"

CAMetalLayer::CAMetalLayer(MTLDevice& device, MTLPixelFormat format, size_t width, size_t height)
    : m_Device(&device), m_Format(format), m_Width(width), m_Height(height)
{
    // Slots stay null when the size is zero; nextDrawable tries them again later.
    for (MTLRef<CAMetalDrawable>& drawable : m_Drawables)
        drawable = MakeDrawable();
}

void CAMetalLayer::setDevice(MTLDevice* device)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Device = device;
}

void CAMetalLayer::setPixelFormat(MTLPixelFormat format)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Format = format;
}

void CAMetalLayer::setDrawableSize(size_t width, size_t height)
{
    // Both sides change under one lock, so nextDrawable cannot combine a new width with an old
    // height.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Width = width;
    m_Height = height;
}

void CAMetalLayer::setFramebufferOnly(bool framebufferOnly)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_FramebufferOnly = framebufferOnly;
}

MTLRef<CAMetalDrawable> CAMetalLayer::MakeDrawable() const
{
    // Takes no lock itself: nextDrawable already holds it, and in the constructor no other thread
    // knows the layer yet.
    if (m_Device == nullptr || m_Width == 0 || m_Height == 0)
        return nullptr;
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = m_Format;
    descriptor.width = m_Width;
    descriptor.height = m_Height;
    descriptor.usage = MTLTextureUsageRenderTarget;
    descriptor.framebufferOnly = m_FramebufferOnly;
    MTLRef<MTLTexture> texture = m_Device->newTextureWithDescriptor(descriptor);
    return texture ? std::make_shared<CAMetalDrawable>(std::move(texture)) : nullptr;
}

bool CAMetalLayer::Matches(const CAMetalDrawable& drawable) const
{
    const MTLTexture& t = *drawable.texture();
    return t.pixelFormat() == m_Format && t.width() == m_Width && t.height() == m_Height &&
           t.framebufferOnly() == m_FramebufferOnly;
}

MTLRef<CAMetalDrawable> CAMetalLayer::nextDrawable()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (int tried = 0; tried < kDrawableCount; ++tried)
    {
        // Starts at the slot after the last one handed out and wraps round: with m_Next at 2 the
        // order is 2, 0, 1.
        const int index = (m_Next + tried) % kDrawableCount;
        MTLRef<CAMetalDrawable>& drawable = m_Drawables[index];
        // A use count of 1 means that only the layer's own slot refers to the drawable. The
        // pending flag keeps it busy even when the caller has already let go of it.
        const bool free = !drawable || (drawable.use_count() == 1 && !drawable->IsPresentPending());
        if (!free)
            continue;
        if (!drawable || !Matches(*drawable))
            drawable = MakeDrawable();
        // The slot now holds null, which counts as free, so a later call can fill it once a device
        // and a size are set.
        if (!drawable)
            return nullptr;
        m_Next = (index + 1) % kDrawableCount;
        // The returned copy raises the use count to 2, which marks the slot as taken until the
        // caller drops it.
        return drawable;
    }
    return nullptr;
}
