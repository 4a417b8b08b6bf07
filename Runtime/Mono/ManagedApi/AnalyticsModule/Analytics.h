#pragma once
// The connect module's image "OrvixEngine.OrvixConnectModule.dll": custom analytics events
// (OrvixEngine.Analytics.Analytics, its handler and the event data typed value by value into a
// native record), and the two notifications the engine's connect service calls by name: the
// analytics session's state change and the remote settings' update.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromDecimal.h"
#include "StandIns/Kestrom/KestromDelegates.h"

static const char* const kConnectModuleImage = "OrvixEngine.OrvixConnectModule.dll";

// The managed classes' C++ namespace; the engine's own analytics code holds OrvixEngine::Analytics.
namespace OrvixEngine::AnalyticsApi
{
KestromImage* ConnectModuleImage();

enum class AnalyticsResult : int32_t
{
    Ok = 0,
    NotInitialized = 1,
    AnalyticsDisabled = 2,
    TooManyItems = 3,
    SizeLimitReached = 4,
    TooManyRequests = 5,
};
KestromClass* AnalyticsResultClass();

enum class AnalyticsSessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};
KestromClass* AnalyticsSessionStateClass();
} // namespace OrvixEngine::AnalyticsApi

template <> struct ManagedTypeOf<OrvixEngine::AnalyticsApi::AnalyticsResult>
{
    static KestromClass* Class() { return OrvixEngine::AnalyticsApi::AnalyticsResultClass(); }
    static std::string Name() { return "OrvixEngine.Analytics.AnalyticsResult"; }
};
template <> struct ManagedTypeOf<OrvixEngine::AnalyticsApi::AnalyticsSessionState>
{
    static KestromClass* Class() { return OrvixEngine::AnalyticsApi::AnalyticsSessionStateClass(); }
    static std::string Name() { return "OrvixEngine.Analytics.AnalyticsSessionState"; }
};

namespace OrvixEngine::AnalyticsApi
{
struct CustomEventData : KestromObject
{
    void* m_Ptr;

    static KestromClass* ManagedClass();
    static CustomEventData* New(KestromString* name);
    void Dispose();
    static void Finalize(KestromObject* data);

    bool AddString(KestromString* key, KestromString* value);
    bool AddBool(KestromString* key, bool value);
    bool AddChar(KestromString* key, char16_t value);
    bool AddByte(KestromString* key, uint8_t value);
    bool AddSByte(KestromString* key, int8_t value);
    bool AddInt16(KestromString* key, int16_t value);
    bool AddUInt16(KestromString* key, uint16_t value);
    bool AddInt32(KestromString* key, int32_t value);
    bool AddUInt32(KestromString* key, uint32_t value);
    bool AddInt64(KestromString* key, int64_t value);
    bool AddUInt64(KestromString* key, uint64_t value);
    bool AddDouble(KestromString* key, double value);
    // A float goes through the decimal type, so 0.1f arrives as the double 0.1.
    bool Add(KestromString* key, float value);
    bool Add(KestromString* key, double value);
    bool Add(KestromString* key, KestromDecimal value);
    // Every entry typed by its value's exact class; any other reference type raises
    // ArgumentException (the entries before it stay). True when every entry was handled.
    bool Add(ManagedStringDictionary<KestromObject*>* eventData);
};

struct OrvixAnalyticsHandler : KestromObject
{
    void* m_Ptr;

    static KestromClass* ManagedClass();
    static OrvixAnalyticsHandler* New();
    AnalyticsResult SendCustomEventName(KestromString* customEventName);
    AnalyticsResult SendCustomEvent(CustomEventData* eventData);
    void Dispose();
    static void Finalize(KestromObject* handler);
};

struct Analytics
{
    static KestromClass* ManagedClass();
    // Made on first use and kept for the process.
    static OrvixAnalyticsHandler* GetAnalyticsHandler();
    // A null or empty name raises ArgumentException; without data the bare name is sent.
    static AnalyticsResult CustomEvent(KestromString* customEventName,
                                       ManagedStringDictionary<KestromObject*>* eventData = nullptr);
};

struct AnalyticsSessionInfo
{
    // (state, session ID, elapsed time, changed).
    struct SessionStateChanged : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };
    static KestromClass* ManagedClass();
    static void add_sessionStateChanged(SessionStateChanged* handler);
    static void remove_sessionStateChanged(SessionStateChanged* handler);
    // Called by the engine; nothing without subscribers.
    static void CallSessionStateChanged(AnalyticsSessionState state, int64_t sessionId, int64_t sessionElapsedTime,
                                        bool sessionChanged);
};
} // namespace OrvixEngine::AnalyticsApi

namespace OrvixEngine
{
struct RemoteSettings
{
    struct UpdatedEventHandler : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };
    static KestromClass* ManagedClass();
    static void add_Updated(UpdatedEventHandler* handler);
    static void remove_Updated(UpdatedEventHandler* handler);
    static void CallOnUpdate();
};
} // namespace OrvixEngine
