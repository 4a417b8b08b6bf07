#include "Runtime/Mono/ManagedApi/CoreModule/Events/ListenerCalls.h"

#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/DelegateHelper.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::Events
{
namespace
{
const char kNamespace[] = "OrvixEngine.Events";
const uint32_t kAbstractVirtual = kKestromMethodVirtual | kKestromMethodAbstract;

KestromMethod* DeclaredInvoke()
{
    static KestromMethod* s_Method = ManagedMethodNamed(ListenerCall::ManagedClass(), "Invoke");
    return s_Method;
}

KestromMethod* DeclaredMatches()
{
    static KestromMethod* s_Method = ManagedMethodNamed(ListenerCall::ManagedClass(), "Matches");
    return s_Method;
}

// The C++ instance that stands for a one-argument instance: the value types the program uses have
// their own, every reference type shares one; any other argument gets no record.
template <template <class> class Family> void DefineOneArgument(KestromClass* instance)
{
    KestromClass* argument = instance->genericArguments[0];
    const KestromCorlibClasses& corlib = KestromCorlib();
    if (argument == corlib.booleanClass)
        DefineGenericInstance<Family<bool>>(instance);
    else if (argument == corlib.int32Class)
        DefineGenericInstance<Family<int32_t>>(instance);
    else if (argument == corlib.singleClass)
        DefineGenericInstance<Family<float>>(instance);
    else if constexpr (!std::is_same_v<Family<bool>, FixedArgumentCall<bool>>)
    {
        if (argument == ManagedClassOf<Color>())
            DefineGenericInstance<Family<Color>>(instance);
        else if (argument == ManagedClassOf<Vector2>())
            DefineGenericInstance<Family<Vector2>>(instance);
        else if (KestromClassIsReferenceType(argument))
            DefineGenericInstance<Family<Ref0*>>(instance);
    }
    else if (KestromClassIsReferenceType(argument))
        DefineGenericInstance<Family<Ref0*>>(instance);
}

template <class T0> using OneArgumentCall = ActionCall<T0>;

bool AllReferences(const KestromClass* instance)
{
    for (const KestromClass* argument : instance->genericArguments)
        if (!KestromClassIsReferenceType(argument))
            return false;
    return true;
}

void BuildActionCall(KestromClass* instance)
{
    switch (instance->genericArguments.size())
    {
    case 1:
        DefineOneArgument<OneArgumentCall>(instance);
        break;
    case 2:
        if (AllReferences(instance))
            DefineGenericInstance<ActionCall<Ref0*, Ref1*>>(instance);
        break;
    case 3:
        if (AllReferences(instance))
            DefineGenericInstance<ActionCall<Ref0*, Ref1*, Ref2*>>(instance);
        break;
    case 4:
        if (AllReferences(instance))
            DefineGenericInstance<ActionCall<Ref0*, Ref1*, Ref2*, Ref3*>>(instance);
        break;
    default:
        break;
    }
}

void BuildFixedArgumentCall(KestromClass* instance)
{
    KestromSetInflatedParent(instance, KestromInflateClass(ActionCallDefinition(1), instance->genericArguments));
    DefineOneArgument<FixedArgumentCall>(instance);
}

std::string TypeNameOf(const KestromClass* klass)
{
    return KestromClassFullName(klass);
}
} // namespace

KestromClass* ListenerCall::ManagedClass()
{
    typedef void (ListenerCall::*Plain)();
    typedef void (ListenerCall::*Checking)(KestromObject*, KestromMethodInfo*);
    static KestromClass* s_Class =
        ManagedClassDefinition<ListenerCall>(CoreModuleImage(), kNamespace, "ListenerCall", nullptr,
                                             kKestromClassAbstract, 0x100081)
            .Method<static_cast<Plain>(&ListenerCall::Construct)>(".ctor")
            .Method<static_cast<Checking>(&ListenerCall::Construct)>(".ctor")
            .Method<&ListenerCall::Invoke>("Invoke", kAbstractVirtual)
            .Method<&ListenerCall::Matches>("Matches", kAbstractVirtual)
            .Method<&ListenerCall::CanInvoke>("CanInvoke")
            .Done();
    return s_Class;
}

void ListenerCall::Construct(KestromObject* target, KestromMethodInfo* method)
{
    if (target == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("target"));
    if (method == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("method"));
}

void ListenerCall::Invoke(ObjectArray* arguments)
{
    ManagedVirtualCall<void>(this, DeclaredInvoke(), arguments);
}

bool ListenerCall::Matches(KestromObject* target, KestromMethodInfo* method)
{
    return ManagedVirtualCall<bool>(this, DeclaredMatches(), target, method);
}

bool ListenerCall::CanInvoke(KestromDelegate* action)
{
    if (action == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    KestromObject* target = action->target;
    if (target == nullptr || !Object::IsInstanceOf(target, ManagedClassOf<Object>()))
        return true;
    return Object::op_Implicit(static_cast<Object*>(target));
}

bool ActionMatches(KestromDelegate* action, KestromObject* target, KestromMethodInfo* method)
{
    if (action == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return action->target == target && method != nullptr && action->method == method->method;
}

KestromDelegate* CreateBoundDelegate(KestromClass* delegateClass, KestromObject* target, KestromMethodInfo* method)
{
    auto* created =
        static_cast<KestromDelegate*>(DelegateHelper::CreateDelegate(method, TypeOfClass(delegateClass), target));
    if (created == nullptr || created->klass != delegateClass)
        KestromThrowCorlib("InvalidCastException", "Specified cast is not valid.");
    return created;
}

void CheckArgumentCount(ObjectArray* arguments, int32_t arity)
{
    if (arguments == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    if (arguments->Length() != uint64_t(arity))
    {
        const std::string message = "The listener takes " + std::to_string(arity) + " argument(s); " +
                                    std::to_string(arguments->Length()) + " were given.";
        KestromThrowCorlib("ArgumentException", message.c_str());
    }
}

void CheckArgumentType(KestromObject* element, KestromClass* parameterClass)
{
    if (element == nullptr || KestromClassIsAssignableFrom(parameterClass, element->klass))
        return;
    const std::string message = "A listener argument of type " + TypeNameOf(element->klass) +
                                " was given where " + TypeNameOf(parameterClass) + " is expected.";
    KestromThrowCorlib("ArgumentException", message.c_str());
}

KestromClass* ActionCall<>::ManagedClass()
{
    typedef void (ActionCall::*ConstructBound)(KestromObject*, KestromMethodInfo*);
    typedef void (ActionCall::*ConstructAction)(OrvixAction<>*);
    typedef void (ActionCall::*InvokeArray)(ObjectArray*);
    typedef void (ActionCall::*InvokePlain)();
    static KestromClass* s_Class =
        ManagedClassDefinition<ActionCall>(CoreModuleImage(), kNamespace, "ActionCall", ManagedClassOf<ListenerCall>())
            .Field<&ActionCall::m_Delegate>("Delegate", kKestromFieldPrivate)
            .Method<static_cast<ConstructBound>(&ActionCall::Construct)>(".ctor")
            .Method<static_cast<ConstructAction>(&ActionCall::Construct)>(".ctor")
            .Method<&ActionCall::add_Delegate>("add_Delegate")
            .Method<&ActionCall::remove_Delegate>("remove_Delegate")
            .Method<static_cast<InvokeArray>(&ActionCall::Invoke)>("Invoke", kKestromMethodVirtual)
            .Overriding()
            .Method<static_cast<InvokePlain>(&ActionCall::Invoke)>("Invoke")
            .Method<&ActionCall::Matches>("Matches", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

ActionCall<>* ActionCall<>::New(KestromObject* target, KestromMethodInfo* method)
{
    auto* call = static_cast<ActionCall*>(KestromAllocateObject(ManagedClass()));
    call->Construct(target, method);
    return call;
}

ActionCall<>* ActionCall<>::New(OrvixAction<>* action)
{
    auto* call = static_cast<ActionCall*>(KestromAllocateObject(ManagedClass()));
    call->Construct(action);
    return call;
}

void ActionCall<>::Construct(KestromObject* target, KestromMethodInfo* method)
{
    ListenerCall::Construct(target, method);
    add_Delegate(static_cast<OrvixAction<>*>(CreateBoundDelegate(OrvixActionClass(), target, method)));
}

void ActionCall<>::Construct(OrvixAction<>* action)
{
    add_Delegate(action);
}

void ActionCall<>::Invoke(ObjectArray*)
{
    Invoke();
}

void ActionCall<>::Invoke()
{
    if (CanInvoke(m_Delegate))
        m_Delegate->Invoke();
}

KestromClass* ActionCallDefinition(int32_t arity)
{
    static KestromClass* s_Definitions[4] = {};
    if (arity < 1 || arity > 4)
        return nullptr;
    KestromClass*& definition = s_Definitions[arity - 1];
    if (definition == nullptr)
        definition = KestromDefineGenericClass(CoreModuleImage(), kNamespace, "ActionCall", arity, &BuildActionCall,
                                               ManagedClassOf<ListenerCall>());
    return definition;
}

KestromClass* FixedArgumentCallDefinition()
{
    static KestromClass* s_Definition = KestromDefineGenericClass(CoreModuleImage(), kNamespace, "FixedArgumentCall", 1,
                                                                  &BuildFixedArgumentCall, ManagedClassOf<ListenerCall>());
    return s_Definition;
}

namespace
{
const KestromImageRegistrar s_ListenerCallsRegistrar(
    []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        ActionCall<>::ManagedClass();
        ActionCall<bool>::ManagedClass();
        ActionCall<int32_t>::ManagedClass();
        ActionCall<float>::ManagedClass();
        ActionCall<Color>::ManagedClass();
        ActionCall<Vector2>::ManagedClass();
        ActionCall<Ref0*>::ClassFor(corlib.objectClass);
        ActionCall<Ref0*, Ref1*>::ClassFor({corlib.objectClass, corlib.objectClass});
        ActionCall<Ref0*, Ref1*, Ref2*>::ClassFor({corlib.objectClass, corlib.objectClass, corlib.objectClass});
        ActionCall<Ref0*, Ref1*, Ref2*, Ref3*>::ClassFor(
            {corlib.objectClass, corlib.objectClass, corlib.objectClass, corlib.objectClass});
        FixedArgumentCall<bool>::ManagedClass();
        FixedArgumentCall<int32_t>::ManagedClass();
        FixedArgumentCall<float>::ManagedClass();
        FixedArgumentCall<Ref0*>::ClassFor(corlib.stringClass);
    });
} // namespace
} // namespace OrvixEngine::Events
