#pragma once
// The GLES device's record of every native context it drew in: the master
// under key 1, others under their handle, each with its own framebuffers.
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

class DeviceStateGLES;

struct ContextRecordGLES
{
    uintptr_t key;
    GLContextHandle context;
    GLContextObject vertexArray;
    std::unique_ptr<FramebufferManagerGLES> framebuffers;
};

class ContextTableGLES
{
public:
    static constexpr uintptr_t kMasterKey = 1;

    // The record under key, made on first use for the wrapper's current context.
    ContextRecordGLES& Acquire(uintptr_t key, GLWrapperGLES& gl, DeviceStateGLES& state);
    ContextRecordGLES* Find(uintptr_t key);
    ContextRecordGLES* GetActive() { return m_Active; }
    void SetActive(ContextRecordGLES& record) { m_Active = &record; }
    // Null until a context was made active.
    FramebufferManagerGLES* GetCurrentManager() { return m_Active ? m_Active->framebuffers.get() : nullptr; }
    size_t GetCount() const { return m_Records.size(); }
    template <typename F> void ForEach(F&& visit)
    {
        for (const std::unique_ptr<ContextRecordGLES>& record : m_Records)
            visit(*record);
    }

private:
    std::vector<std::unique_ptr<ContextRecordGLES>> m_Records;
    ContextRecordGLES* m_Active = nullptr;
};
