#pragma once
// The display layer and its three drawables. A drawable is free again once the
// command buffer that presents it completed, or once nobody holds it unpresented.
// Without a free drawable nextDrawable answers null at once (the platform waits
// up to a second first). A change of device, pixel format, size or framebufferOnly
// takes effect for drawables handed out afterwards: each is remade when it is next free.
#include <atomic>
#include <memory>
#include <mutex>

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

// The colour spaces a layer's background colour can be given in.
enum CAColorSpace : int
{
    kCAColorSpaceSRGB,
    kCAColorSpaceExtendedSRGB,
    kCAColorSpaceExtendedLinearSRGB,
};

class CAMetalLayer
{
public:
    enum
    {
        kDrawableCount = 3,
    };
    // A layer with no device yet: nextDrawable answers null until one is set.
    CAMetalLayer() = default;
    CAMetalLayer(MTLDevice& device, MTLPixelFormat format, size_t width, size_t height);
    CAMetalLayer(const CAMetalLayer&) = delete;
    CAMetalLayer& operator=(const CAMetalLayer&) = delete;

    MTLRef<CAMetalDrawable> nextDrawable();

    void setDevice(MTLDevice* device);
    MTLDevice* device() const { return m_Device; }
    void setPixelFormat(MTLPixelFormat format);
    MTLPixelFormat pixelFormat() const { return m_Format; }
    void setDrawableSize(size_t width, size_t height);
    size_t width() const { return m_Width; }
    size_t height() const { return m_Height; }
    void setFramebufferOnly(bool framebufferOnly);
    bool framebufferOnly() const { return m_FramebufferOnly; }
    void setPresentsWithTransaction(bool value) { m_PresentsWithTransaction = value; }
    bool presentsWithTransaction() const { return m_PresentsWithTransaction; }
    void setDrawsAsynchronously(bool value) { m_DrawsAsynchronously = value; }
    bool drawsAsynchronously() const { return m_DrawsAsynchronously; }
    // Opaque black in the given colour space.
    void setBackgroundColorSpace(CAColorSpace space) { m_BackgroundColorSpace = space; }
    CAColorSpace backgroundColorSpace() const { return m_BackgroundColorSpace; }

    // The layer's object lock: replacing resources that belong with the layer holds it.
    std::recursive_mutex& ObjectLock() { return m_Lock; }
    const MTLRef<CAMetalDrawable>& GetDrawable(int index) const { return m_Drawables[index]; }

private:
    MTLRef<CAMetalDrawable> MakeDrawable() const;
    bool Matches(const CAMetalDrawable& drawable) const;

    std::recursive_mutex m_Lock;
    MTLDevice* m_Device = nullptr;
    MTLPixelFormat m_Format = MTLPixelFormatBGRA8Unorm;
    size_t m_Width = 0, m_Height = 0;
    bool m_FramebufferOnly = true;
    bool m_PresentsWithTransaction = false;
    bool m_DrawsAsynchronously = false;
    CAColorSpace m_BackgroundColorSpace = kCAColorSpaceSRGB;
    MTLRef<CAMetalDrawable> m_Drawables[kDrawableCount];
    int m_Next = 0;
};
