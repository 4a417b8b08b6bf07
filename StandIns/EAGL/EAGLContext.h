#pragma once
// An OpenGL ES rendering context as the platform's context kit offers it, made
// over EGL without a window: the default framebuffer (name 0) is a pbuffer.
#include <cstdint>

class EAGLContext
{
public:
    enum RenderingAPI
    {
        kRenderingAPIOpenGLES2 = 2,
        kRenderingAPIOpenGLES3 = 3,
    };

    // Null (with an error logged) when EGL offers no such context on this machine.
    static EAGLContext* Create(RenderingAPI api, EAGLContext* shareWith = nullptr, int width = 64, int height = 64);
    ~EAGLContext();
    EAGLContext(const EAGLContext&) = delete;
    EAGLContext& operator=(const EAGLContext&) = delete;

    // Per thread, as on the platform. Null releases the thread's context.
    static bool SetCurrentContext(EAGLContext* context);
    static EAGLContext* GetCurrentContext();

    RenderingAPI GetAPI() const { return m_API; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // Why the last Create failed (empty after a success).
    static const char* GetLastError();

private:
    EAGLContext() = default;

    RenderingAPI m_API = kRenderingAPIOpenGLES2;
    void* m_Context = nullptr;
    void* m_Surface = nullptr;
    int m_Width = 0;
    int m_Height = 0;
};
