#pragma once
// OrvixEngine.iOS.LocalNotification and OrvixEngine.iOS.RemoteNotification: each owns one native
// notification through its first field, released by Destroy (explicit or at finalisation); a second
// Destroy does nothing. LocalNotification's class keeps the tick count of 2001-01-01 00:00:00 UTC,
// the reference date of the operating system's date values.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
namespace iOS
{
struct LocalNotification : KestromObject
{
    void* notificationWrapper;

    static KestromClass* ManagedClass();
    // The class's static: what its class initialiser computed.
    static int64_t ReferenceDateTicks();

    void Destroy();
    static void Finalize(KestromObject* notification);
};
static_assert(sizeof(LocalNotification) == 24, "the native notification follows the header");

struct RemoteNotification : KestromObject
{
    void* notificationWrapper;

    static KestromClass* ManagedClass();

    void Destroy();
    static void Finalize(KestromObject* notification);
};
static_assert(sizeof(RemoteNotification) == 24, "the native notification follows the header");
} // namespace iOS
} // namespace OrvixEngine
