// The notification classes' records, their Destroy calls into the platform bindings and the local
// notification's reference date.
#include "Runtime/Mono/ManagedApi/CoreModule/Notifications.h"

#include <chrono>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace iOS
{
namespace
{
// ECMA-335: public, sealed; the reference date is a private static.
const uint32_t kPublicSealed = 0x101;
const uint32_t kPrivateStatic = 0x11;
// The class library's ticks: 100 nanoseconds since 0001-01-01 00:00:00.
const int64_t kTicksPerDay = 864000000000;

const InstanceInternalCall<void(LocalNotification*)> s_DestroyLocal("OrvixEngine.iOS.LocalNotification::Destroy");
const InstanceInternalCall<void(RemoteNotification*)> s_DestroyRemote("OrvixEngine.iOS.RemoteNotification::Destroy");

KestromField* s_ReferenceDateTicks = nullptr;

// The ticks of a date at midnight, universal time.
int64_t TicksOf(std::chrono::year_month_day date)
{
    using namespace std::chrono;
    const sys_days epoch = year(1) / January / 1;
    return (sys_days(date) - epoch).count() * kTicksPerDay;
}
} // namespace

KestromClass* LocalNotification::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<LocalNotification> definition(CoreModuleImage(), "OrvixEngine.iOS", "LocalNotification",
                                                             nullptr, 0, kPublicSealed);
        definition.Field<&LocalNotification::notificationWrapper>("notificationWrapper", kKestromFieldPrivate)
            .Method<&LocalNotification::Destroy>("Destroy");
        KestromClass* klass = definition.Done();
        klass->finalizer = &LocalNotification::Finalize;
        // The class initialiser: the date 2001-01-01 00:00:00, kind universal.
        s_ReferenceDateTicks = AddManagedStaticField<int64_t>(klass, "m_ReferenceDateTicks", kPrivateStatic);
        using namespace std::chrono;
        ManagedStatic<int64_t>(s_ReferenceDateTicks) = TicksOf(year(2001) / January / 1);
        return klass;
    }();
    return s_Class;
}

int64_t LocalNotification::ReferenceDateTicks()
{
    ManagedClass();
    return ManagedStatic<int64_t>(s_ReferenceDateTicks);
}

void LocalNotification::Destroy()
{
    s_DestroyLocal(this);
}

// Destroy, then the base finaliser (which has nothing to do); a player without the platform
// bindings has made no native notification to release.
void LocalNotification::Finalize(KestromObject* object)
{
    auto* notification = static_cast<LocalNotification*>(object);
    if (notification->notificationWrapper != nullptr && s_DestroyLocal.Resolves())
        s_DestroyLocal(notification);
}

KestromClass* RemoteNotification::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<RemoteNotification> definition(CoreModuleImage(), "OrvixEngine.iOS",
                                                              "RemoteNotification", nullptr, 0, kPublicSealed);
        definition.Field<&RemoteNotification::notificationWrapper>("notificationWrapper", kKestromFieldPrivate)
            .Method<&RemoteNotification::Destroy>("Destroy");
        KestromClass* klass = definition.Done();
        klass->finalizer = &RemoteNotification::Finalize;
        return klass;
    }();
    return s_Class;
}

void RemoteNotification::Destroy()
{
    s_DestroyRemote(this);
}

void RemoteNotification::Finalize(KestromObject* object)
{
    auto* notification = static_cast<RemoteNotification*>(object);
    if (notification->notificationWrapper != nullptr && s_DestroyRemote.Resolves())
        s_DestroyRemote(notification);
}

namespace
{
const KestromImageRegistrar s_NotificationsRegistrar(
    []
    {
        LocalNotification::ManagedClass();
        RemoteNotification::ManagedClass();
    });
} // namespace
} // namespace iOS
} // namespace OrvixEngine
