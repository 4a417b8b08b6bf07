#include "Runtime/Mono/ManagedApi/CoreModule/EngineServices.h"

#include <map>
#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHandles.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<void(void*, int32_t*, int32_t*)> s_GetRenderingExtImpl("OrvixEngine.Display::GetRenderingExtImpl");
const InternalCall<void(void*, int32_t*, int32_t*)> s_GetSystemExtImpl("OrvixEngine.Display::GetSystemExtImpl");
const InternalCall<int32_t(int32_t, int32_t, int32_t*, int32_t*)>
    s_RelativeMouseAtImpl("OrvixEngine.Display::RelativeMouseAtImpl");
const InstanceInternalCall<void(CullingGroup*)> s_CullingGroupDispose("OrvixEngine.CullingGroup::Dispose");
const InstanceInternalCall<void(CullingGroup*)>
    s_CullingGroupFinalizerFailure("OrvixEngine.CullingGroup::FinalizerFailure");

KestromField* s_DisplaysField = nullptr;
KestromField* s_MainDisplayField = nullptr;
KestromField* s_DisplaysUpdatedField = nullptr;
KestromField* s_PlayerConnectionInstance = nullptr;

void DisplayStatics()
{
    // The static construction: one placeholder display (handle zero), which is also the main one.
    static const bool s_Made = [] {
        Display::ManagedClass();
        auto* displays = static_cast<ManagedArray<Display*>*>(KestromAllocateArray(KestromArrayClass(Display::ManagedClass(), 1), 1));
        displays->Elements()[0] = Display::New(nullptr);
        ManagedStatic<ManagedArray<Display*>*>(s_DisplaysField) = displays;
        ManagedStatic<Display*>(s_MainDisplayField) = displays->Elements()[0];
        return true;
    }();
    (void)s_Made;
}

void CullingGroupFinalize(KestromObject* object)
{
    auto* group = static_cast<CullingGroup*>(object);
    if (group->m_NativeGroup != nullptr && s_CullingGroupFinalizerFailure.Resolves())
        s_CullingGroupFinalizerFailure(group);
}

[[noreturn]] void ThrowArgument(const char* message, const char* parameter)
{
    KestromObject* exception = KestromNewException(KestromCorlib().argumentExceptionClass, message);
    *reinterpret_cast<KestromString**>(reinterpret_cast<char*>(exception) + kKestromArgumentExceptionParamNameOffset) =
        KestromStringFromUTF8(parameter);
    KestromThrow(exception);
}

void CheckResultAddress(void* result)
{
    if (result == nullptr)
        ThrowArgument("The result address is zero.", "result");
}
} // namespace

KestromClass* Display::ManagedClass()
{
    typedef void (Display::*Plain)();
    static KestromClass* s_Class = [] {
        KestromClass* klass =
            ManagedClassDefinition<Display>(CoreModuleImage(), "OrvixEngine", "Display", nullptr)
                .Field<&Display::m_NativeDisplay>("m_NativeDisplay", 0x3)
                .Method<static_cast<Plain>(&Display::Construct)>(".ctor")
                .Method<&Display::ConstructWithHandle>(".ctor")
                .Method<&Display::GetRenderingWidth>("GetRenderingWidth")
                .Method<&Display::GetRenderingHeight>("GetRenderingHeight")
                .Method<&Display::GetSystemWidth>("GetSystemWidth")
                .Method<&Display::GetSystemHeight>("GetSystemHeight")
                .Method<&Display::RelativeMouseAt>("RelativeMouseAt")
                .Method<&Display::RecreateDisplayList>("RecreateDisplayList")
                .Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated")
                .Done();
        s_DisplaysField = AddManagedStaticField<ManagedArray<Display*>*>(klass, "s_Displays", 0x16);
        s_MainDisplayField = AddManagedStaticField<Display*>(klass, "s_MainDisplay", 0x11);
        s_DisplaysUpdatedField = AddManagedStaticField<KestromObject*>(klass, "s_DisplaysUpdated", 0x11);
        return klass;
    }();
    return s_Class;
}

KestromClass* Display::DisplaysUpdatedHandlerClass()
{
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClass(), "DisplaysUpdatedHandler", &KestromCorlib().voidClass->type, {});
    return s_Class;
}

Display* Display::New(void* handle)
{
    auto* display = static_cast<Display*>(KestromAllocateObject(ManagedClass()));
    display->ConstructWithHandle(handle);
    return display;
}

ManagedArray<Display*>*& Display::Displays()
{
    DisplayStatics();
    return ManagedStatic<ManagedArray<Display*>*>(s_DisplaysField);
}

Display*& Display::MainDisplay()
{
    DisplayStatics();
    return ManagedStatic<Display*>(s_MainDisplayField);
}

KestromObject*& Display::DisplaysUpdated()
{
    DisplayStatics();
    return ManagedStatic<KestromObject*>(s_DisplaysUpdatedField);
}

int32_t Display::GetRenderingWidth()
{
    int32_t width = 0, height = 0;
    s_GetRenderingExtImpl(m_NativeDisplay, &width, &height);
    return width;
}

int32_t Display::GetRenderingHeight()
{
    int32_t width = 0, height = 0;
    s_GetRenderingExtImpl(m_NativeDisplay, &width, &height);
    return height;
}

int32_t Display::GetSystemWidth()
{
    int32_t width = 0, height = 0;
    s_GetSystemExtImpl(m_NativeDisplay, &width, &height);
    return width;
}

int32_t Display::GetSystemHeight()
{
    int32_t width = 0, height = 0;
    s_GetSystemExtImpl(m_NativeDisplay, &width, &height);
    return height;
}

Vector3 Display::RelativeMouseAt(Vector3 position)
{
    int32_t x = 0, y = 0;
    const int32_t display = s_RelativeMouseAtImpl(int32_t(position.x), int32_t(position.y), &x, &y);
    return Vector3{float(x), float(y), float(display)};
}

void Display::RecreateDisplayList(ManagedArray<void*>* handles)
{
    if (handles == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // An empty report would leave no main display; the last list stays.
    if (handles->Length() == 0)
    {
        Debug::LogWarningMessage(AsScriptingObject(
            KestromStringFromUTF8("The platform reported no displays; the display list is kept as it was.")));
        return;
    }
    auto* displays = static_cast<ManagedArray<Display*>*>(
        KestromAllocateArray(KestromArrayClass(ManagedClass(), 1), handles->Length()));
    for (uint64_t i = 0; i < handles->Length(); ++i)
        displays->Elements()[i] = New(handles->Elements()[i]);
    Displays() = displays;
    MainDisplay() = displays->Elements()[0];
}

void Display::FireDisplaysUpdated()
{
    if (KestromObject* handlers = DisplaysUpdated())
        KestromDelegateInvoke(handlers, nullptr);
}

KestromClass* CullingGroupStateEvent::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<CullingGroupStateEvent>(CoreModuleImage(), "OrvixEngine", "CullingGroupStateEvent",
                                                       nullptr, kKestromClassValueType, 0x100109)
            .Field<&CullingGroupStateEvent::m_Index>("m_Index", kKestromFieldPrivate)
            .Field<&CullingGroupStateEvent::m_Before>("m_Before", kKestromFieldPrivate)
            .Field<&CullingGroupStateEvent::m_After>("m_After", kKestromFieldPrivate)
            .Done();
    return s_Class;
}

KestromClass* CullingGroup::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<CullingGroup>(CoreModuleImage(), "OrvixEngine", "CullingGroup", nullptr)
                .Field<&CullingGroup::m_NativeGroup>("m_NativeGroup", 0x3)
                .Field<&CullingGroup::m_StateChangeHandler>("m_StateChangeHandler", kKestromFieldPrivate)
                .Method<&CullingGroup::Dispose>("Dispose")
                .Method<&CullingGroup::FinalizerFailure>("FinalizerFailure")
                .Method<&CullingGroup::SendEvents>("SendEvents")
                .Done();
        klass->finalizer = &CullingGroupFinalize;
        return klass;
    }();
    return s_Class;
}

KestromClass* CullingGroup::StateChangeHandlerClass()
{
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClass(), "StateChangeHandler", &KestromCorlib().voidClass->type,
                                         {&ManagedClassOf<CullingGroupStateEvent>()->type});
    return s_Class;
}

void CullingGroup::Dispose()
{
    s_CullingGroupDispose(this);
}

void CullingGroup::FinalizerFailure()
{
    s_CullingGroupFinalizerFailure(this);
}

void CullingGroup::SendEvents(CullingGroup* group, void* records, int32_t count)
{
    if (group == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    if (group->m_StateChangeHandler == nullptr || count <= 0)
        return;
    const auto* events = static_cast<const CullingGroupStateEvent*>(records);
    for (int32_t i = 0; i < count; ++i)
    {
        // Read again for every record: a handler may change or clear it.
        KestromDelegate* handler = group->m_StateChangeHandler;
        if (handler == nullptr)
            KestromThrowCorlib("NullReferenceException", nullptr);
        CullingGroupStateEvent record = events[i];
        void* arguments[] = {&record};
        KestromDelegateInvoke(handler, arguments);
    }
}

namespace CSSLayout
{
namespace
{
std::map<void*, uint32_t>& MeasureFunctions()
{
    // Node handle -> strong handle on the weak reference (the reference, not the function, is kept).
    static std::map<void*, uint32_t> s_Functions;
    return s_Functions;
}
} // namespace

KestromClass* MeasureModeClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(CoreModuleImage(), "OrvixEngine.CSSLayout", "MeasureMode", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* MeasuredSize::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MeasuredSize>(CoreModuleImage(), "OrvixEngine.CSSLayout", "MeasuredSize", nullptr,
                                             kKestromClassValueType, 0x100109)
            .Field<&MeasuredSize::width>("width")
            .Field<&MeasuredSize::height>("height")
            .Done();
    return s_Class;
}

KestromClass* MeasureFunctionClass()
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    static KestromClass* s_Class = KestromDefineDelegateClass(
        CoreModuleImage(), "OrvixEngine.CSSLayout", "MeasureFunction", &ManagedClassOf<MeasuredSize>()->type,
        {&corlib.intPtrClass->type, &corlib.singleClass->type, &MeasureModeClass()->type, &corlib.singleClass->type,
         &MeasureModeClass()->type});
    return s_Class;
}

KestromClass* Native::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Native>(CoreModuleImage(), "OrvixEngine.CSSLayout", "Native", nullptr, 0, 0x100180)
            .Method<&Native::GetMeasureFunction>("GetMeasureFunction")
            .Method<&Native::CSSNodeMeasureInvoke>("CSSNodeMeasureInvoke")
            .Done();
    return s_Class;
}

void Native::SetMeasureFunction(void* node, KestromDelegate* function)
{
    auto found = MeasureFunctions().find(node);
    if (found != MeasureFunctions().end())
        KestromHandleFree(found->second);
    MeasureFunctions()[node] = KestromHandleNew(KestromWeakReferenceNew(function));
}

KestromDelegate* Native::GetMeasureFunction(void* node)
{
    auto found = MeasureFunctions().find(node);
    if (found == MeasureFunctions().end())
        return nullptr;
    auto* reference = static_cast<KestromWeakReference*>(KestromHandleGetTarget(found->second));
    KestromObject* target = KestromWeakReferenceTarget(reference);
    return target != nullptr && target->klass == MeasureFunctionClass() ? static_cast<KestromDelegate*>(target)
                                                                        : nullptr;
}

void Native::CSSNodeMeasureInvoke(void* node, float width, MeasureMode widthMode, float height, MeasureMode heightMode,
                                  void* result)
{
    KestromDelegate* function = GetMeasureFunction(node);
    if (function == nullptr)
        return;
    void* arguments[] = {&node, &width, &widthMode, &height, &heightMode};
    KestromObject* measured = KestromDelegateInvoke(function, arguments);
    if (measured != nullptr && result != nullptr)
        *static_cast<MeasuredSize*>(result) = *static_cast<MeasuredSize*>(RuntimeObjectUnbox(measured));
}
} // namespace CSSLayout

KestromClass* ManagedStreamHelpers::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ManagedStreamHelpers>(CoreModuleImage(), "OrvixEngine", "ManagedStreamHelpers", nullptr,
                                                     0, 0x100180)
            .Method<&ManagedStreamHelpers::ValidateStream>("ValidateStream")
            .Method<&ManagedStreamHelpers::ManagedStreamRead>("ManagedStreamRead")
            .Method<&ManagedStreamHelpers::ManagedStreamSeek>("ManagedStreamSeek")
            .Method<&ManagedStreamHelpers::ManagedStreamLength>("ManagedStreamLength")
            .Done();
    return s_Class;
}

void ManagedStreamHelpers::ValidateStream(KestromObject* stream)
{
    if (stream == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("stream"));
    if (!KestromStreamCanRead(stream))
        ThrowArgument("The stream cannot be read.", "stream");
    if (!KestromStreamCanSeek(stream))
        ThrowArgument("The stream can be read but not positioned.", "stream");
}

void ManagedStreamHelpers::ManagedStreamRead(ManagedArray<uint8_t>* buffer, int32_t offset, int32_t count,
                                             KestromObject* stream, void* result)
{
    CheckResultAddress(result);
    ValidateStream(stream);
    *static_cast<int32_t*>(result) = KestromStreamRead(stream, buffer, offset, count);
}

void ManagedStreamHelpers::ManagedStreamSeek(int64_t offset, uint32_t origin, KestromObject* stream, void* result)
{
    CheckResultAddress(result);
    ValidateStream(stream);
    *static_cast<int64_t*>(result) = KestromStreamSeek(stream, offset, int32_t(origin));
}

void ManagedStreamHelpers::ManagedStreamLength(KestromObject* stream, void* result)
{
    CheckResultAddress(result);
    ValidateStream(stream);
    *static_cast<int64_t*>(result) = KestromStreamLength(stream);
}

namespace Networking::PlayerConnection
{
namespace
{
const char kNamespace[] = "OrvixEngine.Networking.PlayerConnection";
}

KestromClass* EditorMessageArgs::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<EditorMessageArgs>(CoreModuleImage(), kNamespace, "EditorMessageArgs", nullptr)
            .Field<&EditorMessageArgs::playerId>("playerId")
            .Field<&EditorMessageArgs::data>("data")
            .Done();
    return s_Class;
}

KestromClass* MessageSubscription::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MessageSubscription>(CoreModuleImage(), kNamespace, "MessageSubscription", nullptr)
            .Field<&MessageSubscription::m_MessageTypeId>("m_MessageTypeId")
            .Field<&MessageSubscription::m_SubscriberCount>("m_SubscriberCount")
            .Field<&MessageSubscription::m_MessageEvent>("m_MessageEvent")
            .Done();
    return s_Class;
}

MessageSubscription* MessageSubscription::New(KestromString* messageTypeId)
{
    auto* subscription = static_cast<MessageSubscription*>(KestromAllocateObject(ManagedClass()));
    subscription->m_MessageTypeId = messageTypeId;
    subscription->m_MessageEvent =
        Events::OrvixEvent<Events::Ref0*>::New(Events::OrvixEvent<Events::Ref0*>::ClassFor(EditorMessageArgs::ManagedClass()));
    return subscription;
}

KestromClass* EditorConnectionEvents::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<EditorConnectionEvents>(CoreModuleImage(), kNamespace, "EditorConnectionEvents",
                                                       nullptr)
            .Field<&EditorConnectionEvents::m_Subscriptions>("m_Subscriptions")
            .Field<&EditorConnectionEvents::m_Connected>("m_Connected")
            .Field<&EditorConnectionEvents::m_Disconnected>("m_Disconnected")
            .Done();
    return s_Class;
}

EditorConnectionEvents* EditorConnectionEvents::New()
{
    auto* events = static_cast<EditorConnectionEvents*>(KestromAllocateObject(ManagedClass()));
    events->m_Subscriptions = ManagedList<MessageSubscription>::New();
    events->m_Connected = Events::OrvixEvent<int32_t>::New();
    events->m_Disconnected = Events::OrvixEvent<int32_t>::New();
    return events;
}

void EditorConnectionEvents::InvokeMessageIdSubscribers(const KestromGuid& messageId, ManagedArray<uint8_t>* data,
                                                        int32_t playerId)
{
    std::vector<MessageSubscription*> selected;
    for (int32_t i = 0; i < m_Subscriptions->Count(); ++i)
    {
        MessageSubscription* subscription = (*m_Subscriptions)[i];
        KestromGuid id{};
        if (subscription != nullptr && subscription->m_MessageTypeId != nullptr &&
            KestromGuidParse(ScriptingStringToUTF8(subscription->m_MessageTypeId).c_str(), id) && id == messageId)
            selected.push_back(subscription);
    }
    if (selected.empty())
    {
        const std::string text = "A player-connection message has no subscribers: " + KestromGuidText(messageId);
        Debug::LogErrorMessage(AsScriptingObject(KestromStringFromUTF8(text.c_str())));
        return;
    }
    auto* arguments = static_cast<EditorMessageArgs*>(KestromAllocateObject(EditorMessageArgs::ManagedClass()));
    arguments->playerId = playerId;
    arguments->data = data;
    for (MessageSubscription* subscription : selected)
        static_cast<Events::OrvixEvent<Events::Ref0*>*>(subscription->m_MessageEvent)
            ->Invoke(reinterpret_cast<Events::Ref0*>(static_cast<KestromObject*>(arguments)));
}

KestromClass* PlayerConnection::ManagedClass()
{
    static KestromClass* s_Class = [] {
        KestromClass* klass =
            ManagedClassDefinition<PlayerConnection>(CoreModuleImage(), kNamespace, "PlayerConnection",
                                                     ManagedClassOf<ScriptableObject>())
                .Field<&PlayerConnection::m_EditorEvents>("m_EditorEvents")
                .Field<&PlayerConnection::m_ConnectedPlayers>("m_ConnectedPlayers")
                .Method<&PlayerConnection::Construct>(".ctor")
                .Method<&PlayerConnection::GetInstance>("GetInstance")
                .Method<&PlayerConnection::CreateSingleton>("CreateSingleton")
                .Method<&PlayerConnection::MessageCallbackInternal>("MessageCallbackInternal")
                .Method<&PlayerConnection::ConnectedCallbackInternal>("ConnectedCallbackInternal")
                .Method<&PlayerConnection::DisconnectedCallback>("DisconnectedCallback")
                .Done();
        s_PlayerConnectionInstance = AddManagedStaticField<PlayerConnection*>(klass, "s_Instance");
        return klass;
    }();
    return s_Class;
}

PlayerConnection*& PlayerConnection::Instance()
{
    ManagedClass();
    return ManagedStatic<PlayerConnection*>(s_PlayerConnectionInstance);
}

void PlayerConnection::Construct()
{
    m_EditorEvents = EditorConnectionEvents::New();
    m_ConnectedPlayers = ManagedListBase::New(KestromInflateClass(KestromCorlib().genericList, {KestromCorlib().int32Class}));
    ScriptableObject::Construct();
}

PlayerConnection* PlayerConnection::GetInstance()
{
    PlayerConnection* instance = Instance();
    return Object::op_Implicit(instance) ? instance : CreateSingleton();
}

PlayerConnection* PlayerConnection::CreateSingleton()
{
    auto* instance = ManagedCastTo<PlayerConnection>(ScriptableObject::CreateInstance(TypeOf<PlayerConnection>()));
    Instance() = instance;
    instance->set_hideFlags(61);
    return instance;
}

void PlayerConnection::MessageCallbackInternal(void* data, uint64_t size, int32_t playerId, KestromString* messageId)
{
    if (size >= (uint64_t(1) << 63))
        KestromThrowCorlib("OverflowException", "Arithmetic operation resulted in an overflow.");
    ManagedArray<uint8_t>* bytes = nullptr;
    if (size > 0)
    {
        bytes = static_cast<ManagedArray<uint8_t>*>(KestromAllocateArray(KestromArrayClass(KestromCorlib().byteClass, 1), size));
        memcpy(bytes->Elements(), data, size_t(size));
    }
    KestromGuid id{};
    if (messageId == nullptr || !KestromGuidParse(ScriptingStringToUTF8(messageId).c_str(), id))
        KestromThrowCorlib("FormatException", "Unrecognized Guid format.");
    GetInstance()->m_EditorEvents->InvokeMessageIdSubscribers(id, bytes, playerId);
}

void PlayerConnection::ConnectedCallbackInternal(int32_t playerId)
{
    PlayerConnection* instance = GetInstance();
    instance->m_ConnectedPlayers->AppendValue(playerId);
    instance->m_EditorEvents->m_Connected->Invoke(playerId);
}

void PlayerConnection::DisconnectedCallback(int32_t playerId)
{
    GetInstance()->m_EditorEvents->m_Disconnected->Invoke(playerId);
}
} // namespace Networking::PlayerConnection

namespace
{
const KestromImageRegistrar s_EngineServicesRegistrar(
    []
    {
        Display::ManagedClass();
        Display::DisplaysUpdatedHandlerClass();
        CullingGroupStateEvent::ManagedClass();
        CullingGroup::ManagedClass();
        CullingGroup::StateChangeHandlerClass();
        CSSLayout::MeasureModeClass();
        CSSLayout::MeasuredSize::ManagedClass();
        CSSLayout::MeasureFunctionClass();
        CSSLayout::Native::ManagedClass();
        ManagedStreamHelpers::ManagedClass();
        Networking::PlayerConnection::EditorMessageArgs::ManagedClass();
        Networking::PlayerConnection::MessageSubscription::ManagedClass();
        Networking::PlayerConnection::EditorConnectionEvents::ManagedClass();
        Networking::PlayerConnection::PlayerConnection::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
