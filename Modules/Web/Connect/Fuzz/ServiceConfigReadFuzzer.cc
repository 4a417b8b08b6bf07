// The service's configuration document, as the connect client dispatches it: the "connect",
// "analytics" and "prefs" handlers read it from one table.
#include <cstddef>
#include <cstdint>

#include "Modules/Web/Connect/ConfigCallbacks.h"
#include "Modules/Web/Connect/OrvixAnalytics.h"
#include "Modules/Web/Connect/RemoteSettings.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// The update call would go to the main thread's job list, which nothing drains here.
void NoUpdate() {}

// The handlers of a running client: the connect value, the analytics limits and the remote settings.
struct Handlers
{
    OrvixEngine::Connect::ConfigCallbackTable* table;
    OrvixEngine::Connect::ConnectConfigHolder connect;
    OrvixEngine::Connect::RemoteSettingsStore prefs;
    OrvixEngine::Analytics::OrvixAnalytics* analytics;
};

void OnAnalytics(void* userData, const core::string& key, JSONReadTransfer& reader)
{
    static_cast<OrvixEngine::Analytics::OrvixAnalytics*>(userData)->OnAnalyticsConfig(key, reader);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OrvixEngine::Connect::RemoteSettingsStore::SetUpdateFunction(&NoUpdate);
    Handlers handlers;
    handlers.table = EngineNew<OrvixEngine::Connect::ConfigCallbackTable>(kMemCloudService);
    OrvixEngine::Connect::RegisterConnectConfigCallback(handlers.connect, *handlers.table);
    handlers.prefs.Register(handlers.table);
    handlers.analytics = EngineNew<OrvixEngine::Analytics::OrvixAnalytics>(kMemCloudService);
    handlers.table->Register("analytics", &OnAnalytics, handlers.analytics);

    handlers.table->Dispatch(core::string(reinterpret_cast<const char*>(data), size));
    // What was read stays within the rules: lists keep at most twenty entries, none of them 0.
    const OrvixEngine::Connect::ConfigValue& value = handlers.connect.value;
    if (value.appRunningTimeoutInSec.size() > 20 || value.session.dispatchRetryInSec.size() > 20)
        __builtin_trap();
    for (int32_t entry : value.appRunningTimeoutInSec)
        if (entry == 0)
            __builtin_trap();

    handlers.table->Unregister("analytics", &OnAnalytics, handlers.analytics);
    handlers.analytics->Release();
    handlers.prefs.Unregister(handlers.table);
    OrvixEngine::Connect::UnregisterConnectConfigCallback(handlers.connect, *handlers.table);
    handlers.table->Release();
    return 0;
}
