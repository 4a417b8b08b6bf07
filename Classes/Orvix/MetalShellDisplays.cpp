// The Metal device's shell calls answered by the display manager's displays.
#include "Classes/Orvix/MetalShellDisplays.h"

#include "Classes/Orvix/DisplayManager.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/MetalSurfaceHooks.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"

namespace
{
// Answers the Metal device's calls into the shell from the display manager's displays. Install
// publishes one object through this pointer and fills the hook tables; the hooks capture nothing,
// so they find the device and queue through this pointer and the surfaces through the display
// manager. The destructor clears those tables again, but only for the object this pointer names.
// Presented frames travel the other way: they are read from a display's output and, for the main
// display, converted to RGBA. The pointer does not own its object.
MetalShellDisplays* s_InstalledMetalDisplays = nullptr;
// Owns the object made by InstallMetalShellDisplays; a MetalShellDisplays constructed elsewhere is
// not recorded here.
std::unique_ptr<MetalShellDisplays> s_ProcessMetalDisplays;

// Null when there is no manager, no main display, no surface, or a surface of another API. The API
// test must come before the cast, which is unchecked. The hooks below call this with the displays
// lock held.
OrvixDisplaySurfaceMTL* MainSurfaceMTL()
{
    if (!DisplayManager::Exists())
        return nullptr;
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    OrvixDisplaySurfaceBase* surface = main != nullptr ? main->Surface() : nullptr;
    return surface != nullptr && surface->api == apiMetal ? static_cast<OrvixDisplaySurfaceMTL*>(surface) : nullptr;
}
MetalSurfaceDesc ToMetalDesc(const ShellSurfaceDesc& desc)
{
    MetalSurfaceDesc metal;
    metal.width = desc.width;
    metal.height = desc.height;
    metal.samples = desc.samples;
    metal.backBuffer = desc.backBuffer != 0;
    return metal;
}

// Turns a surface into a placeholder. A null surface is allocated first; an existing one is
// reused, so the caller gets the same pointer back, and its old texture is deleted before the
// record is overwritten. A texture ID of 0 means there is nothing to delete.
RenderSurfaceBase* CreateDummySurfaceMTL(GfxDevice& device, RenderSurfaceBase* surface, bool isColor,
                                         const ShellSurfaceDesc& desc)
{
    if (surface == nullptr)
        surface = device.AllocRenderSurface(isColor);
    else if (surface->textureID != 0)
        device.DeleteTexture(surface->textureID);
    GetMetalShellSurfaceHooks().makePlaceholderSurface(*static_cast<RenderSurfaceMetal*>(surface), isColor,
                                                       ToMetalDesc(desc));
    return surface;
}

void SetShellRenderTargetsMTL(GfxDevice& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Both targets are bound with the load action, so what was drawn into them earlier is kept.
    SetRenderTargets(device, ShellRenderTargetSetup(color, depth, kLoadActionLoad, kLoadActionLoad));
}

// A target without a texture stands for the screen: the frame's drawable is taken for it.
void BlitToBackBufferShellMTL(GfxDevice&, RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase*)
{
    if (source == nullptr || color == nullptr)
        return;
    const RenderSurfaceMetal& target = *static_cast<const RenderSurfaceMetal*>(color);
    // Only the function is passed on, and only for a target without a texture. No drawable is
    // taken here; that happens if the blit hook calls it. For a target with its own texture the
    // pointer is null.
    MTLTexture* (*acquire)() = target.texture == nullptr ? GetMetalShellHooks().acquireDrawableTexture : nullptr;
    if (!GetMetalShellSurfaceHooks().blitToBackBuffer(*static_cast<const RenderSurfaceMetal*>(source), target, acquire))
        ErrorString("BlitToBackBuffer: there was no Metal texture to blit into");
}

// The shell owns the textures its surfaces wrap: the device must not free them with the record.
void ReleaseExternalTextureMTL(GfxDevice&, RenderSurfaceBase* surface)
{
    RenderSurfaceMetal& metal = *static_cast<RenderSurfaceMetal*>(surface);
    // With the ID at 0, CreateDummySurfaceMTL also skips its delete if it is later given this same
    // record.
    metal.textureID = 0;
    metal.texture = metal.resolveTexture = metal.stencilTexture = nullptr;
}

ShellSurfacesMetal MetalShellSurfaceSeam()
{
    ShellSurfacesMetal seam;
    // Read once, when Install builds the seam, so the surface hooks need their value before then.
    seam.hasWideColorFormats = GetMetalShellSurfaceHooks().hasWideColorFormats;
    seam.createDummySurface = &CreateDummySurfaceMTL;
    seam.setRenderTargets = &SetShellRenderTargetsMTL;
    seam.blitToBackBuffer = &BlitToBackBufferShellMTL;
    seam.releaseExternalTexture = &ReleaseExternalTextureMTL;
    return seam;
}
} // namespace

// The queue and both kinds are built from m_Device, so it has to stay declared before them in the
// class. Members are destroyed in reverse order, which also makes the device the last to go.
MetalShellDisplays::MetalShellDisplays(const MTLDeviceConfig& config)
    : m_Device(config), m_Queue(m_Device.newCommandQueue()), m_Kind(m_Device), m_CacheKind(m_Device)
{
}

MetalShellDisplays::~MetalShellDisplays()
{
    // An object that was never installed, or was replaced by a later Install, must not clear
    // tables that now serve another one.
    if (s_InstalledMetalDisplays == this)
    {
        ResetMetalShellHooks();
        SetShellSurfacesMetal(ShellSurfacesMetal());
        SetDisplaySurfaceKind(apiMetal, nullptr);
        SetCVTextureCacheKind(apiMetal, nullptr);
        s_InstalledMetalDisplays = nullptr;
    }
    // Resumed first, so that draining does not wait on a paused timeline. Both run in the
    // destructor's body, while the queue and the kinds still exist.
    m_Device.GetTimeline().Resume();
    m_Device.GetTimeline().Drain();
}

void MetalShellDisplays::Install()
{
    // Set before the hooks are filled, since the device and queue hooks read it. Installing a
    // second object takes over this pointer, and the first one's destructor then leaves the hooks
    // in place.
    s_InstalledMetalDisplays = this;
    SetDisplaySurfaceKind(apiMetal, &m_Kind);
    SetCVTextureCacheKind(apiMetal, &m_CacheKind);
    SetShellSurfacesMetal(MetalShellSurfaceSeam());
    MetalShellHooks& hooks = GetMetalShellHooks();
    hooks.initRendering = [] {
        if (DisplayManager::Exists())
            if (DisplayConnection* main = DisplayManager::Instance().MainDisplay())
                main->InitRendering();
    };
    hooks.getMetalDevice = []() -> MTLDevice* { return s_InstalledMetalDisplays ? &s_InstalledMetalDisplays->m_Device : nullptr; };
    hooks.getCommandQueue = []() -> MTLCommandQueue* { return s_InstalledMetalDisplays ? s_InstalledMetalDisplays->m_Queue.get() : nullptr; };
    hooks.getMainDisplayColorSurface = []() -> RenderSurfaceBase* {
        // Held over both the lookup and the read of the buffer pointer, so they see the same
        // surface.
        Mutex::AutoLock lock(GetDisplaysLock());
        OrvixDisplaySurfaceMTL* s = MainSurfaceMTL();
        return s != nullptr ? s->renderColorBuffer : nullptr;
    };
    hooks.getMainDisplayDepthSurface = []() -> RenderSurfaceBase* {
        Mutex::AutoLock lock(GetDisplaysLock());
        OrvixDisplaySurfaceMTL* s = MainSurfaceMTL();
        return s != nullptr ? s->renderDepthBuffer : nullptr;
    };
    hooks.acquireDrawableTexture = []() -> MTLTexture* {
        Mutex::AutoLock lock(GetDisplaysLock());
        OrvixDisplaySurfaceMTL* s = MainSurfaceMTL();
        // Without a main Metal surface the caller gets null instead of a drawable.
        return s != nullptr ? DisplaySurfaceKindMTL::AcquireDrawable(*s) : nullptr;
    };
    // The frame statistics are ignored. Presenting goes through the manager, not through the main
    // display alone.
    hooks.present = [](const OrvixFrameStats&) {
        if (DisplayManager::Exists())
            DisplayManager::Instance().Present();
    };
    hooks.endFrameRendering = [] {
        if (DisplayManager::Exists())
            DisplayManager::Instance().EndFrameRendering();
    };
    hooks.startFrameRendering = [] { OrvixStartFrameRendering(); };
    // The window system tells no display gamut: the displays are standard colour.
    hooks.deviceSupportsWideColor = [] { return false; };
}

bool ReadPresentedFrameMTL(const DisplayConnection& display, MetalDisplayFrame& frame)
{
    Mutex::AutoLock lock(GetDisplaysLock());
    const OrvixDisplaySurfaceBase* surface = display.Surface();
    // The cast below is valid only for a Metal surface, so another API is turned away first.
    if (surface == nullptr || surface->api != apiMetal)
        return false;
    return static_cast<const OrvixDisplaySurfaceMTL*>(surface)->output->ReadLastFrame(frame);
}

// Fetches the frame, checks its format and size, then repacks it. The three outputs are written
// only after every check has passed, so a false result leaves them as the caller had them.
bool GetMainDisplayFrameMTL(std::vector<uint8_t>& rgba, int& width, int& height)
{
    MetalDisplayFrame frame;
    const DisplayConnection* main = DisplayManager::Exists() ? DisplayManager::Instance().MainDisplay() : nullptr;
    if (main == nullptr || !ReadPresentedFrameMTL(*main, frame))
    {
        ErrorString("The main Metal display has presented no frame");
        return false;
    }
    if (frame.pixelFormat != MTLPixelFormatBGRA8Unorm && frame.pixelFormat != MTLPixelFormatBGRA8Unorm_sRGB)
    {
        ErrorString(FormatString("The main Metal display's frames are in format %u, not 8-bit BGRA", frame.pixelFormat).c_str());
        return false;
    }
    // Keeps the loops below inside the buffer. A frame 100 pixels wide needs at least 400 bytes
    // per row; with rows of 512 bytes and 50 of them, it needs 25600 bytes in total.
    if (frame.bytesPerRow < size_t(frame.width) * 4 || frame.bytes.size() < frame.bytesPerRow * frame.height)
    {
        ErrorString("The main Metal display's frame is shorter than its size");
        return false;
    }
    width = int(frame.width);
    height = int(frame.height);
    rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t y = 0; y < frame.height; ++y)
    {
        // Source rows advance by their padded length and target rows by width times 4, which drops
        // the padding.
        const uint8_t* from = frame.bytes.data() + y * frame.bytesPerRow;
        uint8_t* to = rgba.data() + y * size_t(width) * 4;
        for (size_t x = 0; x < frame.width; ++x, from += 4, to += 4)
        {
            // Swaps blue and red and keeps green and alpha: the bytes 10, 20, 30, 255 become 30,
            // 20, 10, 255.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return true;
}

void InstallMetalShellDisplays(void (*onFrameResolved)())
{
    // A second call changes nothing, and its callback is ignored.
    if (s_ProcessMetalDisplays)
        return;
    s_ProcessMetalDisplays = std::make_unique<MetalShellDisplays>();
    // Set before Install, so the callback is in place once displays can reach this kind.
    s_ProcessMetalDisplays->Kind().SetFrameResolvedCallback(onFrameResolved);
    s_ProcessMetalDisplays->Install();
}

void ShutdownMetalShellDisplays()
{
    // The destructor uninstalls the hooks and drains the timeline. Afterwards a new install makes
    // a fresh object; with none present this does nothing.
    s_ProcessMetalDisplays.reset();
}
