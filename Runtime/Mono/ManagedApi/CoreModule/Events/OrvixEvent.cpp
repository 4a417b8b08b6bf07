#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"

#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SerializationCallbackReceiver.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::Events
{
namespace
{
const char kNamespace[] = "OrvixEngine.Events";
const uint32_t kAbstractVirtual = kKestromMethodVirtual | kKestromMethodAbstract;
// Instance, public and non-public: static methods are never listeners.
const uint32_t kInstanceMethods = kKestromBindingInstance | kKestromBindingPublic | kKestromBindingNonPublic;

void BuildEvent(KestromClass* instance)
{
    KestromClass* argument = instance->genericArguments[0];
    const KestromCorlibClasses& corlib = KestromCorlib();
    const size_t arity = instance->genericArguments.size();
    bool references = true;
    for (const KestromClass* each : instance->genericArguments)
        references = references && KestromClassIsReferenceType(each);
    if (arity == 1)
    {
        if (argument == corlib.booleanClass)
            DefineGenericInstance<OrvixEvent<bool>>(instance);
        else if (argument == corlib.int32Class)
            DefineGenericInstance<OrvixEvent<int32_t>>(instance);
        else if (argument == corlib.singleClass)
            DefineGenericInstance<OrvixEvent<float>>(instance);
        else if (argument == ManagedClassOf<Color>())
            DefineGenericInstance<OrvixEvent<Color>>(instance);
        else if (argument == ManagedClassOf<Vector2>())
            DefineGenericInstance<OrvixEvent<Vector2>>(instance);
        else if (references)
            DefineGenericInstance<OrvixEvent<Ref0*>>(instance);
    }
    else if (arity == 2 && references)
        DefineGenericInstance<OrvixEvent<Ref0*, Ref1*>>(instance);
    else if (arity == 3 && references)
        DefineGenericInstance<OrvixEvent<Ref0*, Ref1*, Ref2*>>(instance);
    else if (arity == 4 && references)
        DefineGenericInstance<OrvixEvent<Ref0*, Ref1*, Ref2*, Ref3*>>(instance);
}

KestromMethod* DeclaredNamed(const char* name)
{
    return ManagedMethodNamed(OrvixEventBase::ManagedClass(), name);
}
} // namespace

KestromClass* ListenerCallList::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ListenerCallList>(CoreModuleImage(), kNamespace, "ListenerCallList", nullptr)
            .Field<&ListenerCallList::m_StoredCalls>("m_StoredCalls", kKestromFieldPrivate)
            .Field<&ListenerCallList::m_RuntimeCalls>("m_RuntimeCalls", kKestromFieldPrivate)
            .Field<&ListenerCallList::m_CallsToRun>("m_CallsToRun", kKestromFieldPrivate)
            .Field<&ListenerCallList::m_NeedsUpdate>("m_NeedsUpdate", kKestromFieldPrivate)
            .Method<&ListenerCallList::Construct>(".ctor")
            .Method<&ListenerCallList::AddStoredCall>("AddStoredCall")
            .Method<&ListenerCallList::AddRuntimeCall>("AddRuntimeCall")
            .Method<&ListenerCallList::RemoveCallsFor>("RemoveCallsFor")
            .Method<&ListenerCallList::ClearStoredCalls>("ClearStoredCalls")
            .Method<&ListenerCallList::GetCallsToRun>("GetCallsToRun")
            .Done();
    return s_Class;
}

ListenerCallList* ListenerCallList::New()
{
    auto* list = static_cast<ListenerCallList*>(KestromAllocateObject(ManagedClass()));
    list->Construct();
    return list;
}

void ListenerCallList::Construct()
{
    m_StoredCalls = ManagedList<ListenerCall>::New();
    m_RuntimeCalls = ManagedList<ListenerCall>::New();
    m_CallsToRun = ManagedList<ListenerCall>::New();
    m_NeedsUpdate = true;
}

void ListenerCallList::AddStoredCall(ListenerCall* call)
{
    m_StoredCalls->Add(call);
    m_NeedsUpdate = true;
}

void ListenerCallList::AddRuntimeCall(ListenerCall* call)
{
    m_RuntimeCalls->Add(call);
    m_NeedsUpdate = true;
}

void ListenerCallList::RemoveCallsFor(KestromObject* target, KestromMethodInfo* method)
{
    ManagedList<ListenerCall>* matching = ManagedList<ListenerCall>::New();
    for (int32_t i = 0; i < m_RuntimeCalls->Count(); ++i)
    {
        ListenerCall* call = (*m_RuntimeCalls)[i];
        if (call->Matches(target, method))
            matching->Add(call);
    }
    for (int32_t i = m_RuntimeCalls->Count(); i-- > 0;)
        if (matching->Contains((*m_RuntimeCalls)[i]))
            m_RuntimeCalls->RemoveAt(i);
    m_NeedsUpdate = true;
}

void ListenerCallList::ClearStoredCalls()
{
    m_StoredCalls->Clear();
    m_NeedsUpdate = true;
}

ManagedList<ListenerCall>* ListenerCallList::GetCallsToRun()
{
    if (m_NeedsUpdate)
    {
        m_CallsToRun->Clear();
        for (int32_t i = 0; i < m_StoredCalls->Count(); ++i)
            m_CallsToRun->Add((*m_StoredCalls)[i]);
        for (int32_t i = 0; i < m_RuntimeCalls->Count(); ++i)
            m_CallsToRun->Add((*m_RuntimeCalls)[i]);
        m_NeedsUpdate = false;
    }
    return m_CallsToRun;
}

KestromClass* OrvixEventBase::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<OrvixEventBase>(CoreModuleImage(), kNamespace, "OrvixEventBase", nullptr,
                                               kKestromClassAbstract, 0x100081 | kKestromTypeSerializable)
            .Field<&OrvixEventBase::m_Calls>("m_Calls", 0x81)
            .Field<&OrvixEventBase::m_SerializedListeners>("m_SerializedListeners")
            .Field<&OrvixEventBase::m_TypeName>("m_TypeName")
            .Field<&OrvixEventBase::m_CallsDirty>("m_CallsDirty", 0x81)
            .Method<&OrvixEventBase::LookUpOwnSignatureMethod>("LookUpOwnSignatureMethod", kAbstractVirtual)
            .Method<&OrvixEventBase::CreateOwnSignatureCall>("CreateOwnSignatureCall", kAbstractVirtual)
            .Method<&OrvixEventBase::Construct>(".ctor")
            .Method<&OrvixEventBase::AddRuntimeCall>("AddRuntimeCall")
            .Method<&OrvixEventBase::RemoveCallsFor>("RemoveCallsFor")
            .Method<&OrvixEventBase::ResolveListenerMethod>("ResolveListenerMethod")
            .Method<&OrvixEventBase::ResolveMethod>("ResolveMethod")
            .Method<&OrvixEventBase::LookUpInstanceMethod>("LookUpInstanceMethod")
            .Method<&OrvixEventBase::GetCallsToRun>("GetCallsToRun")
            .Method<&OrvixEventBase::DropStoredCalls>("DropStoredCalls")
            .Method<&OrvixEventBase::ResolveStoredCallsIfDirty>("ResolveStoredCallsIfDirty")
            .Method<&OrvixEventBase::OnBeforeSerialize>("OnBeforeSerialize")
            .Method<&OrvixEventBase::OnAfterDeserialize>("OnAfterDeserialize")
            .Method<&OrvixEventBase::ToString>("ToString")
            .Implementing(SerializationCallbackReceiverInterface())
            .Done();
    return s_Class;
}

void OrvixEventBase::Construct()
{
    m_Calls = ListenerCallList::New();
    m_SerializedListeners = SerializedListenerList::New();
    m_CallsDirty = true;
    SetTypeName();
}

void OrvixEventBase::SetTypeName()
{
    m_TypeName = KestromStringFromUTF8(KestromClassAssemblyQualifiedName(klass).c_str());
}

KestromMethodInfo* OrvixEventBase::ResolveListenerMethod(SerializedListener* listener)
{
    KestromClass* argumentClass = listener->m_Arguments != nullptr
                                      ? listener->m_Arguments->ResolveObjectArgumentClass()
                                      : ManagedClassOf<Object>();
    return ResolveMethod(listener->m_MethodName, listener->m_Target, listener->m_Mode, TypeOfClass(argumentClass));
}

KestromMethodInfo* OrvixEventBase::ResolveMethod(KestromString* name, KestromObject* target, ListenerArgumentMode mode,
                                                 ManagedSystemType* argumentType)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    switch (mode)
    {
    case ListenerArgumentMode::FromEvent:
        return LookUpOwnSignatureMethod(name, target);
    case ListenerArgumentMode::NoArgument:
        return LookUpInstanceMethodOf(target, name, {});
    case ListenerArgumentMode::ObjectArgument:
        return LookUpInstanceMethodOf(
            target, name,
            {argumentType != nullptr ? RuntimeClassFromSystemType(argumentType) : ManagedClassOf<Object>()});
    case ListenerArgumentMode::IntArgument:
        return LookUpInstanceMethodOf(target, name, {corlib.int32Class});
    case ListenerArgumentMode::FloatArgument:
        return LookUpInstanceMethodOf(target, name, {corlib.singleClass});
    case ListenerArgumentMode::StringArgument:
        return LookUpInstanceMethodOf(target, name, {corlib.stringClass});
    case ListenerArgumentMode::BoolArgument:
        return LookUpInstanceMethodOf(target, name, {corlib.booleanClass});
    default:
        return nullptr;
    }
}

KestromMethodInfo* OrvixEventBase::LookUpInstanceMethod(KestromObject* target, KestromString* name,
                                                        ManagedArray<ManagedSystemType*>* parameterTypes)
{
    std::vector<const KestromClass*> types;
    for (uint64_t i = 0; parameterTypes != nullptr && i < parameterTypes->Length(); ++i)
        types.push_back(RuntimeClassFromSystemType(parameterTypes->Elements()[i]));
    return LookUpInstanceMethodOf(target, name, types);
}

KestromMethodInfo* OrvixEventBase::LookUpInstanceMethodOf(KestromObject* target, KestromString* name,
                                                          const std::vector<const KestromClass*>& parameterTypes)
{
    if (target == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    const std::string methodName = name != nullptr ? std::string(ScriptingStringToUTF8(name).c_str()) : std::string();
    for (KestromClass* klass = target->klass; klass != nullptr && klass != KestromCorlib().objectClass;
         klass = klass->parent)
    {
        const KestromMethod* method =
            KestromFindDeclaredMethod(klass, methodName.c_str(), parameterTypes, kInstanceMethods);
        if (method == nullptr)
            continue;
        bool agree = true;
        for (size_t i = 0; i < parameterTypes.size() && agree; ++i)
            agree = KestromTypeIsPrimitive(&parameterTypes[i]->type) ==
                    KestromTypeIsPrimitive(method->parameters[i]);
        if (agree)
            return KestromMethodInfoOf(method);
    }
    return nullptr;
}

ManagedList<ListenerCall>* OrvixEventBase::GetCallsToRun()
{
    ResolveStoredCallsIfDirty();
    return m_Calls->GetCallsToRun();
}

void OrvixEventBase::DropStoredCalls()
{
    m_Calls->ClearStoredCalls();
    m_CallsDirty = true;
}

void OrvixEventBase::ResolveStoredCallsIfDirty()
{
    if (!m_CallsDirty)
        return;
    m_SerializedListeners->ResolveInto(m_Calls, this);
    m_CallsDirty = false;
}

void OrvixEventBase::OnAfterDeserialize()
{
    DropStoredCalls();
    SetTypeName();
}

KestromString* OrvixEventBase::ToString()
{
    const std::string fullName = KestromClassFullName(klass);
    return KestromStringFromUTF8((fullName + " " + fullName).c_str());
}

KestromMethodInfo* OrvixEventBase::LookUpOwnSignatureMethod(KestromString* name, KestromObject* target)
{
    static KestromMethod* s_Declared = DeclaredNamed("LookUpOwnSignatureMethod");
    return ManagedVirtualCall<KestromMethodInfo*>(this, s_Declared, name, target);
}

ListenerCall* OrvixEventBase::CreateOwnSignatureCall(KestromObject* target, KestromMethodInfo* method)
{
    static KestromMethod* s_Declared = DeclaredNamed("CreateOwnSignatureCall");
    return ManagedVirtualCall<ListenerCall*>(this, s_Declared, target, method);
}

KestromClass* OrvixEvent<>::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<OrvixEvent>(CoreModuleImage(), kNamespace, "OrvixEvent",
                                           ManagedClassOf<OrvixEventBase>(), 0, kStoredClassFlags)
            .Field<&OrvixEvent::m_InvokeArray>("m_InvokeArray", 0x81)
            .Method<&OrvixEvent::Construct>(".ctor")
            .Method<&OrvixEvent::AddListener>("AddListener")
            .Method<&OrvixEvent::RemoveListener>("RemoveListener")
            .Method<&OrvixEvent::Invoke>("Invoke")
            .Method<&OrvixEvent::LookUpOwnSignatureMethod>("LookUpOwnSignatureMethod", kKestromMethodVirtual)
            .Overriding()
            .Method<&OrvixEvent::CreateOwnSignatureCall>("CreateOwnSignatureCall", kKestromMethodVirtual)
            .Overriding()
            .Method<&OrvixEvent::WrapAction>("WrapAction")
            .Done();
    return s_Class;
}

OrvixEvent<>* OrvixEvent<>::New()
{
    auto* event = static_cast<OrvixEvent*>(KestromAllocateObject(ManagedClass()));
    event->Construct();
    return event;
}

void OrvixEvent<>::Construct()
{
    m_InvokeArray = nullptr;
    OrvixEventBase::Construct();
}

void OrvixEvent<>::RemoveListener(OrvixAction<>* action)
{
    if (action == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    RemoveCallsFor(action->target, KestromMethodInfoOf(action->method));
}

void OrvixEvent<>::Invoke()
{
    ManagedList<ListenerCall>* calls = GetCallsToRun();
    KestromClass* actionCall = ManagedClassOf<ActionCall<>>();
    for (int32_t i = 0; i < calls->Count(); ++i)
    {
        ListenerCall* call = (*calls)[i];
        if (KestromClassIsAssignableFrom(actionCall, call->klass))
            static_cast<ActionCall<>*>(call)->Invoke();
        else
        {
            if (m_InvokeArray == nullptr)
                m_InvokeArray =
                    static_cast<ObjectArray*>(KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 0));
            call->Invoke(m_InvokeArray);
        }
    }
}

KestromMethodInfo* OrvixEvent<>::LookUpOwnSignatureMethod(KestromString* name, KestromObject* target)
{
    return LookUpInstanceMethodOf(target, name, {});
}

ListenerCall* OrvixEvent<>::CreateOwnSignatureCall(KestromObject* target, KestromMethodInfo* method)
{
    return ActionCall<>::New(target, method);
}

KestromClass* OrvixEventDefinition(int32_t arity)
{
    static KestromClass* s_Definitions[4] = {};
    if (arity < 1 || arity > 4)
        return nullptr;
    KestromClass*& definition = s_Definitions[arity - 1];
    if (definition == nullptr)
    {
        definition = KestromDefineGenericClass(CoreModuleImage(), kNamespace, "OrvixEvent", arity, &BuildEvent,
                                               ManagedClassOf<OrvixEventBase>());
        // Instances take the definition's flags: every event form is stored with its script.
        definition->typeFlags |= kKestromTypeSerializable;
    }
    return definition;
}

namespace
{
const KestromImageRegistrar s_OrvixEventRegistrar(
    []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        ListenerCallList::ManagedClass();
        OrvixEventBase::ManagedClass();
        OrvixEvent<>::ManagedClass();
        OrvixEvent<bool>::ManagedClass();
        OrvixEvent<int32_t>::ManagedClass();
        OrvixEvent<float>::ManagedClass();
        OrvixEvent<Color>::ManagedClass();
        OrvixEvent<Vector2>::ManagedClass();
        OrvixEvent<Ref0*>::ClassFor(corlib.objectClass);
        OrvixEvent<Ref0*, Ref1*>::ClassFor({corlib.objectClass, corlib.objectClass});
        OrvixEvent<Ref0*, Ref1*, Ref2*>::ClassFor({corlib.objectClass, corlib.objectClass, corlib.objectClass});
        OrvixEvent<Ref0*, Ref1*, Ref2*, Ref3*>::ClassFor(
            {corlib.objectClass, corlib.objectClass, corlib.objectClass, corlib.objectClass});
    });
} // namespace
} // namespace OrvixEngine::Events
