// Context records are looked up by key; their count stays in the single digits.
#include "Runtime/GfxDevice/opengles/ContextTableGLES.h"

ContextRecordGLES* ContextTableGLES::Find(uintptr_t key)
{
    for (const std::unique_ptr<ContextRecordGLES>& record : m_Records)
        if (record->key == key)
            return record.get();
    return nullptr;
}

ContextRecordGLES& ContextTableGLES::Acquire(uintptr_t key, GLWrapperGLES& gl, DeviceStateGLES& state)
{
    if (ContextRecordGLES* record = Find(key))
        return *record;
    // The vector holds pointers, so its growth never moves a record. References returned here and
    // the pointer kept by SetActive therefore stay valid when later contexts are added.
    auto record = std::make_unique<ContextRecordGLES>();
    record->key = key;
    // The caller must have made the native context for this key current beforehand, because the
    // key itself is not checked against it.
    record->context = gl.GetCurrentContext();
    record->vertexArray = kNoContextObject;
    record->framebuffers = std::make_unique<FramebufferManagerGLES>(gl, state);
    m_Records.push_back(std::move(record));
    return *m_Records.back();
}
