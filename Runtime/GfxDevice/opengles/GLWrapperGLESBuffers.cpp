// The wrapper's buffer operations: cached bindings per target and uniform
// binding point, creation, uploads, mapping, copies and deletion that unbinds
// the buffer everywhere first.
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

GLenum GLWrapperGLES::BindBuffer(GLuint name, GLBufferTarget target)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    // Drivers that track a buffer's first target keep it; others upload through one target.
    if (!caps.buffersKeepOwnTarget)
        target = static_cast<GLBufferTarget>(caps.uploadBufferTarget);
    const GLenum glTarget = GetGLBufferTargetEnum(target);
    if (target < 6)
    {
        if (m_Caching && m_Buffers[target] == name)
            return glTarget;
        m_Buffers[target] = name;
    }
    gl.glBindBuffer(glTarget, name);
    return glTarget;
}

void GLWrapperGLES::BindBufferTarget(GLuint name, GLBufferTarget target)
{
    if (target < 6)
    {
        if (m_Caching && m_Buffers[target] == name)
            return;
        m_Buffers[target] = name;
    }
    gl.glBindBuffer(GetGLBufferTargetEnum(target), name);
}

void GLWrapperGLES::BindUniformBuffer(int index, GLuint name)
{
    if (index < 0 || index >= 64 || (m_Caching && m_UniformBuffers[index] == name))
        return;
    m_UniformBuffers[index] = name;
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(index), name);
}

GLuint GLWrapperGLES::CreateBuffer(GLBufferTarget target, size_t size, const void* data, GLenum usage)
{
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    const GLenum glTarget = BindBuffer(name, target);
    gl.glBufferData(glTarget, GLsizeiptr(size), data, usage);
    return name;
}

void GLWrapperGLES::BufferData(GLuint name, GLBufferTarget target, size_t size, const void* data, GLenum usage)
{
    gl.glBufferData(BindBuffer(name, target), GLsizeiptr(size), data, usage);
}

void GLWrapperGLES::BufferSubData(GLuint name, GLBufferTarget target, size_t offset, size_t size, const void* data)
{
    gl.glBufferSubData(BindBuffer(name, target), GLintptr(offset), GLsizeiptr(size), data);
}

void* GLWrapperGLES::MapBuffer(GLuint name, GLBufferTarget target, size_t offset, size_t length, GLbitfield access)
{
    return gl.glMapBufferRange(BindBuffer(name, target), GLintptr(offset), GLsizeiptr(length), access);
}

void GLWrapperGLES::UnmapBuffer(GLuint name, GLBufferTarget target)
{
    gl.glUnmapBuffer(BindBuffer(name, target));
}

void GLWrapperGLES::FlushBuffer(GLuint name, GLBufferTarget target, size_t offset, size_t length)
{
    gl.glFlushMappedBufferRange(BindBuffer(name, target), GLintptr(offset), GLsizeiptr(length));
}

void GLWrapperGLES::CopyBufferSubData(GLuint source, GLuint destination, size_t sourceOffset,
                                      size_t destinationOffset, size_t size)
{
    BindBuffer(destination, kGLCopyWriteBuffer);
    BindBufferTarget(source, kGLCopyReadBuffer);
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(sourceOffset),
                           GLintptr(destinationOffset), GLsizeiptr(size));
}

void GLWrapperGLES::DeleteBuffer(GLuint& name)
{
    if (name == 0 || name == kInvalidGLName)
        return;
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    auto unbind = [this, name](GLBufferTarget target)
    {
        if (m_Buffers[target] != name)
            return;
        m_Buffers[target] = 0;
        gl.glBindBuffer(GetGLBufferTargetEnum(target), 0);
    };
    unbind(kGLArrayBuffer);
    unbind(kGLElementArrayBuffer);
    if (caps.hasCopyBuffer)
    {
        unbind(kGLCopyReadBuffer);
        unbind(kGLCopyWriteBuffer);
    }
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0)
        unbind(kGLDispatchIndirectBuffer);
    if (caps.hasDrawIndirect)
        unbind(kGLDrawIndirectBuffer);
    for (int i = 0; i < 64; ++i)
        if (m_UniformBuffers[i] == name)
        {
            m_UniformBuffers[i] = 0;
            gl.glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(i), 0);
        }
    gl.glDeleteBuffers(1, &name);
    name = kInvalidGLName;
}
