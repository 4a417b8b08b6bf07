// Context records are looked up by key; their count stays in the single digits.
#include "Runtime/GfxDevice/opengles/ContextTableGLES.h"

ContextRecordGLES* ContextTableGLES::Find(uintptr_t key)
{
    for (ContextRecordGLES& record : m_Records)
        if (record.key == key)
            return &record;
    return nullptr;
}

ContextRecordGLES& ContextTableGLES::Acquire(uintptr_t key, GLContextHandle context)
{
    if (ContextRecordGLES* record = Find(key))
        return *record;
    m_Records.push_back({key, context, kNoContextObject});
    return m_Records.back();
}
