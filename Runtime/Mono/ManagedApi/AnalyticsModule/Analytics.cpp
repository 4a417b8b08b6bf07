// Custom events: the dictionary's values are typed here, one internal call each; the connect
// module's native client validates, queues and sends them.
#include "Runtime/Mono/ManagedApi/AnalyticsModule/Analytics.h"

#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromFormatting.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::AnalyticsApi
{
// Defines the managed analytics classes in the connect module's image and implements their methods
// natively. A custom event with values runs from Analytics::CustomEvent, which checks the name and
// fetches the shared handler, into a new CustomEventData that passes each dictionary value to a
// typed internal call, and then to the handler, which sends it. The session and remote-settings
// events keep a combined delegate in a managed static field and invoke it when they are called.
// Those fields exist once the owning class is built, so the methods that use them call
// ManagedClass first.
KestromImage* ConnectModuleImage()
{
    return KestromDefineImage(kConnectModuleImage);
}

namespace
{
const char kNamespace[] = "OrvixEngine.Analytics";
// What a null value is sent as.
const char kNullValue[] = "null";

// Each use defines one constant whose call name is joined from the class prefix and the macro
// argument. AddInt32, for example, gives s_AddInt32, bound to
// OrvixEngine.Analytics.CustomEventData::AddInt32, so the argument must be spelled exactly like
// the managed method.
#define CUSTOM_EVENT_ADD(name, type)                                                                                   \
    const InstanceInternalCall<bool(CustomEventData*, KestromString*, type)> s_##name(                                 \
        "OrvixEngine.Analytics.CustomEventData::" #name)
CUSTOM_EVENT_ADD(AddString, KestromString*);
CUSTOM_EVENT_ADD(AddBool, bool);
CUSTOM_EVENT_ADD(AddChar, char16_t);
CUSTOM_EVENT_ADD(AddByte, uint8_t);
CUSTOM_EVENT_ADD(AddSByte, int8_t);
CUSTOM_EVENT_ADD(AddInt16, int16_t);
CUSTOM_EVENT_ADD(AddUInt16, uint16_t);
CUSTOM_EVENT_ADD(AddInt32, int32_t);
CUSTOM_EVENT_ADD(AddUInt32, uint32_t);
CUSTOM_EVENT_ADD(AddInt64, int64_t);
CUSTOM_EVENT_ADD(AddUInt64, uint64_t);
// Floats and decimals have no call of their own; the Add overloads convert them to double and end
// up here.
CUSTOM_EVENT_ADD(AddDouble, double);
#undef CUSTOM_EVENT_ADD
// The create and destroy calls get the managed object itself. This code declares its m_Ptr field
// for the class but neither reads nor writes it.
const InstanceInternalCall<void(CustomEventData*, KestromString*)>
    s_EventCreate("OrvixEngine.Analytics.CustomEventData::InternalCreate");
const InstanceInternalCall<void(CustomEventData*)>
    s_EventDestroy("OrvixEngine.Analytics.CustomEventData::InternalDestroy");
const InstanceInternalCall<void(OrvixAnalyticsHandler*)>
    s_HandlerCreate("OrvixEngine.Analytics.OrvixAnalyticsHandler::InternalCreate");
const InstanceInternalCall<void(OrvixAnalyticsHandler*)>
    s_HandlerDestroy("OrvixEngine.Analytics.OrvixAnalyticsHandler::InternalDestroy");
const InstanceInternalCall<AnalyticsResult(OrvixAnalyticsHandler*, KestromString*)>
    s_SendName("OrvixEngine.Analytics.OrvixAnalyticsHandler::SendCustomEventName");
const InstanceInternalCall<AnalyticsResult(OrvixAnalyticsHandler*, CustomEventData*)>
    s_SendEvent("OrvixEngine.Analytics.OrvixAnalyticsHandler::SendCustomEvent");

// Both stay null until the ManagedClass of their owner has run, which is why each user calls that
// first.
KestromField* s_AnalyticsHandler = nullptr;
KestromField* s_SessionStateChanged = nullptr;

// A boxed value lies directly behind the object header. T must match the box's class exactly,
// which callers check beforehand: reading an int32_t from a boxed byte would take in three bytes
// that are not part of the value.
template <class T> T Unboxed(const KestromObject* box)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(box) + kKestromObjectHeaderSize);
}
} // namespace

CustomEventData* CustomEventData::New(KestromString* name)
{
    // ManagedClass builds the class on first use, so the finalizer is already set when the first
    // object is allocated.
    auto* data = static_cast<CustomEventData*>(KestromAllocateObject(ManagedClass()));
    s_EventCreate(data, name);
    return data;
}

void CustomEventData::Dispose()
{
    s_EventDestroy(this);
    // Without this the finalizer would call destroy a second time for the same object.
    KestromSuppressFinalize(this);
}

// Runs for objects that were never disposed. The collector picks the moment, so the internal call
// is made only if it resolves; Dispose makes no such check.
void CustomEventData::Finalize(KestromObject* data)
{
    if (s_EventDestroy.Resolves())
        s_EventDestroy(static_cast<CustomEventData*>(data));
}

// Like the other typed adders, this returns the internal call's result unchanged. The dictionary
// overload of Add does not look at it.
bool CustomEventData::AddString(KestromString* key, KestromString* value)
{
    return s_AddString(this, key, value);
}
bool CustomEventData::AddBool(KestromString* key, bool value)
{
    return s_AddBool(this, key, value);
}
bool CustomEventData::AddChar(KestromString* key, char16_t value)
{
    return s_AddChar(this, key, value);
}
bool CustomEventData::AddByte(KestromString* key, uint8_t value)
{
    return s_AddByte(this, key, value);
}
bool CustomEventData::AddSByte(KestromString* key, int8_t value)
{
    return s_AddSByte(this, key, value);
}
bool CustomEventData::AddInt16(KestromString* key, int16_t value)
{
    return s_AddInt16(this, key, value);
}
bool CustomEventData::AddUInt16(KestromString* key, uint16_t value)
{
    return s_AddUInt16(this, key, value);
}
bool CustomEventData::AddInt32(KestromString* key, int32_t value)
{
    return s_AddInt32(this, key, value);
}
bool CustomEventData::AddUInt32(KestromString* key, uint32_t value)
{
    return s_AddUInt32(this, key, value);
}
bool CustomEventData::AddInt64(KestromString* key, int64_t value)
{
    return s_AddInt64(this, key, value);
}
bool CustomEventData::AddUInt64(KestromString* key, uint64_t value)
{
    return s_AddUInt64(this, key, value);
}
bool CustomEventData::AddDouble(KestromString* key, double value)
{
    return s_AddDouble(this, key, value);
}

// The detour through decimal keeps the short form of the number. In .NET, a float converted to
// decimal is rounded to about seven significant digits, so 0.1f goes out as 0.1, where direct
// widening would give 0.10000000149011612.
bool CustomEventData::Add(KestromString* key, float value)
{
    return AddDouble(key, KestromDecimalToDouble(KestromDecimalFromSingle(value)));
}

bool CustomEventData::Add(KestromString* key, double value)
{
    return AddDouble(key, value);
}

// A decimal can hold 28 digits and a double about 16, so longer values are rounded.
bool CustomEventData::Add(KestromString* key, KestromDecimal value)
{
    return AddDouble(key, KestromDecimalToDouble(value));
}

// Sorts each boxed value by its class into a typed call. The result is true whenever the loop
// finishes, whatever the single calls returned. An unsupported type throws in the middle of the
// loop, with the entries before it already added.
bool CustomEventData::Add(ManagedStringDictionary<KestromObject*>* eventData)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    for (int32_t i = 0; i < eventData->get_Count(); ++i)
    {
        KestromString* key = eventData->KeyAt(i);
        KestromObject* value = eventData->ValueAt(i);
        // Has to come before the class is read, since a null value has none. The key is still
        // sent, with the text form of null.
        if (value == nullptr)
        {
            AddString(key, KestromStringFromUTF8(kNullValue));
            continue;
        }
        // Classes are compared by identity, so a boxed enum does not match int32Class even if it
        // is stored as one. The order of the last tests matters: decimals and enums are value
        // types as well, and the general value-type branch would take them if it came earlier.
        KestromClass* type = value->klass;
        if (type == corlib.stringClass)
            AddString(key, reinterpret_cast<KestromString*>(value));
        else if (type == corlib.charClass)
            AddChar(key, Unboxed<char16_t>(value));
        else if (type == corlib.sbyteClass)
            AddSByte(key, Unboxed<int8_t>(value));
        else if (type == corlib.byteClass)
            AddByte(key, Unboxed<uint8_t>(value));
        else if (type == corlib.int16Class)
            AddInt16(key, Unboxed<int16_t>(value));
        else if (type == corlib.uint16Class)
            AddUInt16(key, Unboxed<uint16_t>(value));
        else if (type == corlib.int32Class)
            AddInt32(key, Unboxed<int32_t>(value));
        else if (type == corlib.uint32Class)
            AddUInt32(key, Unboxed<uint32_t>(value));
        else if (type == corlib.int64Class)
            AddInt64(key, Unboxed<int64_t>(value));
        else if (type == corlib.uint64Class)
            AddUInt64(key, Unboxed<uint64_t>(value));
        else if (type == corlib.booleanClass)
            AddBool(key, Unboxed<bool>(value));
        else if (type == corlib.singleClass)
            Add(key, Unboxed<float>(value));
        else if (type == corlib.doubleClass)
            AddDouble(key, Unboxed<double>(value));
        else if (type == KestromDecimalClass())
            Add(key, Unboxed<KestromDecimal>(value));
        else if ((type->kind & kKestromClassEnum) != 0)
            AddString(key, KestromStringFromUTF8(KestromEnumValueText(type, KestromBoxedEnumValue(value)).c_str()));
        else if ((type->kind & kKestromClassValueType) != 0)
        {
            // Other values by their text forms.
            const std::u16string text = KestromFormatArgument(value, u"");
            // The size counts UTF-16 units, not characters, so a character outside the basic plane
            // takes two, and the loop below copies unit by unit.
            KestromString* string = KestromAllocateString(int32_t(text.size()));
            for (size_t c = 0; c < text.size(); ++c)
                string->chars[c] = text[c];
            AddString(key, string);
        }
        else
        {
            // Reached by instances of reference types other than string, such as a list or an
            // array. The message names both the type and the key, so the entry can be found in the
            // dictionary.
            const std::string message =
                "Invalid type: " + ManagedClassFullName(type) + " passed to event with key " + KestromStringToUTF8(key);
            KestromThrowCorlib("ArgumentException", message.c_str());
        }
    }
    return true;
}

OrvixAnalyticsHandler* OrvixAnalyticsHandler::New()
{
    auto* handler = static_cast<OrvixAnalyticsHandler*>(KestromAllocateObject(ManagedClass()));
    // Creates the native side right after allocation, so a handler returned from here is ready for
    // the send calls.
    s_HandlerCreate(handler);
    return handler;
}

AnalyticsResult OrvixAnalyticsHandler::SendCustomEventName(KestromString* customEventName)
{
    return s_SendName(this, customEventName);
}

AnalyticsResult OrvixAnalyticsHandler::SendCustomEvent(CustomEventData* eventData)
{
    return s_SendEvent(this, eventData);
}

// Follows the same pattern as CustomEventData: destroy now, then keep the finalizer from doing it
// again.
void OrvixAnalyticsHandler::Dispose()
{
    s_HandlerDestroy(this);
    KestromSuppressFinalize(this);
}

void OrvixAnalyticsHandler::Finalize(KestromObject* handler)
{
    if (s_HandlerDestroy.Resolves())
        s_HandlerDestroy(static_cast<OrvixAnalyticsHandler*>(handler));
}

// Creates the handler on first request and then returns the same one. Being held in a managed
// static field, it is shared by all events sent through Analytics.
OrvixAnalyticsHandler* Analytics::GetAnalyticsHandler()
{
    ManagedClass();
    // Taken as a reference to the field's storage, so the assignment below stores the new handler
    // in the class and not in a local.
    KestromObject*& handler = ManagedStatic<KestromObject*>(s_AnalyticsHandler);
    if (handler == nullptr)
        handler = OrvixAnalyticsHandler::New();
    return static_cast<OrvixAnalyticsHandler*>(handler);
}

AnalyticsResult Analytics::CustomEvent(KestromString* customEventName,
                                       ManagedStringDictionary<KestromObject*>* eventData)
{
    // The null test comes first because the length is read from the string itself.
    if (customEventName == nullptr || customEventName->length == 0)
        KestromThrowCorlib("ArgumentException", "Cannot set custom event name to an empty or null string");
    OrvixAnalyticsHandler* handler = GetAnalyticsHandler();
    // Only a null dictionary takes the short path. An empty one still creates an event object and
    // sends it without values.
    if (eventData == nullptr)
        return handler->SendCustomEventName(customEventName);
    // Dispose is not called on this object, so its native side is released by the finalizer. If
    // adding the dictionary throws, nothing is sent.
    CustomEventData* data = CustomEventData::New(customEventName);
    data->Add(eventData);
    return handler->SendCustomEvent(data);
}

void AnalyticsSessionInfo::add_sessionStateChanged(SessionStateChanged* handler)
{
    ManagedClass();
    KestromObject*& list = ManagedStatic<KestromObject*>(s_SessionStateChanged);
    // Delegates are immutable, so combining yields a new one that must be stored back. For the
    // first subscriber the list is null and the handler becomes the list.
    list = KestromDelegateCombine(list, handler);
}

void AnalyticsSessionInfo::remove_sessionStateChanged(SessionStateChanged* handler)
{
    ManagedClass();
    KestromObject*& list = ManagedStatic<KestromObject*>(s_SessionStateChanged);
    // Removing the last subscriber leaves null, which CallSessionStateChanged tests for.
    list = KestromDelegateRemove(list, handler);
}

void AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState state, int64_t sessionId,
                                                   int64_t sessionElapsedTime, bool sessionChanged)
{
    ManagedClass();
    // A copy of the pointer, not a reference to the field: a handler that subscribes or
    // unsubscribes during the call changes the field, while the list being invoked stays as it
    // was.
    KestromObject* list = ManagedStatic<KestromObject*>(s_SessionStateChanged);
    if (list == nullptr)
        return;
    // Arguments are passed as addresses of the parameters, which live until the invoke returns.
    // Their order and types must match the list in SessionStateChanged::ManagedClass: state, two
    // 64-bit integers, then the flag.
    void* arguments[] = {&state, &sessionId, &sessionElapsedTime, &sessionChanged};
    KestromDelegateInvoke(list, arguments);
}

KestromClass* AnalyticsResultClass()
{
    // The lambda runs once, on the first call; later calls return the stored class.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            KestromDefineEnum(ConnectModuleImage(), kNamespace, "AnalyticsResult", KestromCorlib().int32Class);
        // The position in this array is the enum value, so TooManyItems is 3. Reordering the names
        // would change what a returned code means, and the loop bound must follow the array's
        // length.
        const char* const names[] = {"Ok",           "NotInitialized",   "AnalyticsDisabled",
                                     "TooManyItems", "SizeLimitReached", "TooManyRequests"};
        for (int32_t code = 0; code < 6; ++code)
            KestromAddEnumValue(klass, names[code], code);
        return klass;
    }();
    return s_Class;
}

KestromClass* AnalyticsSessionStateClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            KestromDefineEnum(ConnectModuleImage(), kNamespace, "AnalyticsSessionState", KestromCorlib().int32Class);
        // Here too the position is the value: kSessionPaused is 2.
        const char* const names[] = {"kSessionStopped", "kSessionStarted", "kSessionPaused", "kSessionResumed"};
        for (int32_t code = 0; code < 4; ++code)
            KestromAddEnumValue(klass, names[code], code);
        return klass;
    }();
    return s_Class;
}

KestromClass* CustomEventData::ManagedClass()
{
    // Add is overloaded, so taking its address needs a cast to one exact signature. Three
    // overloads are exposed to managed code; the decimal one is not among them and is reached
    // through the dictionary.
    typedef bool (CustomEventData::*AddFloat)(KestromString*, float);
    typedef bool (CustomEventData::*AddDoubleValue)(KestromString*, double);
    typedef bool (CustomEventData::*AddDictionary)(ManagedStringDictionary<KestromObject*>*);
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<CustomEventData> definition(ConnectModuleImage(), kNamespace, "CustomEventData",
                                                           nullptr);
        definition.Field<&CustomEventData::m_Ptr>("m_Ptr", kKestromFieldPrivate)
            .Method<&CustomEventData::Dispose>("Dispose")
            .Method<&CustomEventData::AddString>("AddString")
            .Method<&CustomEventData::AddBool>("AddBool")
            .Method<&CustomEventData::AddChar>("AddChar")
            .Method<&CustomEventData::AddByte>("AddByte")
            .Method<&CustomEventData::AddSByte>("AddSByte")
            .Method<&CustomEventData::AddInt16>("AddInt16")
            .Method<&CustomEventData::AddUInt16>("AddUInt16")
            .Method<&CustomEventData::AddInt32>("AddInt32")
            .Method<&CustomEventData::AddUInt32>("AddUInt32")
            .Method<&CustomEventData::AddInt64>("AddInt64")
            .Method<&CustomEventData::AddUInt64>("AddUInt64")
            .Method<&CustomEventData::AddDouble>("AddDouble")
            .Method<static_cast<AddFloat>(&CustomEventData::Add)>("Add")
            .Method<static_cast<AddDoubleValue>(&CustomEventData::Add)>("Add")
            .Method<static_cast<AddDictionary>(&CustomEventData::Add)>("Add");
        KestromClass* klass = definition.Done();
        // Set on the finished class, inside the one-time initialiser, so no caller can get the
        // class without its finalizer.
        klass->finalizer = &CustomEventData::Finalize;
        return klass;
    }();
    return s_Class;
}

KestromClass* OrvixAnalyticsHandler::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<OrvixAnalyticsHandler> definition(ConnectModuleImage(), kNamespace,
                                                                 "OrvixAnalyticsHandler", nullptr);
        definition.Field<&OrvixAnalyticsHandler::m_Ptr>("m_Ptr", kKestromFieldPrivate)
            .Method<&OrvixAnalyticsHandler::SendCustomEventName>("SendCustomEventName")
            .Method<&OrvixAnalyticsHandler::SendCustomEvent>("SendCustomEvent")
            .Method<&OrvixAnalyticsHandler::Dispose>("Dispose");
        KestromClass* klass = definition.Done();
        klass->finalizer = &OrvixAnalyticsHandler::Finalize;
        return klass;
    }();
    return s_Class;
}

KestromClass* Analytics::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<Analytics>(ConnectModuleImage(), kNamespace, "Analytics", nullptr, 0, 0x100181)
                .Method<&Analytics::GetAnalyticsHandler>("GetAnalyticsHandler")
                .Method<&Analytics::CustomEvent>("CustomEvent")
                .Done();
        // Adding the field here ties it to the class: once ManagedClass has returned,
        // s_AnalyticsHandler is valid.
        s_AnalyticsHandler = AddManagedStaticField<KestromObject*>(klass, "s_AnalyticsHandler");
        return klass;
    }();
    return s_Class;
}

KestromClass* AnalyticsSessionInfo::SessionStateChanged::ManagedClass()
{
    // The nested delegate needs its outer class as the first argument, so asking for it also asks
    // for AnalyticsSessionInfo. The void record is the return type and the braces hold the
    // parameters.
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClassOf<AnalyticsSessionInfo>(), "SessionStateChanged", ManagedTypeRecord<void>(),
        {ManagedTypeRecord<AnalyticsSessionState>(), ManagedTypeRecord<int64_t>(), ManagedTypeRecord<int64_t>(),
         ManagedTypeRecord<bool>()});
    return s_Class;
}

KestromClass* AnalyticsSessionInfo::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<AnalyticsSessionInfo>(ConnectModuleImage(), kNamespace, "AnalyticsSessionInfo",
                                                         nullptr, 0, 0x100181)
                .Method<&AnalyticsSessionInfo::add_sessionStateChanged>("add_sessionStateChanged")
                .Method<&AnalyticsSessionInfo::remove_sessionStateChanged>("remove_sessionStateChanged")
                .Method<&AnalyticsSessionInfo::CallSessionStateChanged>("CallSessionStateChanged")
                .Done();
        // Fills the pointer that the add, remove and call methods use right after their own
        // ManagedClass call.
        s_SessionStateChanged = AddManagedStaticField<KestromObject*>(klass, "sessionStateChanged");
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine::AnalyticsApi

namespace OrvixEngine
{
namespace
{
KestromField* s_Updated = nullptr;
} // namespace

void RemoteSettings::add_Updated(UpdatedEventHandler* handler)
{
    ManagedClass();
    KestromObject*& list = ManagedStatic<KestromObject*>(s_Updated);
    list = KestromDelegateCombine(list, handler);
}

void RemoteSettings::remove_Updated(UpdatedEventHandler* handler)
{
    ManagedClass();
    KestromObject*& list = ManagedStatic<KestromObject*>(s_Updated);
    list = KestromDelegateRemove(list, handler);
}

// Does nothing without subscribers. The handler type takes no parameters, so a null argument array
// is passed.
void RemoteSettings::CallOnUpdate()
{
    ManagedClass();
    if (KestromObject* list = ManagedStatic<KestromObject*>(s_Updated))
        KestromDelegateInvoke(list, nullptr);
}

KestromClass* RemoteSettings::UpdatedEventHandler::ManagedClass()
{
    // The empty braces declare a delegate without parameters, which CallOnUpdate relies on.
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClassOf<RemoteSettings>(), "UpdatedEventHandler", ManagedTypeRecord<void>(), {});
    return s_Class;
}

KestromClass* RemoteSettings::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        // The class sits in the OrvixEngine namespace but is defined in the same connect module
        // image as the analytics classes.
        KestromClass* klass = ManagedClassDefinition<RemoteSettings>(AnalyticsApi::ConnectModuleImage(), "OrvixEngine",
                                                                     "RemoteSettings", nullptr, 0, 0x100181)
                                  .Method<&RemoteSettings::add_Updated>("add_Updated")
                                  .Method<&RemoteSettings::remove_Updated>("remove_Updated")
                                  .Method<&RemoteSettings::CallOnUpdate>("CallOnUpdate")
                                  .Done();
        s_Updated = AddManagedStaticField<KestromObject*>(klass, "Updated");
        return klass;
    }();
    return s_Class;
}

namespace
{
// Asks for each class once so that the image holds them all even if no native code has used them
// yet. A new class in this image needs a line here. Since each ManagedClass keeps its result, a
// class built earlier is not defined twice.
const KestromImageRegistrar s_AnalyticsRegistrar(
    []
    {
        AnalyticsApi::AnalyticsResultClass();
        AnalyticsApi::AnalyticsSessionStateClass();
        AnalyticsApi::CustomEventData::ManagedClass();
        AnalyticsApi::OrvixAnalyticsHandler::ManagedClass();
        AnalyticsApi::Analytics::ManagedClass();
        AnalyticsApi::AnalyticsSessionInfo::ManagedClass();
        AnalyticsApi::AnalyticsSessionInfo::SessionStateChanged::ManagedClass();
        RemoteSettings::ManagedClass();
        RemoteSettings::UpdatedEventHandler::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
