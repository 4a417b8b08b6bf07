// EAGLContext over EGL_PLATFORM_SURFACELESS_MESA with a pbuffer surface.
#include "StandIns/EAGL/EAGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <mutex>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
thread_local EAGLContext* t_Current = nullptr;
std::string s_LastError;

EGLDisplay Display()
{
    static EGLDisplay s_Display = EGL_NO_DISPLAY;
    static std::once_flag s_Once;
    std::call_once(s_Once,
                   []
                   {
                       auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                           eglGetProcAddress("eglGetPlatformDisplayEXT"));
                       if (getPlatformDisplay == nullptr)
                           return;
                       EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                       EGLint major = 0, minor = 0;
                       if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor))
                           s_Display = display;
                   });
    return s_Display;
}

EAGLContext* Fail(const char* reason)
{
    s_LastError = reason;
    ErrorString((std::string("EAGLContext: ") + reason).c_str());
    return nullptr;
}
} // namespace

const char* EAGLContext::GetLastError()
{
    return s_LastError.c_str();
}

EAGLContext* EAGLContext::Create(RenderingAPI api, EAGLContext* shareWith, int width, int height)
{
    s_LastError.clear();
    const EGLDisplay display = Display();
    if (display == EGL_NO_DISPLAY)
        return Fail("no EGL display on the surfaceless platform");
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return Fail("EGL cannot bind the OpenGL ES API");
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
        api == kRenderingAPIOpenGLES3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
        EGL_STENCIL_SIZE, 8, EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
        return Fail("no EGL configuration with a pbuffer for this API");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, api == kRenderingAPIOpenGLES3 ? 3 : 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config,
                                          shareWith != nullptr ? static_cast<EGLContext>(shareWith->m_Context)
                                                               : EGL_NO_CONTEXT,
                                          contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return Fail("EGL could not create the context");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
    {
        eglDestroyContext(display, context);
        return Fail("EGL could not create the pbuffer");
    }
    EAGLContext* result = new EAGLContext();
    result->m_API = api;
    result->m_Context = context;
    result->m_Surface = surface;
    result->m_Width = width;
    result->m_Height = height;
    return result;
}

EAGLContext::~EAGLContext()
{
    const EGLDisplay display = Display();
    if (t_Current == this)
        SetCurrentContext(nullptr);
    eglDestroySurface(display, static_cast<EGLSurface>(m_Surface));
    eglDestroyContext(display, static_cast<EGLContext>(m_Context));
}

bool EAGLContext::SetCurrentContext(EAGLContext* context)
{
    const EGLDisplay display = Display();
    if (display == EGL_NO_DISPLAY)
        return context == nullptr;
    const bool made =
        context != nullptr
            ? eglMakeCurrent(display, static_cast<EGLSurface>(context->m_Surface),
                             static_cast<EGLSurface>(context->m_Surface), static_cast<EGLContext>(context->m_Context))
            : eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (made)
        t_Current = context;
    return made;
}

EAGLContext* EAGLContext::GetCurrentContext()
{
    return t_Current;
}
