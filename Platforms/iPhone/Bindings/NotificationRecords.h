#pragma once
// The native notifications the managed LocalNotification and RemoteNotification own through their
// first field. This platform has no notification service, so nothing posts or delivers them: they
// are plain records, made by whoever hands a notification to scripts and released by the managed
// object's Destroy. The live count lets the owner (and tests) see that each is released once.
#include <cstdint>

struct LocalNotificationRecord
{
    LocalNotificationRecord();
    ~LocalNotificationRecord();
    LocalNotificationRecord(const LocalNotificationRecord&) = delete;
    LocalNotificationRecord& operator=(const LocalNotificationRecord&) = delete;
};

struct RemoteNotificationRecord
{
    RemoteNotificationRecord();
    ~RemoteNotificationRecord();
    RemoteNotificationRecord(const RemoteNotificationRecord&) = delete;
    RemoteNotificationRecord& operator=(const RemoteNotificationRecord&) = delete;
};

// Records made and not yet released, of both kinds together.
int32_t LiveNotificationRecordCount();

// The two Destroy calls (registered with the platform's other calls).
void RegisterNotificationInternalCalls();
