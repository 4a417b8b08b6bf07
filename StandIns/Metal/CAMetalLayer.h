#pragma once
// The display layer and its three drawables. A drawable is free again once the
// command buffer that presents it completed, or once nobody holds it unpresented.
// Without a free drawable nextDrawable answers null at once (the platform waits
// up to a second first).
#include <atomic>
#include <memory>

#include "StandIns/Metal/MTLResources.h"

class MTLDevice;

class CAMetalDrawable
{
public:
    explicit CAMetalDrawable(MTLRef<MTLTexture> texture) : m_Texture(std::move(texture)) {}
    const MTLRef<MTLTexture>& texture() const { return m_Texture; }
    bool IsPresentPending() const { return m_PresentPending; }
    void SetPresentPending(bool pending) { m_PresentPending = pending; }
    int GetPresentCount() const { return m_PresentCount; }
    void NotePresented() { ++m_PresentCount; }

private:
    MTLRef<MTLTexture> m_Texture;
    std::atomic<bool> m_PresentPending{false};
    std::atomic<int> m_PresentCount{0};
};

class CAMetalLayer
{
public:
    enum
    {
        kDrawableCount = 3,
    };
    CAMetalLayer(MTLDevice& device, MTLPixelFormat format, size_t width, size_t height);
    MTLRef<CAMetalDrawable> nextDrawable();
    MTLPixelFormat pixelFormat() const { return m_Format; }
    size_t width() const { return m_Width; }
    size_t height() const { return m_Height; }
    MTLDevice& device() const { return m_Device; }
    const MTLRef<CAMetalDrawable>& GetDrawable(int index) const { return m_Drawables[index]; }

private:
    MTLDevice& m_Device;
    MTLPixelFormat m_Format;
    size_t m_Width, m_Height;
    MTLRef<CAMetalDrawable> m_Drawables[kDrawableCount];
    int m_Next = 0;
};
