// Shared lifetime and wrapper of the web handlers.
#include "Modules/Web/WebHandlerBase.h"

#include "Runtime/Core/Memory/MemoryManager.h"

// Starts the count at 1, which is the creator's own reference, and ties the wrapper handle's
// release to the handler's destruction.
WebHandlerBase::WebHandlerBase() : m_RefCount(1), m_ContentType(kMemWebRequest) {}

WebHandlerBase::~WebHandlerBase()
{
    m_Wrapper.ReleaseAndClear();
}

void WebHandlerBase::Release()
{
    // The acquire-release order makes other holders' earlier writes visible before destruction.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        EngineDelete(this, kMemWebRequest);
}

void WebHandlerBase::SetScriptingWrapper(KestromObject* wrapper)
{
    if (m_Wrapper.HasHandle())
    {
        OnWrapperDetached();
        m_Wrapper.ReleaseAndClear();
    }
    if (wrapper != nullptr)
    {
        m_Wrapper.AcquireStrong(wrapper);
        OnWrapperAttached();
    }
}
