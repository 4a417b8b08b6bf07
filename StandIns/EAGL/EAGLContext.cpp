// EAGLContext over one shared EGL display (the window system's, else Mesa's surfaceless platform)
// with a pbuffer surface.
#include "StandIns/EAGL/EAGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstring>
#include <mutex>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "StandIns/EAGL/EAGLLayer.h"

namespace
{
// EGL keeps a current context per thread, and this pointer follows it: SetCurrentContext changes
// it after a successful make-current.
thread_local EAGLContext* t_Current = nullptr;
std::string s_LastError;

// The one EGL display every context and layer shares: the window system's when the shell named one,
// else Mesa's surfaceless platform.
struct EAGLSharedDisplayState
{
    // Guards the fields below. It is not recursive, so code holding it must not call Display,
    // OnWindowSystem or CountDisplayUser, which lock it themselves.
    std::mutex mutex;
    uint32_t platform = EGL_PLATFORM_SURFACELESS_MESA;
    void* nativeDisplay = EGL_DEFAULT_DISPLAY;
    EGLDisplay display = EGL_NO_DISPLAY;
    // Set before the first attempt, so a failed one is remembered too: Display then returns
    // EGL_NO_DISPLAY without trying again until UseWindowSystem switches to another platform or
    // native display.
    bool tried = false;
    int liveObjects = 0; // contexts and window surfaces on the display
};
EAGLSharedDisplayState s_Shared;

EGLDisplay Display()
{
    std::lock_guard<std::mutex> lock(s_Shared.mutex);
    if (!s_Shared.tried)
    {
        s_Shared.tried = true;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return EGL_NO_DISPLAY;
        EGLDisplay display = getPlatformDisplay(s_Shared.platform, s_Shared.nativeDisplay, nullptr);
        EGLint major = 0, minor = 0;
        // The handle is stored after eglInitialize succeeds, so callers never receive an
        // uninitialised display.
        if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor))
            s_Shared.display = display;
    }
    return s_Shared.display;
}

bool OnWindowSystem()
{
    std::lock_guard<std::mutex> lock(s_Shared.mutex);
    return s_Shared.platform != EGL_PLATFORM_SURFACELESS_MESA;
}

// Returns null so that Create can record the reason, log it and leave in one statement.
EAGLContext* Fail(const char* reason)
{
    s_LastError = reason;
    ErrorString((std::string("EAGLContext: ") + reason).c_str());
    return nullptr;
}
} // namespace

bool EAGLContext::UseWindowSystem(uint32_t eglPlatform, void* nativeDisplay)
{
    // Replaces 0 with the default pair before the comparison below, so asking for the surfaceless
    // platform while already on it counts as no change.
    if (eglPlatform == 0)
    {
        eglPlatform = EGL_PLATFORM_SURFACELESS_MESA;
        nativeDisplay = EGL_DEFAULT_DISPLAY;
    }
    std::lock_guard<std::mutex> lock(s_Shared.mutex);
    // Succeeds even while contexts exist, because the display stays as it is.
    if (s_Shared.platform == eglPlatform && s_Shared.nativeDisplay == nativeDisplay)
        return true;
    // Live contexts and surfaces hold handles that belong to the current display and would not
    // survive its termination.
    if (s_Shared.liveObjects != 0)
    {
        ErrorString("EAGLContext: the window system cannot change while contexts or window surfaces exist");
        return false;
    }
    // The old display's connection may close once it is switched away from: let nothing refer to it.
    if (s_Shared.display != EGL_NO_DISPLAY)
    {
        eglMakeCurrent(s_Shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglTerminate(s_Shared.display);
    }
    // The new pair is only recorded here; the next call to Display opens it, so true does not mean
    // that the platform has a working display.
    s_Shared.platform = eglPlatform;
    s_Shared.nativeDisplay = nativeDisplay;
    s_Shared.display = EGL_NO_DISPLAY;
    s_Shared.tried = false;
    return true;
}

void EAGLContext::CountDisplayUser(int delta)
{
    std::lock_guard<std::mutex> lock(s_Shared.mutex);
    s_Shared.liveObjects += delta;
}

bool EAGLContext::IsOnWindowSystem()
{
    return OnWindowSystem();
}

bool EAGLContext::SharesWindowSystem(uint32_t eglPlatform, void* nativeDisplay)
{
    std::lock_guard<std::mutex> lock(s_Shared.mutex);
    return s_Shared.platform != EGL_PLATFORM_SURFACELESS_MESA && s_Shared.platform == eglPlatform &&
           s_Shared.nativeDisplay == nativeDisplay;
}

void* EAGLContext::SharedDisplay()
{
    return Display();
}

const char* EAGLContext::GetLastError()
{
    // The pointer refers to the stored string itself, so it holds until the next Create clears or
    // replaces the text.
    return s_LastError.c_str();
}

EAGLContext* EAGLContext::Create(RenderingAPI api, EAGLContext* shareWith, int width, int height)
{
    s_LastError.clear();
    const EGLDisplay display = Display();
    if (display == EGL_NO_DISPLAY)
        return Fail(OnWindowSystem() ? "no EGL display on the window system"
                                     : "no EGL display on the surfaceless platform");
    // The bound API is per-thread EGL state that eglCreateContext depends on, so it is set on the
    // calling thread at each Create.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return Fail("EGL cannot bind the OpenGL ES API");
    // On a window system the same context later draws into a layer's window surface, whose
    // configuration follows the window's visual: the context is made without one where EGL allows.
    const bool windowed = OnWindowSystem();
    // Without the extension the context is tied to one configuration, which must then suit both
    // the pbuffer and a later window surface; hence both surface bits below.
    const bool noConfigContext =
        windowed && strstr(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context") != nullptr;
    // Entry 1, the value of EGL_SURFACE_TYPE, is overwritten by the retry below, so the surface
    // type has to stay the first pair.
    EGLint configAttributes[] = {
        EGL_SURFACE_TYPE,
        windowed && !noConfigContext ? EGL_PBUFFER_BIT | EGL_WINDOW_BIT : EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE,
        api == kRenderingAPIOpenGLES3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE,
        8,
        EGL_GREEN_SIZE,
        8,
        EGL_BLUE_SIZE,
        8,
        EGL_ALPHA_SIZE,
        8,
        EGL_DEPTH_SIZE,
        24,
        EGL_STENCIL_SIZE,
        8,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Wayland's EGL has no pbuffers: there the context has no surface of its own and is made current
    // without one (its framebuffer 0 is then incomplete; the engine draws into its displays' buffers).
    bool withoutPbuffer = false;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
    {
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        withoutPbuffer = windowed && extensions != nullptr && strstr(extensions, "EGL_KHR_surfaceless_context") != nullptr;
        // Second attempt for a display without pbuffer configurations: it asks for window support
        // alone, and is used only if a context can be current with no surface.
        configAttributes[1] = EGL_WINDOW_BIT;
        if (!withoutPbuffer || !eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
            return Fail("no EGL configuration with a pbuffer for this API");
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, api == kRenderingAPIOpenGLES3 ? 3 : 2, EGL_NONE};
    EGLContext context = eglCreateContext(
        display, noConfigContext ? EGL_NO_CONFIG_KHR : config,
        shareWith != nullptr ? static_cast<EGLContext>(shareWith->m_Context) : EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return Fail("EGL could not create the context");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = withoutPbuffer ? EGL_NO_SURFACE : eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE && !withoutPbuffer)
    {
        // The context already exists at this point and nothing else owns it yet, so it is
        // destroyed before the failure is reported.
        eglDestroyContext(display, context);
        return Fail("EGL could not create the pbuffer");
    }
    // Counted once context and surface are both settled, so no failed Create leaves a count behind
    // that would block UseWindowSystem.
    CountDisplayUser(1);
    EAGLContext* result = new EAGLContext();
    result->m_API = api;
    result->m_Context = context;
    result->m_Surface = surface;
    // Null lets EnsureWindowSurface search for a configuration that fits the window; otherwise it
    // must use this one.
    result->m_Config = noConfigContext ? nullptr : config;
    result->m_Width = width;
    result->m_Height = height;
    return result;
}

EAGLContext::~EAGLContext()
{
    const EGLDisplay display = Display();
    // Clears the layer's link back, or releasing its window surface later would call
    // DrawIntoWindow on a destroyed context. The surface itself stays with the layer.
    if (m_WindowLayer != nullptr)
        m_WindowLayer->m_DrawingContext = nullptr;
    m_WindowLayer = nullptr;
    if (t_Current == this)
        SetCurrentContext(nullptr);
    if (m_Surface != EGL_NO_SURFACE)
        eglDestroySurface(display, static_cast<EGLSurface>(m_Surface));
    eglDestroyContext(display, static_cast<EGLContext>(m_Context));
    // Comes after the EGL calls, because once the count reaches zero UseWindowSystem may terminate
    // the display they use.
    CountDisplayUser(-1);
}

bool EAGLContext::SetCurrentContext(EAGLContext* context)
{
    const EGLDisplay display = Display();
    // With no display there is nothing to release, so null succeeds and a real context fails.
    if (display == EGL_NO_DISPLAY)
        return context == nullptr;
    // A context that draws into a layer's window gets that window surface back here, not its
    // pbuffer.
    const EGLSurface surface = context != nullptr ? static_cast<EGLSurface>(context->CurrentSurface()) : EGL_NO_SURFACE;
    const bool made = context != nullptr
                          ? eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(context->m_Context))
                          : eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (made)
        t_Current = context;
    return made;
}

EAGLContext* EAGLContext::GetCurrentContext()
{
    return t_Current;
}
