// The layer's window surface belongs to the shared EGL display, so the context kit frees it.
#include "StandIns/EAGL/EAGLLayer.h"

#include "StandIns/EAGL/EAGLContext.h"

EAGLLayer::~EAGLLayer()
{
    EAGLContext::ReleaseWindowSurface(*this);
}

void EAGLLayer::SetPlatformWindow(void* window)
{
    if (window == m_PlatformWindow)
        return;
    EAGLContext::ReleaseWindowSurface(*this);
    m_PlatformWindow = window;
    m_WindowSurfaceFailed = false;
    m_ShownInWindow = false;
}
