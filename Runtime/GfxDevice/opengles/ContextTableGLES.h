#pragma once
// The GLES device's record of every native context it drew in: the master
// under key 1, others under their handle, each with its own vertex array.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

struct ContextRecordGLES
{
    uintptr_t key;
    GLContextHandle context;
    GLContextObject vertexArray;
};

class ContextTableGLES
{
public:
    static constexpr uintptr_t kMasterKey = 1;

    // The record under key, made on first use for the wrapper's current context.
    ContextRecordGLES& Acquire(uintptr_t key, GLContextHandle context);
    ContextRecordGLES* Find(uintptr_t key);
    ContextRecordGLES* GetActive() { return m_Active < m_Records.size() ? &m_Records[m_Active] : nullptr; }
    void SetActive(const ContextRecordGLES& record) { m_Active = size_t(&record - m_Records.data()); }
    size_t GetCount() const { return m_Records.size(); }

private:
    std::vector<ContextRecordGLES> m_Records;
    size_t m_Active = SIZE_MAX;
};
