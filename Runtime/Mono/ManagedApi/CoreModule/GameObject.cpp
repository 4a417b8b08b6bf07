// The records and bodies of the component, game object, behaviour and coroutine classes.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
// Gives scripts their component, game object, behaviour, scriptable object and coroutine classes.
// Most methods only pass their arguments on to an engine function, which an internal call object
// looks up by its text name. Component lookups from a Component, other than the fast path, first
// fetch the owning game object and continue through the methods of GameObject. Class records are
// built once, on first request, and a derived class asks for its parent's record while building
// its own. The call objects are defined first and the registrar last, so within this file the
// calls are constructed before the registrar.
const InstanceInternalCall<Transform*(Component*)> s_ComponentTransform("OrvixEngine.Component::get_transform");
const InstanceInternalCall<GameObject*(Component*)> s_ComponentGameObject("OrvixEngine.Component::get_gameObject");

// Returns nothing: the component found comes back through the last argument, which must be the
// address just past the result slot and not the slot itself. SingleResult supplies that pair.
const InstanceInternalCall<void(Component*, ManagedSystemType*, void*)>
    s_ComponentFastPath("OrvixEngine.Component::GetComponentFastPath");

// The wrapper is passed as an explicit first argument because it must already be allocated when
// the engine ties a native object to it.
const InternalCall<void(GameObject*, KestromString*)>
    s_CreateGameObject("OrvixEngine.GameObject::Internal_CreateGameObject");
const InstanceInternalCall<Component*(GameObject*, ManagedSystemType*)>
    s_GetComponent("OrvixEngine.GameObject::GetComponent");
const InstanceInternalCall<void(GameObject*, ManagedSystemType*, void*)>
    s_GameObjectFastPath("OrvixEngine.GameObject::GetComponentFastPath");
const InstanceInternalCall<Component*(GameObject*, ManagedSystemType*, bool)>
    s_GetComponentInChildren("OrvixEngine.GameObject::GetComponentInChildren");
const InstanceInternalCall<Component*(GameObject*, ManagedSystemType*)>
    s_GetComponentInParent("OrvixEngine.GameObject::GetComponentInParent");
// The four flags are, in order, typed, recursive, includeInactive and reverse. They share one
// type, so the compiler accepts a swapped pair without a word; keep this order equal to that of
// GameObject::GetComponentsInternal.
const InstanceInternalCall<ManagedArray<Component*>*(GameObject*, ManagedSystemType*, bool, bool, bool, bool,
                                                     KestromObject*)>
    s_GetComponentsInternal("OrvixEngine.GameObject::GetComponentsInternal");
const InstanceInternalCall<Component*(GameObject*, ManagedSystemType*)>
    s_AddComponent("OrvixEngine.GameObject::Internal_AddComponentWithType");
const InstanceInternalCall<Transform*(GameObject*)> s_GameObjectTransform("OrvixEngine.GameObject::get_transform");
const InstanceInternalCall<int32_t(GameObject*)> s_GetLayer("OrvixEngine.GameObject::get_layer");
const InstanceInternalCall<void(GameObject*, int32_t)> s_SetLayer("OrvixEngine.GameObject::set_layer");
const InstanceInternalCall<void(GameObject*, bool)> s_SetActive("OrvixEngine.GameObject::SetActive");
const InstanceInternalCall<bool(GameObject*)> s_ActiveSelf("OrvixEngine.GameObject::get_activeSelf");
const InstanceInternalCall<bool(GameObject*)> s_ActiveInHierarchy("OrvixEngine.GameObject::get_activeInHierarchy");
const InstanceInternalCall<KestromString*(GameObject*)> s_GetTag("OrvixEngine.GameObject::get_tag");
const InstanceInternalCall<void(GameObject*, KestromString*, KestromObject*, SendMessageOptions)>
    s_SendMessage("OrvixEngine.GameObject::SendMessage");

const InternalCall<GameObject*(KestromString*)> s_Find("OrvixEngine.GameObject::Find");
const InternalCall<ManagedArray<GameObject*>*(KestromString*)>
    s_FindGameObjectsWithTag("OrvixEngine.GameObject::FindGameObjectsWithTag");

const InternalCall<void(ScriptableObject*)>
    s_CreateScriptableObject("OrvixEngine.ScriptableObject::Internal_CreateScriptableObject");
const InternalCall<ScriptableObject*(KestromString*)> s_CreateInstance("OrvixEngine.ScriptableObject::CreateInstance");
// The engine name differs from the script name here: scripts see two CreateInstance overloads,
// while the engine is asked for CreateInstanceFromType when the argument is a type.
const InternalCall<ScriptableObject*(ManagedSystemType*)>
    s_CreateInstanceFromType("OrvixEngine.ScriptableObject::CreateInstanceFromType");

const InstanceInternalCall<bool(Behaviour*)> s_GetEnabled("OrvixEngine.Behaviour::get_enabled");
const InstanceInternalCall<void(Behaviour*, bool)> s_SetEnabled("OrvixEngine.Behaviour::set_enabled");
const InstanceInternalCall<bool(Behaviour*)> s_IsActiveAndEnabled("OrvixEngine.Behaviour::get_isActiveAndEnabled");

// The three ways to stop a coroutine (by coroutine object, by enumerator, by method name) and the
// two ways to start one each have their own engine name, so an overload must stay paired with its
// own call object.
const InstanceInternalCall<Coroutine*(MonoBehaviour*, KestromObject*)>
    s_StartCoroutineAuto("OrvixEngine.MonoBehaviour::StartCoroutine_Auto_Internal");
const InstanceInternalCall<Coroutine*(MonoBehaviour*, KestromString*, KestromObject*)>
    s_StartCoroutineByName("OrvixEngine.MonoBehaviour::StartCoroutine");
const InstanceInternalCall<void(MonoBehaviour*, Coroutine*)>
    s_StopCoroutineAuto("OrvixEngine.MonoBehaviour::StopCoroutine_Auto");
const InstanceInternalCall<void(MonoBehaviour*, KestromObject*)>
    s_StopCoroutineViaEnumerator("OrvixEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto");
const InstanceInternalCall<void(MonoBehaviour*, KestromString*)>
    s_StopCoroutineByName("OrvixEngine.MonoBehaviour::StopCoroutine");
const InstanceInternalCall<void(MonoBehaviour*, KestromString*, float)> s_Invoke("OrvixEngine.MonoBehaviour::Invoke");
// Used only from the finaliser, which asks whether the name resolves before it calls.
const InstanceInternalCall<void(Coroutine*)> s_ReleaseCoroutine("OrvixEngine.Coroutine::ReleaseCoroutine");
// The fast lookups' result: the callee writes the slot just before the address it is given.
struct SingleResult
{
    // Must stay the first member, directly before end. With 8-byte pointers and the struct at
    // address 1000, the callee is given 1008 and writes the component at 1000. Starting as null
    // makes "nothing written" read as "not found".
    Component* component = nullptr;
    // Its value is not used, only its address. Moving it above component, or putting a member
    // between the two, would send the callee's write to the wrong place.
    void* end = nullptr;
};
} // namespace

KestromClass* SendMessageOptionsClass()
{
    // The underlying class must match the int32_t base of the C++ enum, since SendMessage hands
    // the value to the engine as it is.
    static KestromClass* s_Class =
        KestromDefineEnum(CoreModuleImage(), "OrvixEngine", "SendMessageOptions", KestromCorlib().int32Class);
    return s_Class;
}

// Only the lookups that take a type object are registered. The generic templates of the header and
// the fast path are reached from C++ alone as far as this record goes.
KestromClass* Component::ManagedClass()
{
    // GetComponent and its relatives are also template names, so a plain address would be
    // ambiguous. Each typedef picks the overload that takes a type object.
    typedef Component* (Component::*TypedQuery)(ManagedSystemType*);
    typedef Component* (Component::*InChildren)(ManagedSystemType*, bool);
    typedef Component* (Component::*InParent)(ManagedSystemType*);
    static KestromClass* s_Class =
        ManagedClassDefinition<Component>(CoreModuleImage(), "OrvixEngine", "Component", ManagedClassOf<Object>())
            .Method<&Component::get_transform>("get_transform")
            .Method<&Component::get_gameObject>("get_gameObject")
            .Method<static_cast<TypedQuery>(&Component::GetComponent)>("GetComponent")
            .Method<static_cast<InChildren>(&Component::GetComponentInChildren)>("GetComponentInChildren")
            .Method<static_cast<InParent>(&Component::GetComponentInParent)>("GetComponentInParent")
            .Method<&Component::GetComponents>("GetComponents")
            .Done();
    return s_Class;
}

// The header's GetComponent<T> casts this result to T without a check, so the type passed here
// must be that of T. Returns null when the engine leaves the slot untouched.
Component* Component::GetComponentFastPath(ManagedSystemType* type)
{
    SingleResult result;
    s_ComponentFastPath(this, type, &result.end);
    return result.component;
}

// The search is made by the owning game object, so it gives the same answer whichever of its
// components is asked.
Component* Component::GetComponentInChildren(ManagedSystemType* type, bool includeInactive)
{
    return get_gameObject()->GetComponentInChildren(type, includeInactive);
}

Component* Component::GetComponentInParent(ManagedSystemType* type)
{
    return get_gameObject()->GetComponentInParent(type);
}

// Takes the defaults of GameObject::GetComponents: this game object only, with an array of
// Component whatever the requested type is.
ManagedArray<Component*>* Component::GetComponents(ManagedSystemType* type)
{
    return get_gameObject()->GetComponents(type);
}

Transform* Component::get_transform()
{
    return s_ComponentTransform(this);
}

GameObject* Component::get_gameObject()
{
    return s_ComponentGameObject(this);
}

// Goes through the game object's ordinary lookup, unlike GetComponent<T>, which uses the
// component's own fast path.
Component* Component::GetComponent(ManagedSystemType* type)
{
    GameObject* gameObject = get_gameObject();
    // Tested here so that a missing game object surfaces as a managed NullReferenceException
    // before any member is called through the pointer.
    if (gameObject == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return gameObject->GetComponent(type);
}

KestromClass* GameObject::ManagedClass()
{
    // InParent has the same signature as TypedQuery; the separate name only keeps the casts below
    // readable. The two Create typedefs tell the static New overloads apart.
    typedef Component* (GameObject::*TypedQuery)(ManagedSystemType*);
    typedef Component* (GameObject::*InChildren)(ManagedSystemType*, bool);
    typedef Component* (GameObject::*InParent)(ManagedSystemType*);
    typedef GameObject* (*Create)(KestromString*);
    typedef GameObject* (*CreateWithComponents)(KestromString*, ManagedArray<ManagedSystemType*>*);
    // Both New overloads go in under one name and are told apart by their parameters. The static
    // local is initialised on the first call, and later calls return the same record.
    static KestromClass* s_Class =
        ManagedClassDefinition<GameObject>(CoreModuleImage(), "OrvixEngine", "GameObject", ManagedClassOf<Object>(), 0,
                                           0x100101)
            .Method<static_cast<Create>(&GameObject::New)>("New")
            .Method<static_cast<CreateWithComponents>(&GameObject::New)>("New")
            .Method<&GameObject::Find>("Find")
            .Method<&GameObject::FindGameObjectsWithTag>("FindGameObjectsWithTag")
            .Method<static_cast<TypedQuery>(&GameObject::GetComponent)>("GetComponent")
            .Method<static_cast<TypedQuery>(&GameObject::AddComponent)>("AddComponent")
            .Method<static_cast<InChildren>(&GameObject::GetComponentInChildren)>("GetComponentInChildren")
            .Method<static_cast<InParent>(&GameObject::GetComponentInParent)>("GetComponentInParent")
            .Method<&GameObject::GetComponents>("GetComponents")
            .Method<&GameObject::GetComponentsInternal>("GetComponentsInternal")
            .Method<&GameObject::get_transform>("get_transform")
            .Method<&GameObject::get_layer>("get_layer")
            .Method<&GameObject::set_layer>("set_layer")
            .Method<&GameObject::SetActive>("SetActive")
            .Method<&GameObject::get_activeSelf>("get_activeSelf")
            .Method<&GameObject::get_activeInHierarchy>("get_activeInHierarchy")
            .Method<&GameObject::get_tag>("get_tag")
            .Method<&GameObject::SendMessage>("SendMessage")
            .Done();
    return s_Class;
}

// Works in two steps: the managed wrapper is allocated first, then the engine receives it with the
// name. Between the two steps the wrapper has no native object behind it, so nothing else should
// use it there.
GameObject* GameObject::New(KestromString* name)
{
    GameObject* gameObject = static_cast<GameObject*>(KestromAllocateObject(ManagedClass()));
    s_CreateGameObject(gameObject, name);
    return gameObject;
}

// Builds on New(name), then adds one component per array element from index 0 upwards. For two
// types, A then B, A is attached before B; an empty array gives the same object as New(name).
GameObject* GameObject::New(KestromString* name, ManagedArray<ManagedSystemType*>* components)
{
    GameObject* gameObject = New(name);
    // Checked after creation on purpose of order: a null array raises the exception, yet the new
    // game object already exists by then. Moving the test up would change what a script can
    // observe.
    if (components == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // The results of AddComponent are dropped, so an element that yields no component does not
    // stop the loop. Elements are passed on as they are, null ones included.
    for (uint64_t i = 0; i < components->Length(); ++i)
        gameObject->AddComponent(components->Elements()[i]);
    return gameObject;
}

GameObject* GameObject::Find(KestromString* name)
{
    return s_Find(name);
}

ManagedArray<GameObject*>* GameObject::FindGameObjectsWithTag(KestromString* tag)
{
    return s_FindGameObjectsWithTag(tag);
}

Component* GameObject::GetComponent(ManagedSystemType* type)
{
    return s_GetComponent(this, type);
}

// Same slot arrangement as Component::GetComponentFastPath, but starting from the game object.
// GetComponent<T> relies on it and casts the result without a check.
Component* GameObject::GetComponentFastPath(ManagedSystemType* type)
{
    SingleResult result;
    s_GameObjectFastPath(this, type, &result.end);
    return result.component;
}

Component* GameObject::GetComponentInChildren(ManagedSystemType* type, bool includeInactive)
{
    return s_GetComponentInChildren(this, type, includeInactive);
}

Component* GameObject::GetComponentInParent(ManagedSystemType* type)
{
    return s_GetComponentInParent(this, type);
}

// The flags read: not typed, not recursive, inactive included, not reversed. So the array is of
// Component, covers this game object alone and does not leave out inactive components. The
// header's GetComponentsArray<T> differs only in passing typed as true.
ManagedArray<Component*>* GameObject::GetComponents(ManagedSystemType* type)
{
    return GetComponentsInternal(type, false, false, true, false, nullptr);
}

// The one route to the engine for the array lookups; the header's templates call it too. With a
// null resultList the callers here take the returned array as their result.
ManagedArray<Component*>* GameObject::GetComponentsInternal(ManagedSystemType* type, bool typed, bool recursive,
                                                            bool includeInactive, bool reverse,
                                                            KestromObject* resultList)
{
    return s_GetComponentsInternal(this, type, typed, recursive, includeInactive, reverse, resultList);
}

// The result has the static type Component; AddComponentOfType<T> in the header narrows it and
// gives null when it is not a T.
Component* GameObject::AddComponent(ManagedSystemType* type)
{
    return s_AddComponent(this, type);
}

Transform* GameObject::get_transform()
{
    return s_GameObjectTransform(this);
}

int32_t GameObject::get_layer()
{
    return s_GetLayer(this);
}

void GameObject::set_layer(int32_t layer)
{
    s_SetLayer(this, layer);
}

void GameObject::SetActive(bool value)
{
    s_SetActive(this, value);
}

bool GameObject::get_activeSelf()
{
    return s_ActiveSelf(this);
}

bool GameObject::get_activeInHierarchy()
{
    return s_ActiveInHierarchy(this);
}

KestromString* GameObject::get_tag()
{
    return s_GetTag(this);
}

void GameObject::SendMessage(KestromString* methodName, KestromObject* value, SendMessageOptions options)
{
    s_SendMessage(this, methodName, value, options);
}

// Asking for the parent record builds Component's first, and through it Object's, so the order in
// which classes are requested does not matter.
KestromClass* Behaviour::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Behaviour>(CoreModuleImage(), "OrvixEngine", "Behaviour", ManagedClassOf<Component>())
            .Method<&Behaviour::get_enabled>("get_enabled")
            .Method<&Behaviour::set_enabled>("set_enabled")
            .Method<&Behaviour::get_isActiveAndEnabled>("get_isActiveAndEnabled")
            .Done();
    return s_Class;
}

bool Behaviour::get_enabled()
{
    return s_GetEnabled(this);
}

void Behaviour::set_enabled(bool value)
{
    s_SetEnabled(this, value);
}

bool Behaviour::get_isActiveAndEnabled()
{
    return s_IsActiveAndEnabled(this);
}

// Construct is registered as ".ctor", which makes it what a script's "new" runs. The two
// CreateInstance overloads need the casts because the name also has a template form.
KestromClass* ScriptableObject::ManagedClass()
{
    typedef ScriptableObject* (*ByName)(KestromString*);
    typedef ScriptableObject* (*ByType)(ManagedSystemType*);
    static KestromClass* s_Class = ManagedClassDefinition<ScriptableObject>(
                                       CoreModuleImage(), "OrvixEngine", "ScriptableObject", ManagedClassOf<Object>())
                                       .Method<&ScriptableObject::Construct>(".ctor")
                                       .Method<static_cast<ByName>(&ScriptableObject::CreateInstance)>("CreateInstance")
                                       .Method<static_cast<ByType>(&ScriptableObject::CreateInstance)>("CreateInstance")
                                       .Done();
    return s_Class;
}

// Runs on an object that is already allocated and hands it to the engine, whereas the
// CreateInstance overloads pass only a name or a type and get the object back.
void ScriptableObject::Construct()
{
    s_CreateScriptableObject(this);
}

ScriptableObject* ScriptableObject::CreateInstance(KestromString* className)
{
    return s_CreateInstance(className);
}

ScriptableObject* ScriptableObject::CreateInstance(ManagedSystemType* type)
{
    return s_CreateInstanceFromType(type);
}

// No parent class is named, in line with the C++ struct, which derives directly from
// KestromObject, and no members are registered. It serves as the parent of Coroutine.
KestromClass* YieldInstruction::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<YieldInstruction>(CoreModuleImage(), "OrvixEngine", "YieldInstruction", nullptr).Done();
    return s_Class;
}

KestromClass* Coroutine::ManagedClass()
{
    // The lambda runs once and lets the record be changed after Done but before s_Class is set, so
    // no caller of ManagedClass gets a record without its finaliser.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<Coroutine>(CoreModuleImage(), "OrvixEngine", "Coroutine",
                                                                ManagedClassOf<YieldInstruction>(), 0, 0x100101)
                                  .Field<&Coroutine::m_Ptr>("m_Ptr", 0x3)
                                  .Done();
        // Set on the finished record, because Done is what returns it. Without this line the
        // native record held in m_Ptr would not be released when the managed coroutine is
        // collected.
        klass->finalizer = &Coroutine::Finalize;
        return klass;
    }();
    return s_Class;
}

// Takes the general object type to fit the finaliser slot. The cast to Coroutine holds because
// this function is installed only on Coroutine's record.
void Coroutine::Finalize(KestromObject* coroutine)
{
    // The base finalisers have nothing to do; a failing release must not leave the collector's pass.
    if (s_ReleaseCoroutine.Resolves())
        s_ReleaseCoroutine(static_cast<Coroutine*>(coroutine));
}

// StopCoroutine has three overloads and StartCoroutine two, so each entry is cast to the exact
// signature. Dropping a cast leaves the address ambiguous.
KestromClass* MonoBehaviour::ManagedClass()
{
    typedef Coroutine* (MonoBehaviour::*StartFromEnumerator)(KestromObject*);
    typedef Coroutine* (MonoBehaviour::*StartByName)(KestromString*, KestromObject*);
    typedef void (MonoBehaviour::*StopCoroutineObject)(Coroutine*);
    typedef void (MonoBehaviour::*StopFromEnumerator)(KestromObject*);
    typedef void (MonoBehaviour::*StopByName)(KestromString*);
    static KestromClass* s_Class =
        ManagedClassDefinition<MonoBehaviour>(CoreModuleImage(), "OrvixEngine", "MonoBehaviour",
                                              ManagedClassOf<Behaviour>())
            .Method<static_cast<StartFromEnumerator>(&MonoBehaviour::StartCoroutine)>("StartCoroutine")
            .Method<static_cast<StartByName>(&MonoBehaviour::StartCoroutine)>("StartCoroutine")
            .Method<static_cast<StopCoroutineObject>(&MonoBehaviour::StopCoroutine)>("StopCoroutine")
            .Method<static_cast<StopFromEnumerator>(&MonoBehaviour::StopCoroutine)>("StopCoroutine")
            .Method<static_cast<StopByName>(&MonoBehaviour::StopCoroutine)>("StopCoroutine")
            .Method<&MonoBehaviour::Invoke>("Invoke")
            .Done();
    return s_Class;
}

Coroutine* MonoBehaviour::StartCoroutine(KestromObject* routine)
{
    return s_StartCoroutineAuto(this, routine);
}

// The value goes along with the method name in the same call; the enumerator overload has no such
// extra argument.
Coroutine* MonoBehaviour::StartCoroutine(KestromString* methodName, KestromObject* value)
{
    return s_StartCoroutineByName(this, methodName, value);
}

// The overload is chosen by the static type. Since Coroutine derives from KestromObject, a
// coroutine held in a KestromObject pointer goes to the enumerator overload instead of this one.
void MonoBehaviour::StopCoroutine(Coroutine* routine)
{
    s_StopCoroutineAuto(this, routine);
}

void MonoBehaviour::StopCoroutine(KestromObject* routine)
{
    s_StopCoroutineViaEnumerator(this, routine);
}

void MonoBehaviour::StopCoroutine(KestromString* methodName)
{
    s_StopCoroutineByName(this, methodName);
}

void MonoBehaviour::Invoke(KestromString* methodName, float time)
{
    s_Invoke(this, methodName, time);
}

namespace
{
// Hands over one callback that builds the records of this file. Behaviour and Component are not
// listed, as MonoBehaviour's record asks for them as parents; YieldInstruction comes in through
// Coroutine in the same way.
const KestromImageRegistrar s_GameObjectRegistrar(
    []
    {
        SendMessageOptionsClass();
        GameObject::ManagedClass();
        MonoBehaviour::ManagedClass();
        ScriptableObject::ManagedClass();
        Coroutine::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
