// The runtime's handles behind ScriptingGCHandle.
#include "Runtime/Mono/ScriptingGCHandleBackend.h"

#include "Runtime/Objects/Services/ScriptingGCHandle.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
class KestromGCHandleBackend : public ScriptingGCHandleBackend
{
public:
    int64_t NewHandle(KestromObject* object, bool weak) override
    {
        return weak ? RuntimeGCHandleNewWeak(object, false) : RuntimeGCHandleNew(object, true);
    }
    KestromObject* GetTarget(int64_t handle) override
    {
        return handle >= 0 && handle <= 0xFFFFFFFFll ? RuntimeGCHandleGetTarget(static_cast<uint32_t>(handle))
                                                     : nullptr;
    }
    void FreeHandle(int64_t handle) override
    {
        if (handle >= 0 && handle <= 0xFFFFFFFFll)
            RuntimeGCHandleFree(static_cast<uint32_t>(handle));
    }
};

KestromGCHandleBackend s_Backend;
} // namespace

void InstallScriptingGCHandleBackend()
{
    SetScriptingGCHandleBackend(&s_Backend);
}

void RemoveScriptingGCHandleBackend()
{
    if (GetScriptingGCHandleBackend() == &s_Backend)
        SetScriptingGCHandleBackend(nullptr);
}
