// The rebuild decisions compare the request with the surface's values before any of them is updated:
// the system buffer follows the screen size, the offscreen target the rendering size, multisampling
// and the texture cache, the depth buffer the sizes, multisampling and the depth wish, and the engine
// surfaces whatever buffer they wrap.
#include "Classes/Orvix/DisplayConnection.h"

#include <cmath>

#include "Classes/Orvix/DisplayManager.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

namespace
{

// Indexed by API number, 0 to 4; an entry is null until a backend installs its kind, and the kinds
// are not owned here.
DisplaySurfaceKind* s_Kinds[5] = {};
} // namespace

// Created on first use, so it is ready whatever the order of static initialization. The same
// thread takes it twice, as RecreateSurface holds it while InitRendering locks again, so the mutex
// has to be recursive.
Mutex& GetDisplaysLock()
{
    static Mutex lock;
    return lock;
}

void SetDisplaySurfaceKind(int32_t api, DisplaySurfaceKind* kind)
{
    if (api >= 0 && api < 5)
        s_Kinds[api] = kind;
}

DisplaySurfaceKind* GetDisplaySurfaceKind(int32_t api)
{
    return api >= 0 && api < 5 ? s_Kinds[api] : nullptr;
}

// The screen is switched to its preferred mode, and that mode's size stands as the screen size
// until a view or a surface rebuild replaces it. A null screen leaves the members at their
// defaults.
DisplayConnection::DisplayConnection(DisplayScreen* screen) : m_Screen(screen)
{
    if (m_Screen != nullptr)
    {
        m_Screen->currentModeWidth = m_Screen->preferredModeWidth;
        m_Screen->currentModeHeight = m_Screen->preferredModeHeight;
        m_Screen->overscanCompensation = 2; // none
        m_ScreenWidth = m_Screen->currentModeWidth;
        m_ScreenHeight = m_Screen->currentModeHeight;
    }
}

DisplayConnection::~DisplayConnection()
{
    {
        Mutex::AutoLock lock(GetDisplaysLock());
        if (m_Surface != nullptr)
        {
            // The parts go before the record, because each of these calls still takes the record.
            m_Kind->DestroySystemBuffer(m_Surface);
            m_Kind->DestroyOffscreenTarget(m_Surface);
            m_Kind->DestroyDepthBuffer(m_Surface);
            m_Kind->DestroyEngineSurfaces(m_Surface);
            m_Kind->DestroyRecord(m_Surface);
            m_Surface = nullptr;
        }
    }
    // The window goes last, once no surface refers to it, and outside the displays lock. This
    // includes a window passed to CreateWithWindowAndView, which the connection takes over.
    const DisplayManagerServices& services = GetDisplayManagerServices();
    if (m_Window != nullptr && services.destroyWindow != nullptr)
        services.destroyWindow(m_Window);
}

// Works before or after InitRendering: an existing surface gets the window here, a later one gets
// it from InitRendering.
void DisplayConnection::CreateWithWindowAndView(void* window, const DisplayView& view)
{
    m_Window = window;
    m_View = view;
    m_HasView = true;
    if (m_Surface != nullptr)
    {
        Mutex::AutoLock lock(GetDisplaysLock());
        m_Kind->SetWindow(m_Surface, m_Window);
    }
    // Bounds are rounded before scaling: a width of 375.4 at scale 2 gives 375 * 2 = 750.
    m_ScreenWidth = view.contentScaleFactor * std::round(static_cast<float>(view.boundsWidth));
    m_ScreenHeight = view.contentScaleFactor * std::round(static_cast<float>(view.boundsHeight));
}

// For screens other than the main one. Once a view exists a further call does nothing, even with
// showRightAway set. Without a createWindow service the view is still recorded, with a null
// window.
void DisplayConnection::CreateView(bool forRendering, bool showRightAway)
{
    if (m_Screen == GetScreenList().MainScreen())
    {
        AssertString("DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    if (m_HasView || m_Screen == nullptr)
        return;
    const DisplayManagerServices& services = GetDisplayManagerServices();
    void* window = services.createWindow != nullptr ? services.createWindow(m_Screen, false) : nullptr;
    DisplayView view;
    view.boundsWidth = m_Screen->boundsWidth;
    view.boundsHeight = m_Screen->boundsHeight;
    view.contentScaleFactor = ScreenScaleFactor(m_Screen);
    view.forRendering = forRendering;
    CreateWithWindowAndView(window, view);
    if (showRightAway)
        ShouldShowWindow(true);
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    const DisplayManagerServices& services = GetDisplayManagerServices();
    // Hiding passes a null screen to the service.
    if (m_Window != nullptr && services.showWindow != nullptr)
        services.showWindow(m_Window, show ? m_Screen : nullptr, show);
}

// May be called repeatedly: an existing surface is kept, and a failure leaves m_Surface null so
// that a later call tries again.
void DisplayConnection::InitRendering()
{
    Mutex::AutoLock lock(GetDisplaysLock());
    if (m_Surface != nullptr)
        return;
    const int32_t api = OrvixSelectedRenderingAPI();
    DisplaySurfaceKind* kind = GetDisplaySurfaceKind(api);
    if (kind == nullptr)
    {
        ErrorString(FormatString("No display surface for rendering API %d: the display cannot be rendered to", api).c_str());
        return;
    }
    // Kept beside the surface so that later calls, up to its destruction, reach the kind that made
    // it even if another is installed since.
    m_Kind = kind;
    m_Surface = kind->CreateRecord();
    if (m_Surface == nullptr)
        return;
    m_Surface->api = api;
    // Screenshots are of the main screen: only its present reads the frame for a waiting capture.
    m_Surface->allowScreenshot = m_Screen == GetScreenList().MainScreen() ? 1 : 0;
    kind->SetWindow(m_Surface, m_Window);
}

void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    Mutex::AutoLock lock(GetDisplaysLock());
    RecreateSurfaceLocked(params);
}

// The caller holds the displays lock. With bounds of 400 x 300 and scale 2 the system size is 800
// x 600; a request of 400 x 0 then gives a target of 400 x 600, since a side of 0 or less follows
// the system size.
void DisplayConnection::RecreateSurfaceLocked(const RenderingSurfaceParams& params)
{
    InitRendering();
    OrvixDisplaySurfaceBase* s = m_Surface;
    if (s == nullptr)
        return;
    const double scale = ScreenScaleFactor(m_Screen);
    const double width = m_View.boundsWidth * scale;
    const double height = m_View.boundsHeight * scale;
    m_ScreenWidth = width;
    m_ScreenHeight = height;

    const bool systemSizeChanged = width != s->systemW || height != s->systemH;
    const bool msaaSupported = m_Kind->SupportsMSAA();
    // Without multisampling support the sample count is stored as 0 and a requested count never
    // triggers a rebuild.
    const bool msaaChanged = msaaSupported && s->msaaSamples != params.msaaSampleCount;
    // The last two cases catch a return to the system size: with system width 800, target width
    // 400 and a request of 0, the target has to be rebuilt. They read the old system size; a
    // change of that size is caught by systemSizeChanged.
    const bool renderSizeChanged = (params.renderW > 0 && static_cast<uint32_t>(params.renderW) != s->targetW) ||
                                   (params.renderH > 0 && static_cast<uint32_t>(params.renderH) != s->targetH) ||
                                   (params.renderW <= 0 && s->targetW != s->systemW) ||
                                   (params.renderH <= 0 && s->targetH != s->systemH);
    const bool cvChanged = s->useCVTextureCache != params.useCVTextureCache;
    const bool depthChanged = s->disableDepthAndStencil != params.disableDepthAndStencil;

    // From here the record holds the new values, which the Create calls below work from because
    // they get only the record.
    s->disableDepthAndStencil = params.disableDepthAndStencil;
    s->systemW = static_cast<uint32_t>(width);
    s->systemH = static_cast<uint32_t>(height);
    s->targetW = params.renderW > 0 ? static_cast<uint32_t>(params.renderW) : s->systemW;
    s->targetH = params.renderH > 0 ? static_cast<uint32_t>(params.renderH) : s->systemH;
    s->msaaSamples = msaaSupported ? params.msaaSampleCount : 0;
    s->srgb = params.srgb;
    s->wideColor = params.wideColor;
    s->useCVTextureCache = params.useCVTextureCache;

    if (s->api == apiMetal)
        m_Kind->SetFramebufferOnly(s, params.framebufferOnly);
    // A first call has no system buffer yet, so one is made whatever the size comparison says.
    const bool systemRebuilt = systemSizeChanged || !m_Kind->HasSystemBuffer(s);
    if (systemRebuilt)
        m_Kind->CreateSystemBuffer(s);
    const bool offscreenRebuilt = systemSizeChanged || renderSizeChanged || msaaChanged || cvChanged;
    if (offscreenRebuilt)
        m_Kind->CreateOffscreenTarget(s);
    if (systemSizeChanged || renderSizeChanged || msaaChanged || depthChanged)
        m_Kind->CreateDepthBuffer(s);
    // A change of the depth wish alone rebuilds the depth buffer but not these surfaces.
    if (offscreenRebuilt || systemRebuilt)
        m_Kind->CreateEngineSurfaces(s);

    // The service runs with the displays lock held, so it must not wait for another thread that
    // needs the lock.
    const DisplayManagerServices& services = GetDisplayManagerServices();
    if (services.invalidateDisplaySize != nullptr)
        services.invalidateDisplaySize(this);
}

// Only records the wish; the next Present with a surface carries it out. A second request before
// then replaces the first.
void DisplayConnection::RequestRenderingResolution(double width, double height)
{
    Mutex::AutoLock lock(GetDisplaysLock());
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

// Rebuilds nothing: the new bounds count from the next surface rebuild.
void DisplayConnection::SetViewBounds(double width, double height)
{
    Mutex::AutoLock lock(GetDisplaysLock());
    m_View.boundsWidth = width;
    m_View.boundsHeight = height;
}

void DisplayConnection::Present()
{
    Mutex::AutoLock lock(GetDisplaysLock());
    if (m_Surface == nullptr)
        return;
    m_Kind->Resolve(m_Surface);
    m_Kind->Present(m_Surface);
    if (!m_NeedRecreateSurface)
        return;
    // The rebuild waits until the finished frame has been presented at its old size. Everything
    // but the size is taken from the surface, so those settings carry over.
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = m_Surface->msaaSamples;
    // Fractions are cut, so 640.9 asks for 640.
    params.renderW = static_cast<int32_t>(m_RequestedWidth);
    params.renderH = static_cast<int32_t>(m_RequestedHeight);
    params.srgb = m_Surface->srgb;
    params.wideColor = m_Surface->wideColor;
    params.framebufferOnly = 0;
    params.disableDepthAndStencil = m_Surface->disableDepthAndStencil;
    // Taken from the cache that exists, not from the earlier wish: if no cache could be made, the
    // rebuild goes on without one.
    params.useCVTextureCache = m_Surface->cvTextureCache != nullptr ? 1 : 0;
    RecreateSurfaceLocked(params);
    m_NeedRecreateSurface = false;
    // The sizes really used are written back: a request of 0 x 0 on an 800 x 600 system buffer
    // reads 800 x 600 afterwards.
    m_RequestedWidth = m_Surface->targetW;
    m_RequestedHeight = m_Surface->targetH;
}

// A null surface is returned without an assertion; only a surface of the other API is reported.
// SurfaceMTL does the same with the test reversed.
OrvixDisplaySurfaceBase* DisplayConnection::SurfaceGLES() const
{
    if (m_Surface != nullptr && m_Surface->api == apiMetal)
    {
        AssertString("_surface->api != apiMetal");
        return nullptr;
    }
    return m_Surface;
}

OrvixDisplaySurfaceBase* DisplayConnection::SurfaceMTL() const
{
    if (m_Surface != nullptr && m_Surface->api != apiMetal)
    {
        AssertString("_surface->api == apiMetal");
        return nullptr;
    }
    return m_Surface;
}
