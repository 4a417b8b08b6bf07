// GC handles over the installed scripting backend.
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Services/ServiceSlot.h"

static ServiceSlot<ScriptingGCHandleBackend> s_GCHandleBackendSlot;

ScriptingGCHandleBackend* GetScriptingGCHandleBackend()
{
    return s_GCHandleBackendSlot.Get();
}

ScriptingGCHandleBackend* SetScriptingGCHandleBackend(ScriptingGCHandleBackend* backend)
{
    return s_GCHandleBackendSlot.Set(backend);
}

void ScriptingGCHandle::Acquire(KestromObject* object, int32_t weakness)
{
    if (object == nullptr)
        return;
    ScriptingGCHandleBackend* backend = GetScriptingGCHandleBackend();
    if (backend == nullptr)
    {
        ErrorString("Cannot hold a managed object: no scripting runtime is set up.");
        return;
    }
    const bool weak = weakness == kGCHandleWeak;
    m_Handle = backend->NewHandle(object, weak);
    m_Weakness = weak ? kGCHandleWeak : kGCHandleStrong;
    m_CachedTarget = weak ? nullptr : object;
}

KestromObject* ScriptingGCHandle::Resolve() const
{
    if (m_Weakness == kGCHandleStrong)
        return m_CachedTarget;
    return ResolveHandle(m_Handle);
}

void ScriptingGCHandle::ReleaseAndClear()
{
    ScriptingGCHandleBackend* backend = GetScriptingGCHandleBackend();
    if (m_Handle != -1 && backend != nullptr)
        backend->FreeHandle(m_Handle);
    m_Handle = -1;
    m_Weakness = kGCHandleNone;
    m_CachedTarget = nullptr;
}

KestromObject* ScriptingGCHandle::ResolveHandle(int64_t handle)
{
    ScriptingGCHandleBackend* backend = GetScriptingGCHandleBackend();
    return handle != -1 && backend != nullptr ? backend->GetTarget(handle) : nullptr;
}
