// The notification classes' Destroy calls: the managed object's first field holds its native
// record; Destroy frees it and clears the field, and does nothing once the field is clear.
#include <atomic>

#include "Platforms/iPhone/Bindings/NotificationRecords.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace
{
// Frees the native record behind a managed notification and keeps one count for both kinds of
// record. Constructors raise the count and destructors lower it, so it follows every record
// however it is made or deleted. The counter is atomic, so updates from different threads are not
// lost.
std::atomic<int32_t> s_LiveRecords{0};

template <class Record> Record** RecordSlot(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return nullptr;
    return reinterpret_cast<Record**>(reinterpret_cast<char*>(self) + kKestromObjectHeaderSize);
}

// The caller must name the type the slot really holds: the field carries no type, and the delete
// runs the destructor of Record.
template <class Record> void DestroyRecord(ScriptingObjectPtr self)
{
    Record** slot = RecordSlot<Record>(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    // The field is cleared next, so a repeated Destroy stops at the check above and the count
    // drops once per record.
    delete *slot;
    *slot = nullptr;
}

void LocalNotification_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    DestroyRecord<LocalNotificationRecord>(self);
}

void RemoteNotification_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    DestroyRecord<RemoteNotificationRecord>(self);
}
} // namespace

LocalNotificationRecord::LocalNotificationRecord()
{
    ++s_LiveRecords;
}

LocalNotificationRecord::~LocalNotificationRecord()
{
    --s_LiveRecords;
}

RemoteNotificationRecord::RemoteNotificationRecord()
{
    ++s_LiveRecords;
}

RemoteNotificationRecord::~RemoteNotificationRecord()
{
    --s_LiveRecords;
}

int32_t LiveNotificationRecordCount()
{
    return s_LiveRecords.load();
}

void RegisterNotificationInternalCalls()
{
    RegisterInternalCall("OrvixEngine.iOS.LocalNotification::Destroy",
                         reinterpret_cast<const void*>(&LocalNotification_CUSTOM_Destroy));
    RegisterInternalCall("OrvixEngine.iOS.RemoteNotification::Destroy",
                         reinterpret_cast<const void*>(&RemoteNotification_CUSTOM_Destroy));
}
