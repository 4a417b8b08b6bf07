// The wrapper's buffer operations: cached bindings per target and uniform
// binding point, creation, uploads, mapping, copies and deletion that unbinds
// the buffer everywhere first.
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

// Every upload, mapping and flush first binds its buffer by name through BindBuffer, then issues
// the GL call on the target that BindBuffer returns, which can differ from the one requested.
// Binds to an exact target go through BindBufferTarget, and indexed binding points through
// BindIndexed. All three record names in the wrapper's caches, so a repeated bind costs no GL call
// while caching is on. DeleteBuffer clears the name from those caches before the GL object goes.
GLenum GLWrapperGLES::BindBuffer(GLuint name, GLBufferTarget target)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    // Drivers that track a buffer's first target keep it; others upload through one target.
    if (!caps.buffersKeepOwnTarget)
        target = static_cast<GLBufferTarget>(caps.uploadBufferTarget);
    const GLenum glTarget = GetGLBufferTargetEnum(target);
    // Only the first six targets, element array to draw indirect, have a cache slot. Uniform and
    // later targets are bound every time; glBindBufferBase also moves their general binding, so a
    // name kept here could go stale.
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
        // Recorded even with caching off, so the slot is right when caching is turned on again.
        m_Buffers[target] = name;
    }
    gl.glBindBuffer(GetGLBufferTargetEnum(target), name);
}

bool GLWrapperGLES::BindIndexed(GLuint* cache, int count, GLenum target, int index, GLuint name)
{
    // False means no GL call was made, either because the index is out of range or because the
    // name is already there. With 64 uniform slots, index 64 is dropped and 63 is the last
    // accepted.
    if (index < 0 || index >= count || (m_Caching && cache[index] == name))
        return false;
    cache[index] = name;
    gl.glBindBufferBase(target, GLuint(index), name);
    return true;
}

void GLWrapperGLES::BindUniformBuffer(int index, GLuint name)
{
    BindIndexed(m_UniformBuffers, 64, GL_UNIFORM_BUFFER, index, name);
}

void GLWrapperGLES::BindTransformFeedbackBuffer(int index, GLuint name)
{
    BindIndexed(m_TransformFeedbackBuffers, 4, GL_TRANSFORM_FEEDBACK_BUFFER, index, name);
}

void GLWrapperGLES::BindShaderStorageBuffer(int index, GLuint name)
{
    BindIndexed(m_StorageBuffers, 24, GL_SHADER_STORAGE_BUFFER, index, name);
}

void GLWrapperGLES::BindAtomicCounterBuffer(int index, GLuint name)
{
    BindIndexed(m_AtomicBuffers, 8, GL_ATOMIC_COUNTER_BUFFER, index, name);
}

void GLWrapperGLES::ClearBuffer(GLuint name, GLBufferTarget target, size_t offset, size_t size)
{
    // The old contents of the range may be discarded because every byte is overwritten. If mapping
    // fails, nothing is cleared.
    if (void* data = MapBuffer(name, target, offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT))
    {
        std::memset(data, 0, size);
        UnmapBuffer(name, target);
    }
}

GLuint GLWrapperGLES::CreateBuffer(GLBufferTarget target, size_t size, const void* data, GLenum usage)
{
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    const GLenum glTarget = BindBuffer(name, target);
    // Null data allocates the storage but leaves its contents undefined.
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
    // The offset counts from the start of the mapped range, not of the buffer: after mapping at
    // 256, a flush at 16 begins at byte 272. GL requires the mapping to have been made with the
    // explicit flush bit.
    gl.glFlushMappedBufferRange(BindBuffer(name, target), GLintptr(offset), GLsizeiptr(length));
}

void GLWrapperGLES::CopyBufferSubData(GLuint source, GLuint destination, size_t sourceOffset,
                                      size_t destinationOffset, size_t size)
{
    BindBuffer(destination, kGLCopyWriteBuffer);
    // The exact bind avoids BindBuffer's redirection, which could put both buffers on one target,
    // the second displacing the first.
    BindBufferTarget(source, kGLCopyReadBuffer);
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(sourceOffset),
                           GLintptr(destinationOffset), GLsizeiptr(size));
}

void GLWrapperGLES::DeleteBuffer(GLuint& name)
{
    // Zero marks an empty cache slot, so letting it through would match every unused binding.
    if (name == 0 || name == kInvalidGLName)
        return;
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    auto unbind = [this, name](GLBufferTarget target)
    {
        if (m_Buffers[target] != name)
            return false;
        // GL may hand a deleted name out again. If the slot kept it, a later bind of the new
        // buffer would be skipped as already done.
        m_Buffers[target] = 0;
        gl.glBindBuffer(GetGLBufferTargetEnum(target), 0);
        return true;
    };
    unbind(kGLArrayBuffer);
    if (unbind(kGLElementArrayBuffer))
    {
        DeviceStateGLES* state = GetCurrentDeviceStateGLES();
        // The flag is raised only if the current device state draws through this wrapper.
        if (state != nullptr && state->UsesWrapper(this))
            state->vertexInputChanged = true;
    }
    if (caps.hasCopyBuffer)
    {
        unbind(kGLCopyReadBuffer);
        unbind(kGLCopyWriteBuffer);
    }
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0)
        unbind(kGLDispatchIndirectBuffer);
    if (caps.hasDrawIndirect)
        unbind(kGLDrawIndirectBuffer);
    const struct
    {
        GLuint* cache;
        int count;
        GLenum target;
    } indexed[] = {{m_UniformBuffers, 64, GL_UNIFORM_BUFFER},
                   {m_TransformFeedbackBuffers, 4, GL_TRANSFORM_FEEDBACK_BUFFER},
                   {m_StorageBuffers, 24, GL_SHADER_STORAGE_BUFFER},
                   {m_AtomicBuffers, 8, GL_ATOMIC_COUNTER_BUFFER}};
    for (const auto& binding : indexed)
        for (int i = 0; i < binding.count; ++i)
            if (binding.cache[i] == name)
            {
                binding.cache[i] = 0;
                gl.glBindBufferBase(binding.target, GLuint(i), 0);
            }
    gl.glDeleteBuffers(1, &name);
    // The caller's variable is overwritten, so a second delete through it returns at the first
    // check.
    name = kInvalidGLName;
}
