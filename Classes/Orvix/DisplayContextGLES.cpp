// The main display's context is the device's: it outlives the display's surface record (the device
// still draws in it while it shuts down) and goes when the device lets its shell go. With a window, all
// contexts live on its window system's EGL display and the main display's layer shows in it.
#include "Classes/Orvix/DisplayContextGLES.h"

#include "Classes/Orvix/CVTextureCacheGLES.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/DisplaySurfaceGLES.h"
#include "Classes/Orvix/SDLScreens.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/ShellGLES.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "StandIns/EAGL/EAGLContext.h"
#include "StandIns/EAGL/EAGLLayer.h"

namespace
{
EAGLContext* s_MainContext = nullptr;
EAGLContext* s_DeviceContext = nullptr; // the main display's, cached at creation
// The context that answered the rendering API selection's probe, kept until the device takes it up as
// its main context: a run on OpenGL ES makes its first context once.
EAGLContext* s_ProbedContext = nullptr;
// The installed display's surface kind (owned by the display), for the device's context start.
DisplaySurfaceKindGLES* s_Kind = nullptr;
// Whether the contexts live on the main display's window's window system.
bool s_OnWindowSystem = false;

OrvixDisplaySurfaceGLES* MainSurface()
{
    if (!DisplayManager::Exists() || DisplayManager::Instance().MainDisplay() == nullptr)
        return nullptr;
    return static_cast<OrvixDisplaySurfaceGLES*>(DisplayManager::Instance().MainDisplay()->SurfaceGLES());
}

// Every context goes on the window system of the main display's window, when it has one; otherwise,
// or when that window system offers EGL nothing, they stay on the surfaceless platform. Each display's
// surface takes up its own window when it is made.
void ChooseWindowSystem()
{
    void* window = DisplayManager::Exists() && DisplayManager::Instance().MainDisplay() != nullptr
                       ? DisplayManager::Instance().MainDisplay()->Window()
                       : nullptr;
    if (window == nullptr || s_OnWindowSystem)
        return;
    // The probe's context lives on the surfaceless platform, and no context may outlive the switch.
    DiscardProbedContextGLES();
    uint32_t platform = 0;
    void* nativeDisplay = nullptr;
    if (!SDLWindowSystemForEGL(window, platform, nativeDisplay) ||
        !EAGLContext::UseWindowSystem(platform, nativeDisplay))
    {
        ErrorString("OpenGL ES: the window cannot be drawn into; frames are kept in memory only");
        return;
    }
    s_OnWindowSystem = true;
}

void LeaveWindowSystem()
{
    if (!s_OnWindowSystem)
        return;
    if (DisplayManager::Exists())
        DisplayManager::Instance().EnumerateDisplays(
            [](DisplayConnection& display)
            {
                if (display.Surface()->api != apiMetal)
                    display.Kind()->SetWindow(display.Surface(), nullptr);
            });
    // The window's connection closes after this; EGL must not be left holding it.
    if (!EAGLContext::UseWindowSystem(0, nullptr))
        ErrorString("OpenGL ES: contexts outlive the window they were made for");
    s_OnWindowSystem = false;
}

void ReleaseContexts()
{
    ReleaseShellBlitterGLES();
    if (EAGLContext::GetCurrentContext() == s_DeviceContext || EAGLContext::GetCurrentContext() == s_MainContext)
        EAGLContext::SetCurrentContext(nullptr);
    // A display still alive keeps its context; the record frees it then.
    const OrvixDisplaySurfaceGLES* main = MainSurface();
    if (main == nullptr || main->context != s_DeviceContext)
        delete s_DeviceContext;
    delete s_MainContext;
    s_DeviceContext = s_MainContext = nullptr;
    DiscardProbedContextGLES();
    LeaveWindowSystem();
}

// The probed context when it is of that API; any other goes.
EAGLContext* TakeProbedContext(EAGLContext::RenderingAPI api)
{
    EAGLContext* probed = s_ProbedContext;
    s_ProbedContext = nullptr;
    if (probed != nullptr && probed->GetAPI() != api)
    {
        delete probed;
        probed = nullptr;
    }
    return probed;
}
} // namespace

bool ProbeMainContextGLES(int32_t api)
{
    if (api != EAGLContext::kRenderingAPIOpenGLES2 && api != EAGLContext::kRenderingAPIOpenGLES3)
        return false;
    const EAGLContext::RenderingAPI contextAPI = static_cast<EAGLContext::RenderingAPI>(api);
    // A device already running answers for its own API without another context.
    if (s_MainContext != nullptr && s_MainContext->GetAPI() == contextAPI)
        return true;
    if (s_ProbedContext != nullptr && s_ProbedContext->GetAPI() == contextAPI)
        return true;
    // Made as the main context is made (no sharing, the same small pbuffer), and not made current.
    EAGLContext* probe = EAGLContext::Create(contextAPI, nullptr, 16, 16);
    if (probe == nullptr)
        return false;
    DiscardProbedContextGLES();
    s_ProbedContext = probe;
    return true;
}

void DiscardProbedContextGLES()
{
    if (s_ProbedContext == nullptr)
        return;
    if (EAGLContext::GetCurrentContext() == s_ProbedContext)
        EAGLContext::SetCurrentContext(nullptr);
    delete s_ProbedContext;
    s_ProbedContext = nullptr;
}

EAGLContext* GetProbedContextGLES()
{
    return s_ProbedContext;
}

static DisplaySurfaceKindGLES::Services KindServices()
{
    DisplaySurfaceKindGLES::Services services;
    services.mainContext = &GetMainContextGLES;
    services.keepsContext = [](const EAGLContext* context) { return context != nullptr && context == s_DeviceContext; };
    return services;
}

DisplayGLES::DisplayGLES(bool keepFrames) : m_Kind(KindServices())
{
    s_Kind = &m_Kind;
    m_Kind.SetKeepsFrames(keepFrames);
    for (int32_t api : {int32_t(apiOpenGLES2), int32_t(apiOpenGLES3)})
    {
        SetDisplaySurfaceKind(api, &m_Kind);
        SetCVTextureCacheKind(api, &m_CacheKind);
    }
    ShellGLESHooks hooks;
    hooks.createMasterContext = &CreateMasterContextGLES;
    hooks.makeMasterContextCurrent = [] { MakeContextCurrentGLES(); };
    hooks.releaseBackBufferBlitter = &DestroyContextGLES;
    hooks.present = &PresentContextGLES;
    SetShellGLESHooks(hooks);
    // Cameras leave display surfaces through the display manager's camera-reset service.
    ShellSurfaceServices surfaceServices = GetShellSurfaceServices();
    surfaceServices.resetCamerasOnSurfaces = [](RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        if (GetDisplayManagerServices().resetCamerasTargetingSurfaces != nullptr)
            GetDisplayManagerServices().resetCamerasTargetingSurfaces(color, depth);
    };
    // The back buffer's sample count follows the current quality level.
    surfaceServices.qualityAntiAliasing = [](int32_t& samples)
    {
        const QualitySettings* quality = TryGetQualitySettings();
        if (quality == nullptr || quality->m_QualitySettings.empty())
            return false;
        samples = quality->GetCurrent().antiAliasing;
        return true;
    };
    SetShellSurfaceServices(surfaceServices);
}

DisplayGLES::~DisplayGLES()
{
    ResetShellGLESHooks();
    ShellSurfaceServices surfaceServices = GetShellSurfaceServices();
    surfaceServices.resetCamerasOnSurfaces = nullptr;
    surfaceServices.qualityAntiAliasing = nullptr;
    SetShellSurfaceServices(surfaceServices);
    ReleaseContexts();
    for (int32_t api : {int32_t(apiOpenGLES2), int32_t(apiOpenGLES3)})
    {
        SetDisplaySurfaceKind(api, nullptr);
        SetCVTextureCacheKind(api, nullptr);
    }
    if (s_Kind == &m_Kind)
        s_Kind = nullptr;
}

bool CreateMasterContextGLES(int api)
{
    const EAGLContext::RenderingAPI contextAPI =
        api == 2 ? EAGLContext::kRenderingAPIOpenGLES2 : EAGLContext::kRenderingAPIOpenGLES3;
    if (s_MainContext == nullptr)
    {
        ChooseWindowSystem();
        s_MainContext = TakeProbedContext(contextAPI);
        if (s_MainContext == nullptr)
            s_MainContext = EAGLContext::Create(contextAPI, nullptr, 16, 16);
        if (s_MainContext == nullptr && s_OnWindowSystem)
        {
            ErrorString("OpenGL ES: no context on the window's EGL display; frames are kept in memory only");
            LeaveWindowSystem();
            s_MainContext = EAGLContext::Create(contextAPI, nullptr, 16, 16);
        }
    }
    if (s_MainContext == nullptr)
        return false;
    if (DisplayManager::Exists() && DisplayManager::Instance().MainDisplay() != nullptr)
        DisplayManager::Instance().MainDisplay()->InitRendering();
    OrvixDisplaySurfaceGLES* main = MainSurface();
    s_DeviceContext = main != nullptr ? main->context : nullptr;
    if (s_DeviceContext == nullptr)
    {
        ErrorString("OpenGL ES: the main display has no context; the device draws in the main context");
        s_DeviceContext = EAGLContext::Create(s_MainContext->GetAPI(), s_MainContext, 16, 16);
    }
    if (s_DeviceContext == nullptr || !EAGLContext::SetCurrentContext(s_DeviceContext))
        return false;
    if (s_Kind != nullptr)
        s_Kind->InitRendering(api);
    return true;
}

bool MakeContextCurrentGLES()
{
    return s_DeviceContext != nullptr && EAGLContext::SetCurrentContext(s_DeviceContext);
}

void ReleaseContextGLES()
{
    EAGLContext::SetCurrentContext(nullptr);
}
bool IsContextValidGLES()
{
    return true;
}

bool HandleInvalidContextGLES(bool& mustReload)
{
    mustReload = false;
    return true;
}

void PresentContextGLES()
{
    if (DisplayManager::Exists())
        DisplayManager::Instance().Present();
}

GfxDeviceGLES* CurrentDeviceGLES()
{
    return IsGfxDevicePresent() ? dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice()) : nullptr;
}

void DestroyContextGLES()
{
    if (GfxDeviceGLES* device = CurrentDeviceGLES())
        device->GetDefaultFramebufferRecord() = DefaultFramebufferGLES();
    ReleaseContexts();
}

DefaultFramebufferGLES* GetDefaultFramebufferGLES()
{
    GfxDeviceGLES* device = CurrentDeviceGLES();
    if (device == nullptr)
        return nullptr;
    DefaultFramebufferGLES& record = device->GetDefaultFramebufferRecord();
    record.framebuffer = 0;
    record.srgb = IsLinearColorSpace() && GetGraphicsCapsGLES().hasSRGBReadWrite;
    record.initialized = true;
    return &record;
}

EAGLContext* GetMainContextGLES()
{
    return s_MainContext;
}
bool DisplayHasWindowGLES()
{
    return s_OnWindowSystem && MainSurface() != nullptr && MainSurface()->window != nullptr;
}
EAGLContext* GetCurrentContextGLES()
{
    return EAGLContext::GetCurrentContext();
}

bool GetMainDisplayFrameGLES(std::vector<uint8_t>& rgba, int& width, int& height)
{
    const OrvixDisplaySurfaceGLES* main = MainSurface();
    if (main == nullptr || main->layer == nullptr || main->layer->GetLastFrame().empty())
        return false;
    rgba = main->layer->GetLastFrame();
    width = main->layer->GetLastFrameWidth();
    height = main->layer->GetLastFrameHeight();
    return true;
}
