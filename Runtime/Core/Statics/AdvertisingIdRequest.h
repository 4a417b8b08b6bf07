#pragma once
// The process's advertising-identifier request: listeners ask for the device's
// advertising identifier and tracking setting and are told once the platform
// layer has refreshed them.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"

class IAdsIdListener
{
public:
    // Runs on the requesting thread, with the request's lock held.
    virtual void OnAdvertisingIdReceived(const core::string& advertisingId, bool trackingEnabled,
                                         const core::string& message) = 0;
    virtual ~IAdsIdListener() = default;
};

class AdvertisingIdRequest
{
public:
    AdvertisingIdRequest();
    ~AdvertisingIdRequest();

    AdvertisingIdRequest(const AdvertisingIdRequest&) = delete;
    AdvertisingIdRequest& operator=(const AdvertisingIdRequest&) = delete;

    // Refreshes the identifier through the platform layer, then notifies every
    // waiting listener once and forgets them. False (and no notification) only
    // when the listener cannot be queued.
    bool RequestAsync(IAdsIdListener* listener);

    const core::string& GetIdentifier() const { return m_Identifier; }
    bool IsTrackingEnabled() const { return m_TrackingEnabled; }
    const core::string& GetMessage() const { return m_Message; }

    // Written by the platform layer's refresh.
    void SetIdentifier(const char* identifier) { m_Identifier.assign(identifier); }
    void SetTrackingEnabled(bool enabled) { m_TrackingEnabled = enabled; }
    void SetMessage(const char* message) { m_Message.assign(message); }

private:
    struct ListenerNode
    {
        ListenerNode* previous;
        ListenerNode* next;
        IAdsIdListener* listener;
    };

    struct ListenerList
    {
        ListenerNode* first = nullptr;
        ListenerNode* last = nullptr;
        int32_t count = 0;
    };

    static void FreeList(ListenerList& list);

    core::string m_Identifier;
    bool m_TrackingEnabled;
    core::string m_Message;
    ListenerList m_Listeners;
    Mutex m_Mutex;
};

// The record of the process-wide holder; null before the engine's start-up
// created it and after shutdown.
AdvertisingIdRequest* GetAdvertisingIdRequest();

// The platform seam: sets the request's identifier (empty when advertising
// support is unavailable) and tracking flag. The default on this platform has
// no advertising support: empty identifier, tracking off.
typedef bool (*RefreshAdvertisingIdFunction)(AdvertisingIdRequest& request);
bool RefreshAdvertisingId(AdvertisingIdRequest& request);
// Null restores the default.
void SetRefreshAdvertisingIdFunction(RefreshAdvertisingIdFunction function);
