// The managed analytics classes' internal calls. Calls on a destroyed or missing native object
// raise a null-reference exception; nothing native changes then.
#include "Modules/Web/Connect/AnalyticsInternalCalls.h"

#include "Modules/Web/Connect/OrvixAnalytics.h"
#include "Modules/Web/Connect/UserCustomEvent.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

using OrvixEngine::Analytics::OrvixAnalytics;
using OrvixEngine::Analytics::UserCustomEvent;

namespace
{
// Connects the managed analytics classes to native objects through a pointer kept inside each
// managed object. The create calls fill that field, the destroy calls empty it, and the calls in
// between read it to find their target. A managed event owns its native event alone, while
// analytics handlers share one counted object. A missing event raises an exception, but a missing
// analytics object gives a result code. Registration ties each function to its managed name.
void*& NativeField(ScriptingObjectPtr object)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kManagedWrapperNativePointerOffset);
}

// The field is a plain void pointer, so nothing checks T: callers must name exactly the type the
// create call stored. A null object and an empty field both give null.
template <typename T> T* NativeOf(ScriptingObjectPtr object)
{
    return object != nullptr ? static_cast<T*>(NativeField(object)) : nullptr;
}

// Counts on the raise not returning, since the line after it dereferences the pointer. An event
// that was never created raises with the same message as a destroyed one.
UserCustomEvent& EventOrRaise(ScriptingObjectPtr self)
{
    UserCustomEvent* event = NativeOf<UserCustomEvent>(self);
    if (event == nullptr)
        RaiseNullReferenceException("UserCustomEvent has already been destroyed");
    return *event;
}

// The event, raising before the key is converted.
template <typename Add> bool AddTo(ScriptingObjectPtr self, ScriptingStringPtr key, Add add)
{
    UserCustomEvent& event = EventOrRaise(self);
    // The converted key is a temporary that lives until add returns, so the callbacks may use it
    // only during the call.
    return add(event, ScriptingStringToUTF8(key));
}
} // namespace

void CustomEventData_InternalCreate(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (self == nullptr)
        return;
    // The field is overwritten without a look at its old value, so it must not hold an event yet.
    NativeField(self) = EngineNew<UserCustomEvent>(kMemCloudService, ScriptingStringToUTF8(name));
}

// May be called twice or on an object whose create never ran: the field is then null and nothing
// happens.
void CustomEventData_InternalDestroy(ScriptingObjectPtr self)
{
    UserCustomEvent* event = NativeOf<UserCustomEvent>(self);
    if (event == nullptr)
        return;
    EngineDelete(event, kMemCloudService);
    // Without this, a later add would reach the deleted event instead of raising, and a second
    // destroy would delete it again.
    NativeField(self) = nullptr;
}

bool CustomEventData_AddString(ScriptingObjectPtr self, ScriptingStringPtr key, ScriptingStringPtr value)
{
    return AddTo(self, key,
                 [&](UserCustomEvent& e, const core::string& k)
                 { return e.AddString(k, ScriptingStringToUTF8(value)); });
}

bool CustomEventData_AddBool(ScriptingObjectPtr self, ScriptingStringPtr key, bool value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddBool(k, value); });
}

// A character is stored as the number of its UTF-16 code unit: 'A' goes in as 65, not as text.
bool CustomEventData_AddChar(ScriptingObjectPtr self, ScriptingStringPtr key, char16_t value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddInt32(k, int32_t(value)); });
}

// Widening an unsigned byte keeps it positive: the bits 0xC8 go in as 200.
bool CustomEventData_AddByte(ScriptingObjectPtr self, ScriptingStringPtr key, uint8_t value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddInt32(k, int32_t(value)); });
}

// The same bits 0xC8 are -56 here, because the sign is kept when widening.
bool CustomEventData_AddSByte(ScriptingObjectPtr self, ScriptingStringPtr key, int8_t value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddInt32(k, int32_t(value)); });
}

bool CustomEventData_AddInt16(ScriptingObjectPtr self, ScriptingStringPtr key, int16_t value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddInt32(k, int32_t(value)); });
}

// The whole range, up to 65535, fits in a signed 32-bit value, so no unsigned variant is needed.
bool CustomEventData_AddUInt16(ScriptingObjectPtr self, ScriptingStringPtr key, uint16_t value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddInt32(k, int32_t(value)); });
}

bool CustomEventData_AddInt32(ScriptingObjectPtr self, ScriptingStringPtr key, int32_t value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddInt32(k, value); });
}

// Uses its own unsigned add: 4294967295 passed as a signed 32-bit value would become -1.
bool CustomEventData_AddUInt32(ScriptingObjectPtr self, ScriptingStringPtr key, uint32_t value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddUInt32(k, value); });
}

bool CustomEventData_AddInt64(ScriptingObjectPtr self, ScriptingStringPtr key, int64_t value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddInt64(k, value); });
}

// Values up to 9223372036854775807 arrive unchanged; larger ones turn negative, so
// 18446744073709551615 goes in as -1.
bool CustomEventData_AddUInt64(ScriptingObjectPtr self, ScriptingStringPtr key, uint64_t value)
{
    // The unsigned value's 64 bits are kept as they are.
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddInt64(k, int64_t(value)); });
}

bool CustomEventData_AddDouble(ScriptingObjectPtr self, ScriptingStringPtr key, double value)
{
    return AddTo(self, key, [&](UserCustomEvent& e, const core::string& k) { return e.AddDouble(k, value); });
}

void OrvixAnalyticsHandler_InternalCreate(ScriptingObjectPtr self)
{
    OrvixEngine::Analytics::OrvixAnalyticsManager* manager = OrvixEngine::Analytics::GetOrvixAnalyticsManager();
    // Without a manager the field is left alone; if it is still null, later sends answer
    // kAnalyticsResultNotInitialized.
    if (self == nullptr || manager == nullptr)
        return;
    OrvixAnalytics* analytics = manager->GetOrCreateAnalytics();
    // This reference belongs to the managed handler and is given back in InternalDestroy. Each
    // handler adds its own, so one being destroyed does not take the object from the others.
    analytics->AddRef();
    NativeField(self) = analytics;
}

void OrvixAnalyticsHandler_InternalDestroy(ScriptingObjectPtr self)
{
    OrvixAnalytics* analytics = NativeOf<OrvixAnalytics>(self);
    if (analytics == nullptr)
        return;
    // Released, not deleted, because other handlers may still hold the object. Clearing the field
    // afterwards keeps a second destroy from releasing twice.
    analytics->Release();
    NativeField(self) = nullptr;
}

int32_t OrvixAnalyticsHandler_SendCustomEventName(ScriptingObjectPtr self, ScriptingStringPtr customEventName)
{
    // The argument is checked before the native object, so a null name raises even on a handler
    // that was never set up.
    if (customEventName == nullptr)
        RaiseNullReferenceException("customEventName is null");
    OrvixAnalytics* analytics = NativeOf<OrvixAnalytics>(self);
    if (analytics == nullptr)
        return OrvixEngine::Analytics::kAnalyticsResultNotInitialized;
    return analytics->SendCustomEventName(ScriptingStringToUTF8(customEventName));
}

int32_t OrvixAnalyticsHandler_SendCustomEvent(ScriptingObjectPtr self, ScriptingObjectPtr eventData)
{
    UserCustomEvent* event = NativeOf<UserCustomEvent>(eventData);
    // Raises both for a null event object and for one whose native event is already destroyed, and
    // does so before the handler is checked.
    if (event == nullptr)
        RaiseNullReferenceException("UserCustomEvent is null");
    OrvixAnalytics* analytics = NativeOf<OrvixAnalytics>(self);
    if (analytics == nullptr)
        return OrvixEngine::Analytics::kAnalyticsResultNotInitialized;
    // Passed by reference; the managed object still owns the event and destroys it later.
    return analytics->SendCustomEvent(*event);
}

namespace OrvixEngine
{
namespace Analytics
{
void RegisterAnalyticsInternalCalls()
{
// Builds both halves of an entry from the same two words: CustomEventData and AddBool give
// "OrvixEngine.Analytics.CustomEventData::AddBool" and the address of CustomEventData_AddBool.
// Renaming a function here therefore also changes the managed name it is registered under.
#define ANALYTICS_CALL(managedClass, name)                                                                             \
    {                                                                                                                  \
        "OrvixEngine.Analytics." #managedClass "::" #name, reinterpret_cast<const void*>(&managedClass##_##name)       \
    }
    // A new internal call needs its own entry here, or it is not registered. Being static, the
    // table outlives this call.
    static const InternalCallEntry kCalls[] = {
        ANALYTICS_CALL(CustomEventData, InternalCreate),
        ANALYTICS_CALL(CustomEventData, InternalDestroy),
        ANALYTICS_CALL(CustomEventData, AddString),
        ANALYTICS_CALL(CustomEventData, AddBool),
        ANALYTICS_CALL(CustomEventData, AddChar),
        ANALYTICS_CALL(CustomEventData, AddByte),
        ANALYTICS_CALL(CustomEventData, AddSByte),
        ANALYTICS_CALL(CustomEventData, AddInt16),
        ANALYTICS_CALL(CustomEventData, AddUInt16),
        ANALYTICS_CALL(CustomEventData, AddInt32),
        ANALYTICS_CALL(CustomEventData, AddUInt32),
        ANALYTICS_CALL(CustomEventData, AddInt64),
        ANALYTICS_CALL(CustomEventData, AddUInt64),
        ANALYTICS_CALL(CustomEventData, AddDouble),
        ANALYTICS_CALL(OrvixAnalyticsHandler, InternalCreate),
        ANALYTICS_CALL(OrvixAnalyticsHandler, InternalDestroy),
        ANALYTICS_CALL(OrvixAnalyticsHandler, SendCustomEventName),
        ANALYTICS_CALL(OrvixAnalyticsHandler, SendCustomEvent),
    };
#undef ANALYTICS_CALL
    RegisterInternalCallTable(kCalls);
}
} // namespace Analytics
} // namespace OrvixEngine
