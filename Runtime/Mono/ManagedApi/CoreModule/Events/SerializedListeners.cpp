#include "Runtime/Mono/ManagedApi/CoreModule/Events/SerializedListeners.h"

#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SerializationCallbackReceiver.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::Events
{
namespace
{
const char kNamespace[] = "OrvixEngine.Events";
// The engine's module assemblies all answer to the engine assembly's name in stored type names.
const char kModulePrefix[] = ", OrvixEngine.";
const char kModuleSuffix[] = "Module";
const char kEngineAssembly[] = ", OrvixEngine";
const char kCoreModuleAssembly[] = ", OrvixEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string Utf8(KestromString* text)
{
    return text != nullptr ? std::string(ScriptingStringToUTF8(text).c_str()) : std::string();
}

// A class named by a stored type name, when the name's assembly is loaded. The engine assembly's
// name stands for every module assembly, as the normalised names write it.
KestromClass* FindStoredClass(const std::string& name)
{
    if (KestromClass* found = KestromFindClassByName(name))
        return found;
    const size_t comma = name.find(',');
    if (comma == std::string::npos || name.compare(comma, std::string::npos, kEngineAssembly) != 0)
        return nullptr;
    const std::string typeName = name.substr(0, comma);
    for (KestromImage* image : KestromGetImages())
    {
        const std::string& assembly = image->assemblyName;
        if (assembly.rfind("OrvixEngine.", 0) == 0 && assembly.size() >= 6 &&
            assembly.compare(assembly.size() - 6, 6, kModuleSuffix) == 0)
            if (KestromClass* found = KestromFindClassByName(typeName + ", " + assembly))
                return found;
    }
    return nullptr;
}
} // namespace

KestromClass* ListenerArgumentModeClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(CoreModuleImage(), kNamespace, "ListenerArgumentMode", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* ListenerCallStateClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(CoreModuleImage(), kNamespace, "ListenerCallState", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* ListenerArguments::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ListenerArguments>(CoreModuleImage(), kNamespace, "ListenerArguments", nullptr, 0,
                                                  kStoredClassFlags)
            .Field<&ListenerArguments::m_ObjectArgument>("m_ObjectArgument")
            .Field<&ListenerArguments::m_ObjectArgumentAssemblyTypeName>("m_ObjectArgumentAssemblyTypeName")
            .Field<&ListenerArguments::m_IntArgument>("m_IntArgument")
            .Field<&ListenerArguments::m_FloatArgument>("m_FloatArgument")
            .Field<&ListenerArguments::m_StringArgument>("m_StringArgument")
            .Field<&ListenerArguments::m_BoolArgument>("m_BoolArgument")
            .Method<&ListenerArguments::get_objectArgument>("get_objectArgument")
            .Method<&ListenerArguments::get_objectArgumentAssemblyTypeName>("get_objectArgumentAssemblyTypeName")
            .Method<&ListenerArguments::get_intArgument>("get_intArgument")
            .Method<&ListenerArguments::get_floatArgument>("get_floatArgument")
            .Method<&ListenerArguments::get_stringArgument>("get_stringArgument")
            .Method<&ListenerArguments::get_boolArgument>("get_boolArgument")
            .Method<&ListenerArguments::OnBeforeSerialize>("OnBeforeSerialize")
            .Method<&ListenerArguments::OnAfterDeserialize>("OnAfterDeserialize")
            .Implementing(SerializationCallbackReceiverInterface())
            .Done();
    return s_Class;
}

ListenerArguments* ListenerArguments::New()
{
    return static_cast<ListenerArguments*>(KestromAllocateObject(ManagedClass()));
}

void ListenerArguments::NormalizeTypeName()
{
    if (m_ObjectArgumentAssemblyTypeName == nullptr || m_ObjectArgumentAssemblyTypeName->length == 0)
        return;
    std::string name = Utf8(m_ObjectArgumentAssemblyTypeName);
    size_t cut = std::string::npos;
    for (const char* part : {", Version=", ", Culture=", ", PublicKeyToken="})
        cut = std::min(cut, name.find(part));
    if (cut != std::string::npos)
        name.erase(cut);
    const size_t module = name.find(kModulePrefix);
    const size_t suffix = sizeof(kModuleSuffix) - 1;
    if (module != std::string::npos && name.size() >= suffix &&
        name.compare(name.size() - suffix, suffix, kModuleSuffix) == 0)
        name = name.substr(0, module) + kEngineAssembly;
    m_ObjectArgumentAssemblyTypeName = KestromStringFromUTF8(name.c_str());
}

KestromClass* ListenerArguments::ResolveObjectArgumentClass() const
{
    KestromClass* engineObject = ManagedClassOf<Object>();
    if (m_ObjectArgumentAssemblyTypeName == nullptr || m_ObjectArgumentAssemblyTypeName->length == 0)
        return engineObject;
    const std::string name = Utf8(m_ObjectArgumentAssemblyTypeName);
    KestromClass* found = name.find(',') == std::string::npos ? FindStoredClass(name + kCoreModuleAssembly) : nullptr;
    if (found == nullptr)
        found = FindStoredClass(name);
    // Only engine object classes may become the argument type (the name comes from data).
    return found != nullptr && RuntimeClassHasParent(found, engineObject) ? found : engineObject;
}

KestromClass* SerializedListener::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SerializedListener>(CoreModuleImage(), kNamespace, "SerializedListener", nullptr, 0,
                                                   kStoredClassFlags)
            .Field<&SerializedListener::m_Target>("m_Target")
            .Field<&SerializedListener::m_MethodName>("m_MethodName")
            .Field<&SerializedListener::m_Mode>("m_Mode")
            .Field<&SerializedListener::m_Arguments>("m_Arguments")
            .Field<&SerializedListener::m_ListenerState>("m_ListenerState")
            .Method<&SerializedListener::Construct>(".ctor")
            .Method<&SerializedListener::get_target>("get_target")
            .Method<&SerializedListener::get_methodName>("get_methodName")
            .Method<&SerializedListener::get_mode>("get_mode")
            .Method<&SerializedListener::get_arguments>("get_arguments")
            .Method<&SerializedListener::HasLiveTargetAndName>("HasLiveTargetAndName")
            .Method<&SerializedListener::CreateCall>("CreateCall")
            .Method<&SerializedListener::CreateObjectArgumentCall>("CreateObjectArgumentCall")
            .Done();
    return s_Class;
}

SerializedListener* SerializedListener::New()
{
    auto* listener = static_cast<SerializedListener*>(KestromAllocateObject(ManagedClass()));
    listener->Construct();
    return listener;
}

void SerializedListener::Construct()
{
    m_Mode = ListenerArgumentMode::FromEvent;
    m_Arguments = ListenerArguments::New();
    m_ListenerState = ListenerCallState::RuntimeOnly;
}

bool SerializedListener::HasLiveTargetAndName()
{
    return Object::op_Implicit(m_Target) && m_MethodName != nullptr && m_MethodName->length > 0;
}

ListenerCall* SerializedListener::CreateCall(OrvixEventBase* event)
{
    if (event == nullptr || m_ListenerState == ListenerCallState::Off)
        return nullptr;
    KestromMethodInfo* method = event->ResolveListenerMethod(this);
    if (method == nullptr)
        return nullptr;
    switch (m_Mode)
    {
    case ListenerArgumentMode::FromEvent:
        return event->CreateOwnSignatureCall(m_Target, method);
    case ListenerArgumentMode::NoArgument:
        return ActionCall<>::New(m_Target, method);
    case ListenerArgumentMode::ObjectArgument:
        return CreateObjectArgumentCall(m_Target, method, m_Arguments);
    case ListenerArgumentMode::IntArgument:
        return FixedArgumentCall<int32_t>::New(FixedArgumentCall<int32_t>::ManagedClass(), m_Target, method,
                                               m_Arguments->m_IntArgument);
    case ListenerArgumentMode::FloatArgument:
        return FixedArgumentCall<float>::New(FixedArgumentCall<float>::ManagedClass(), m_Target, method,
                                             m_Arguments->m_FloatArgument);
    case ListenerArgumentMode::StringArgument:
        return FixedArgumentCall<Ref0*>::New(FixedArgumentCall<Ref0*>::ClassFor(KestromCorlib().stringClass), m_Target,
                                             method, reinterpret_cast<Ref0*>(m_Arguments->m_StringArgument));
    case ListenerArgumentMode::BoolArgument:
        return FixedArgumentCall<bool>::New(FixedArgumentCall<bool>::ManagedClass(), m_Target, method,
                                            m_Arguments->m_BoolArgument);
    default:
        return nullptr;
    }
}

ListenerCall* SerializedListener::CreateObjectArgumentCall(Object* target, KestromMethodInfo* method,
                                                           ListenerArguments* arguments)
{
    KestromClass* argumentClass = arguments->ResolveObjectArgumentClass();
    KestromClass* callClass = FixedArgumentCall<Ref0*>::ClassFor(argumentClass);
    const KestromMethod* constructor =
        KestromFindConstructor(callClass, {KestromCorlib().objectClass, KestromCorlib().methodInfoClass, argumentClass});
    Object* argument = arguments->m_ObjectArgument;
    if (Object::op_Implicit(argument) && !KestromClassIsAssignableFrom(argumentClass, argument->klass))
        argument = nullptr;
    void* slots[] = {target, method, argument};
    KestromObject* call = KestromInvokeConstructor(constructor, slots);
    return ManagedAs<ListenerCall>(call);
}

KestromClass* SerializedListenerList::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SerializedListenerList>(CoreModuleImage(), kNamespace, "SerializedListenerList", nullptr,
                                                       0, kStoredClassFlags)
            .Field<&SerializedListenerList::m_Entries>("m_Entries")
            .Method<&SerializedListenerList::Construct>(".ctor")
            .Method<&SerializedListenerList::ResolveInto>("ResolveInto")
            .Done();
    return s_Class;
}

SerializedListenerList* SerializedListenerList::New()
{
    auto* list = static_cast<SerializedListenerList*>(KestromAllocateObject(ManagedClass()));
    list->Construct();
    return list;
}

void SerializedListenerList::ResolveInto(ListenerCallList* calls, OrvixEventBase* event)
{
    for (int32_t i = 0; i < m_Entries->Count(); ++i)
    {
        SerializedListener* listener = (*m_Entries)[i];
        if (listener == nullptr || !listener->HasLiveTargetAndName())
            continue;
        if (ListenerCall* call = listener->CreateCall(event))
            calls->AddStoredCall(call);
    }
}

namespace
{
const KestromImageRegistrar s_SerializedListenersRegistrar(
    []
    {
        ListenerArgumentModeClass();
        ListenerCallStateClass();
        ListenerArguments::ManagedClass();
        SerializedListener::ManagedClass();
        SerializedListenerList::ManagedClass();
        // Older scene data names these fields so.
        RegisterRenamedField("ListenerArguments", "objectArgument", "m_ObjectArgument");
        RegisterRenamedField("ListenerArguments", "objectArgumentAssemblyTypeName", "m_ObjectArgumentAssemblyTypeName");
        RegisterRenamedField("ListenerArguments", "intArgument", "m_IntArgument");
        RegisterRenamedField("ListenerArguments", "floatArgument", "m_FloatArgument");
        RegisterRenamedField("ListenerArguments", "stringArgument", "m_StringArgument");
        RegisterRenamedField("SerializedListener", "instance", "m_Target");
        RegisterRenamedField("SerializedListener", "methodName", "m_MethodName");
        RegisterRenamedField("SerializedListener", "mode", "m_Mode");
        RegisterRenamedField("SerializedListener", "arguments", "m_Arguments");
        RegisterRenamedField("SerializedListener", "enabled", "m_ListenerState");
        RegisterRenamedField("SerializedListener", "m_Enabled", "m_ListenerState");
        RegisterRenamedField("SerializedListenerList", "m_Listeners", "m_Entries");
        RegisterRenamedField("OrvixEventBase", "m_PersistentListeners", "m_SerializedListeners");
    });
} // namespace
} // namespace OrvixEngine::Events
