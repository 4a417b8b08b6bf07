// A layer's window surface and the presents into it: either the context draws straight into the window
// surface (its framebuffer 0) and a present swaps it, or the drawable is blitted into the window
// surface's framebuffer 0 and swapped, with the context's own surface current again afterwards.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "StandIns/EAGL/EAGLContext.h"
#include "StandIns/EAGL/EAGLLayer.h"

namespace
{
void FailWindow(bool& failed, const char* what)
{
    if (!failed)
    {
        char message[256];
        snprintf(message, sizeof(message), "EAGLLayer: %s (EGL error 0x%x); frames are kept in memory only", what,
                 unsigned(eglGetError()));
        ErrorString(message);
    }
    failed = true;
}

// The blit into framebuffer 0 and the separate read binding need OpenGL ES 3 entry points; Mesa
// answers an ES 2 request with a newer context, but another driver may not.
bool HasES3Entries()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    return version != nullptr && sscanf(version, "OpenGL ES %d.%d", &major, &minor) == 2 && major >= 3;
}
} // namespace

bool EAGLContext::EnsureWindowSurface(EAGLLayer& layer)
{
    if (layer.m_WindowSurface != nullptr)
        return true;
    if (layer.m_PlatformWindow == nullptr || layer.m_WindowSurfaceFailed)
        return false;
    const EGLDisplay display = SharedDisplay();
    auto createWindowSurface = reinterpret_cast<PFNEGLCREATEPLATFORMWINDOWSURFACEEXTPROC>(
        eglGetProcAddress("eglCreatePlatformWindowSurfaceEXT"));
    if (display == EGL_NO_DISPLAY || !IsOnWindowSystem() || createWindowSurface == nullptr)
    {
        FailWindow(layer.m_WindowSurfaceFailed, "the EGL display is not the window's");
        return false;
    }
    // The window's visual decides which configuration fits: each candidate is tried in EGL's order.
    EGLConfig candidates[64];
    EGLint count = 0;
    if (m_Config != nullptr)
    {
        candidates[0] = static_cast<EGLConfig>(m_Config);
        count = 1;
    }
    else
    {
        // With depth and stencil first when a context drawing into the window wants them there, as
        // the pbuffer has them; else EGL's order, which puts the smallest depth buffer first.
        EGLint attributes[] = {
            EGL_SURFACE_TYPE,
            EGL_WINDOW_BIT,
            EGL_RENDERABLE_TYPE,
            m_API == kRenderingAPIOpenGLES3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT,
            EGL_RED_SIZE,
            8,
            EGL_GREEN_SIZE,
            8,
            EGL_BLUE_SIZE,
            8,
            EGL_DEPTH_SIZE,
            24,
            EGL_STENCIL_SIZE,
            8,
            EGL_NONE,
        };
        if (!layer.windowDepthAndStencil || !eglChooseConfig(display, attributes, candidates, 32, &count))
            count = 0;
        attributes[10] = EGL_NONE;
        EGLint more = 0;
        if (eglChooseConfig(display, attributes, candidates + count, 64 - count, &more))
            count += more;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    EGLint depthBits = 0;
    for (EGLint i = 0; i < count && surface == EGL_NO_SURFACE; ++i)
        if ((surface = createWindowSurface(display, candidates[i], layer.m_PlatformWindow, nullptr)) != EGL_NO_SURFACE)
            eglGetConfigAttrib(display, candidates[i], EGL_DEPTH_SIZE, &depthBits);
    if (surface == EGL_NO_SURFACE)
    {
        FailWindow(layer.m_WindowSurfaceFailed, "no EGL window surface could be made on the layer's window");
        return false;
    }
    layer.m_WindowSurface = surface;
    layer.m_WindowSurfaceHasDepth = depthBits > 0;
    CountDisplayUser(1);
    return true;
}

void EAGLContext::ReleaseWindowSurface(EAGLLayer& layer)
{
    if (layer.m_WindowSurface == nullptr)
        return;
    if (layer.m_DrawingContext != nullptr)
        layer.m_DrawingContext->DrawIntoWindow(nullptr);
    // Current nowhere now (unless on another thread, where EGL frees it once it is released there).
    eglDestroySurface(SharedDisplay(), static_cast<EGLSurface>(layer.m_WindowSurface));
    layer.m_WindowSurface = nullptr;
    layer.m_ShownInWindow = false;
    CountDisplayUser(-1);
}

bool EAGLContext::ShowInWindow(EAGLLayer& layer, int width, int height)
{
    if (!HasES3Entries())
    {
        FailWindow(layer.m_WindowSurfaceFailed, "the context cannot blit into the window");
        return false;
    }
    const EGLDisplay display = SharedDisplay();
    const EGLSurface window = static_cast<EGLSurface>(layer.m_WindowSurface);
    const EGLContext context = static_cast<EGLContext>(m_Context);
    if (!eglMakeCurrent(display, window, window, context))
    {
        FailWindow(layer.m_WindowSurfaceFailed, "the window surface cannot be made current");
        const EGLSurface own = static_cast<EGLSurface>(CurrentSurface());
        eglMakeCurrent(display, own, own, context);
        return false;
    }
    EGLint windowWidth = 0, windowHeight = 0;
    eglQuerySurface(display, window, EGL_WIDTH, &windowWidth);
    eglQuerySurface(display, window, EGL_HEIGHT, &windowHeight);
    GLint previousDraw = 0, previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = windowWidth == width && windowHeight == height;
    glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    // What the window shows, read before the swap leaves the back buffer undefined.
    if (layer.keepsLastFrame)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        KeepFrame(layer, windowWidth, windowHeight);
    }
    const bool swapped = eglSwapBuffers(display, window) == EGL_TRUE;
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    const EGLSurface own = static_cast<EGLSurface>(CurrentSurface());
    eglMakeCurrent(display, own, own, context);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previousDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    if (!swapped)
        FailWindow(layer.m_WindowSurfaceFailed, "the window surface could not be swapped");
    return swapped;
}

void* EAGLContext::CurrentSurface() const
{
    return m_WindowLayer != nullptr ? m_WindowLayer->m_WindowSurface : m_Surface;
}

bool EAGLContext::DrawIntoWindow(EAGLLayer* layer)
{
    if (layer == m_WindowLayer)
        return true;
    const EGLDisplay display = SharedDisplay();
    const EGLContext context = static_cast<EGLContext>(m_Context);
    if (layer != nullptr)
    {
        if (GetCurrentContext() != this)
        {
            ErrorString("EAGLContext: drawing into a window needs the context current");
            return false;
        }
        // Another context's window stays that context's; the window's size must be the drawable's,
        // which framebuffer 0 then stands for.
        if (layer->m_DrawingContext != nullptr)
            return false;
        if (layer->m_WindowSurface != nullptr && layer->m_WindowSurfaceHasDepth != layer->windowDepthAndStencil)
            ReleaseWindowSurface(*layer);
        if (!EnsureWindowSurface(*layer))
            return false;
        const EGLSurface window = static_cast<EGLSurface>(layer->m_WindowSurface);
        EGLint width = 0, height = 0;
        eglQuerySurface(display, window, EGL_WIDTH, &width);
        eglQuerySurface(display, window, EGL_HEIGHT, &height);
        if (width != layer->GetWidth() || height != layer->GetHeight() ||
            !eglMakeCurrent(display, window, window, context))
            return false;
    }
    if (m_WindowLayer != nullptr)
        m_WindowLayer->m_DrawingContext = nullptr;
    m_WindowLayer = layer;
    if (layer != nullptr)
    {
        layer->m_DrawingContext = this;
        return true;
    }
    // Leaving the window needs no current context: a thread holding this one current elsewhere gets
    // the pbuffer at its next make-current.
    if (GetCurrentContext() == this)
    {
        const EGLSurface own = static_cast<EGLSurface>(m_Surface);
        eglMakeCurrent(display, own, own, context);
    }
    return true;
}

bool EAGLContext::PresentWindow()
{
    EAGLLayer* layer = m_WindowLayer;
    if (layer == nullptr || GetCurrentContext() != this)
        return false;
    const EGLDisplay display = SharedDisplay();
    const EGLSurface window = static_cast<EGLSurface>(layer->m_WindowSurface);
    if (layer->keepsLastFrame)
    {
        // What the window shows, read before the swap leaves the back buffer undefined.
        EGLint width = 0, height = 0;
        eglQuerySurface(display, window, EGL_WIDTH, &width);
        eglQuerySurface(display, window, EGL_HEIGHT, &height);
        const bool es3 = HasES3Entries();
        const GLenum binding = es3 ? GL_READ_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING;
        const GLenum target = es3 ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
        GLint previousRead = 0;
        glGetIntegerv(binding, &previousRead);
        glBindFramebuffer(target, 0);
        KeepFrame(*layer, width, height);
        glBindFramebuffer(target, GLuint(previousRead));
    }
    layer->m_ShownInWindow = eglSwapBuffers(display, window) == EGL_TRUE;
    if (!layer->m_ShownInWindow)
        FailWindow(layer->m_WindowSurfaceFailed, "the window surface could not be swapped");
    ++layer->m_PresentedFrames;
    return true;
}
