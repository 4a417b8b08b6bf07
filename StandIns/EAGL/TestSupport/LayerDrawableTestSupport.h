#pragma once
// For tests: a layer's drawable made on the current context and bound as the colour of a new
// framebuffer, cleared to a colour; the storage is detached and both objects freed at the end.
#include <GLES3/gl3.h>

#include "StandIns/EAGL/EAGLContext.h"

class ClearedLayerDrawable
{
public:
    ClearedLayerDrawable(EAGLContext& context, EAGLLayer& layer, float r, float g, float b) : m_Context(context)
    {
        glGenRenderbuffers(1, &m_Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        m_Attached = context.RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~ClearedLayerDrawable()
    {
        glDeleteFramebuffers(1, &m_Framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        m_Context.RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
        glDeleteRenderbuffers(1, &m_Renderbuffer);
    }
    ClearedLayerDrawable(const ClearedLayerDrawable&) = delete;
    ClearedLayerDrawable& operator=(const ClearedLayerDrawable&) = delete;

    bool Attached() const { return m_Attached; }
    GLuint Framebuffer() const { return m_Framebuffer; }
    // Shows the drawable (its renderbuffer bound, as presenting needs).
    bool Present()
    {
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        return m_Context.PresentRenderbuffer(GL_RENDERBUFFER);
    }

private:
    EAGLContext& m_Context;
    GLuint m_Renderbuffer = 0, m_Framebuffer = 0;
    bool m_Attached = false;
};
