#pragma once
// What upload and download handlers share: a reference count (a request, a script's wrapper and
// native clients hold them together), the managed wrapper's handle, and a content type.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

class WebHandlerBase
{
public:
    virtual ~WebHandlerBase();
    WebHandlerBase(const WebHandlerBase&) = delete;
    WebHandlerBase& operator=(const WebHandlerBase&) = delete;

    virtual void OnWrapperDetached() {}
    virtual void OnWrapperAttached() {}

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The release that reaches 0 destroys the handler (made with EngineNew under WebRequest).
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // A strong handle on the wrapper; null detaches it.
    void SetScriptingWrapper(KestromObject* wrapper);
    KestromObject* GetScriptingWrapper() const { return m_Wrapper.Resolve(); }
    bool HasScriptingWrapper() const { return m_Wrapper.HasHandle(); }

    const core::string& GetContentType() const { return m_ContentType; }
    void SetContentType(const char* type) { m_ContentType.assign(type); }

protected:
    WebHandlerBase();

private:
    std::atomic<int32_t> m_RefCount;
    ScriptingGCHandle m_Wrapper;
    core::string m_ContentType;
};
