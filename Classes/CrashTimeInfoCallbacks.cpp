// The graphics list carries no arguments: the renderer text comes from the device's capabilities.
#include "Classes/CrashTimeInfoCallbacks.h"

#include "Platforms/iPhone/CrashReport/CrashReporter.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

namespace
{
// Static construction of the registration object below ties adding and removing the two refreshers
// to the runtime's start and cleanup. The renderer text is read when the callback fires, not when
// it is registered.
void RefreshCrashGraphicsFromCaps()
{
    RefreshCrashGraphicsInfo(GetGraphicsCaps().rendererString.c_str());
}

// The lambdas only drop the user data pointer, which the two functions do not take.
RegisterRuntimeInitializeAndCleanup s_CrashTimeInfoCallbacks([](void*) { RegisterCrashTimeInfoCallbacks(); },
                                                             [](void*) { UnregisterCrashTimeInfoCallbacks(); });
} // namespace

void RegisterCrashTimeInfoCallbacks()
{
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    // Checking first keeps a repeated call from listing a refresher twice.
    if (!registry.graphicsDeviceCreated.IsRegistered(&RefreshCrashGraphicsFromCaps))
        registry.graphicsDeviceCreated.Register(&RefreshCrashGraphicsFromCaps);
    if (!registry.analyticsSessionStateChanged.IsRegistered(&RefreshCrashSessionInfo))
        registry.analyticsSessionStateChanged.Register(&RefreshCrashSessionInfo);
}

void UnregisterCrashTimeInfoCallbacks()
{
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    // Entries are found by function address, so these must be the same functions that were
    // registered.
    registry.graphicsDeviceCreated.Unregister(&RefreshCrashGraphicsFromCaps);
    registry.analyticsSessionStateChanged.Unregister(&RefreshCrashSessionInfo);
}
