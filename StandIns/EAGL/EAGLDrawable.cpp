// A layer's drawable as a plain renderbuffer of the context, and its presentation into the layer's
// window and kept frame.
#include <GLES3/gl3.h>

#include <cstddef>

#include "Runtime/Core/Log/LogMessage.h"
#include "StandIns/EAGL/EAGLContext.h"
#include "StandIns/EAGL/EAGLLayer.h"

namespace
{
// Asks the context current on this thread, and gives 0 when no renderbuffer is bound.
GLuint BoundRenderbuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    return GLuint(bound);
}
} // namespace

EAGLLayer* EAGLContext::LayerOfRenderbuffer(uint32_t renderbuffer) const
{
    // Zero marks a free slot in m_Drawables, so it is never looked up as a name.
    if (renderbuffer == 0)
        return nullptr;
    for (const Drawable& drawable : m_Drawables)
        if (drawable.renderbuffer == renderbuffer)
            return drawable.layer;
    return nullptr;
}

bool EAGLContext::RenderbufferStorageFromDrawable(uint32_t target, EAGLLayer* layer)
{
    const GLuint renderbuffer = BoundRenderbuffer();
    if (target != GL_RENDERBUFFER || renderbuffer == 0 || GetCurrentContext() != this)
    {
        ErrorString("EAGLContext: renderbufferStorage needs a bound renderbuffer on the current context");
        return false;
    }
    // Finds the renderbuffer's own slot, else the first free one. With names 5, 0, 7 and
    // renderbuffer 7, the free second slot is taken first and then replaced by the matching third.
    Drawable* slot = nullptr;
    for (Drawable& drawable : m_Drawables)
        if (drawable.renderbuffer == renderbuffer || (slot == nullptr && drawable.renderbuffer == 0))
            slot = &drawable;
    if (layer == nullptr)
    {
        // The search may have returned a merely free slot, so the name is checked before clearing.
        if (slot != nullptr && slot->renderbuffer == renderbuffer)
            *slot = Drawable();
        // Storage of no size frees what the layer had.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
        return true;
    }
    if (slot == nullptr)
    {
        ErrorString("EAGLContext: too many layers on one context");
        return false;
    }
    slot->renderbuffer = renderbuffer;
    slot->layer = layer;
    // The size is taken now; a later SetDrawableSize reaches the storage at the next call of this
    // method.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, layer->GetWidth(), layer->GetHeight());
    return glGetError() == GL_NO_ERROR;
}

// Reads whichever framebuffer is bound for reading, so callers bind the right one first.
void EAGLContext::KeepFrame(EAGLLayer& layer, int width, int height)
{
    layer.m_LastFrame.resize(size_t(width) * size_t(height) * 4);
    GLint previousPack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousPack);
    // Rows must be packed tightly to fit the buffer: at width 3 a row is 12 bytes, but a pack
    // alignment of 8 would pad it to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, layer.m_LastFrame.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousPack);
    layer.m_LastFrameWidth = width;
    layer.m_LastFrameHeight = height;
}

bool EAGLContext::PresentRenderbuffer(uint32_t target)
{
    const GLuint renderbuffer = BoundRenderbuffer();
    EAGLLayer* layer = target == GL_RENDERBUFFER ? LayerOfRenderbuffer(renderbuffer) : nullptr;
    if (layer == nullptr || GetCurrentContext() != this)
        return false;
    // Uses the storage's real size, since the layer's size may have changed after allocation.
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    if (m_ReadFramebuffer == 0)
        glGenFramebuffers(1, &m_ReadFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ReadFramebuffer);
    // Attached anew at each present, because one framebuffer serves all the layers of this
    // context.
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    layer->m_ShownInWindow = EnsureWindowSurface(*layer) && ShowInWindow(*layer, width, height);
    // ShowInWindow keeps the frame itself at the window's size, so this covers presents that did
    // not reach a window.
    if (!layer->m_ShownInWindow && layer->keepsLastFrame)
        KeepFrame(*layer, width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    // Counts the present even when the window could not show it, and the result is still true.
    ++layer->m_PresentedFrames;
    return true;
}
