#pragma once
// OrvixEngine.Component, OrvixEngine.GameObject, OrvixEngine.Behaviour, OrvixEngine.MonoBehaviour and
// OrvixEngine.Coroutine: the scene graph and the script life cycle as scripts reach them. None adds
// a field to OrvixEngine.Object except the coroutine, which holds its native record.
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"

namespace OrvixEngine
{
// OrvixEngine.SendMessageOptions: whether a message needs a receiver.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};
KestromClass* SendMessageOptionsClass();

struct GameObject;
struct Transform;

struct Component : Object
{
    static KestromClass* ManagedClass();

    Transform* get_transform();
    GameObject* get_gameObject();
    Component* GetComponent(ManagedSystemType* type);
    Component* GetComponentInChildren(ManagedSystemType* type, bool includeInactive);
    Component* GetComponentInParent(ManagedSystemType* type);
    ManagedArray<Component*>* GetComponents(ManagedSystemType* type);

    // The generic forms: one search by T's type; T or null.
    template <class T> T* GetComponent() { return static_cast<T*>(GetComponentFastPath(TypeOf<T>())); }
    template <class T> T* GetComponentInChildren(bool includeInactive = false)
    {
        return ManagedCastTo<T>(GetComponentInChildren(TypeOf<T>(), includeInactive));
    }
    template <class T> T* GetComponentInParent() { return ManagedCastTo<T>(GetComponentInParent(TypeOf<T>())); }
    template <class T> ManagedArray<T*>* GetComponentsArray();

    Component* GetComponentFastPath(ManagedSystemType* type);
};

struct GameObject : Object
{
    static KestromClass* ManagedClass();

    // new GameObject(name): the native game object with a transform, bound to a new wrapper.
    static GameObject* New(KestromString* name);
    // new GameObject(name, types): then each component type in order; a null array raises
    // NullReferenceException once the game object exists.
    static GameObject* New(KestromString* name, ManagedArray<ManagedSystemType*>* components);
    // The active game object at the path ("A/B"; "/A" only among roots), or null.
    static GameObject* Find(KestromString* name);
    static ManagedArray<GameObject*>* FindGameObjectsWithTag(KestromString* tag);

    Component* GetComponent(ManagedSystemType* type);
    Component* GetComponentInChildren(ManagedSystemType* type, bool includeInactive);
    Component* GetComponentInParent(ManagedSystemType* type);
    ManagedArray<Component*>* GetComponents(ManagedSystemType* type);
    // Every component of the type on this game object (recursive: and below it, or towards the
    // parents when reversed); an array of the type itself when typed, else of Component.
    ManagedArray<Component*>* GetComponentsInternal(ManagedSystemType* type, bool typed, bool recursive,
                                                    bool includeInactive, bool reverse, KestromObject* resultList);
    Component* AddComponent(ManagedSystemType* type);

    // The generic forms: one search by T's type, results as T.
    template <class T> T* GetComponent() { return static_cast<T*>(GetComponentFastPath(TypeOf<T>())); }
    template <class T> T* GetComponentInChildren(bool includeInactive = false)
    {
        return ManagedCastTo<T>(GetComponentInChildren(TypeOf<T>(), includeInactive));
    }
    template <class T> ManagedArray<T*>* GetComponentsArray()
    {
        return ManagedCastArray<T>(GetComponentsInternal(TypeOf<T>(), true, false, true, false, nullptr));
    }
    template <class T> ManagedArray<T*>* GetComponentsInChildrenArray(bool includeInactive = false)
    {
        return ManagedCastArray<T>(GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false, nullptr));
    }
    // The new component when it is a T, else null.
    template <class T> T* AddComponentOfType() { return As<T>(AddComponent(TypeOf<T>())); }
    template <class T> T* AddComponent() { return AddComponentOfType<T>(); }
    Transform* get_transform();
    int32_t get_layer();
    void set_layer(int32_t layer);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    KestromString* get_tag();
    void SendMessage(KestromString* methodName, KestromObject* value, SendMessageOptions options);

    Component* GetComponentFastPath(ManagedSystemType* type);
};

template <class T> ManagedArray<T*>* Component::GetComponentsArray()
{
    return get_gameObject()->GetComponentsArray<T>();
}

struct Behaviour : Component
{
    static KestromClass* ManagedClass();

    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};

struct YieldInstruction : KestromObject
{
    static KestromClass* ManagedClass();
};

struct Coroutine : YieldInstruction
{
    void* m_Ptr;
    static KestromClass* ManagedClass();

    // The finaliser: gives up the managed hold on the native record (freed once the engine is done
    // with it); nothing while the engine has not registered the release.
    static void Finalize(KestromObject* coroutine);
};
static_assert(sizeof(Coroutine) == 24, "the native record follows the header");

struct ScriptableObject : Object
{
    static KestromClass* ManagedClass();

    // The language's "new": the constructor gives the object its native object.
    void Construct();
    static ScriptableObject* CreateInstance(KestromString* className);
    static ScriptableObject* CreateInstance(ManagedSystemType* type);
    template <class T> static T* CreateInstance() { return ManagedCastTo<T>(CreateInstance(TypeOf<T>())); }
};

struct MonoBehaviour : Behaviour
{
    static KestromClass* ManagedClass();

    Coroutine* StartCoroutine(KestromObject* routine);
    Coroutine* StartCoroutine(KestromString* methodName, KestromObject* value);
    void StopCoroutine(Coroutine* routine);
    // Stops the coroutine running this enumerator.
    void StopCoroutine(KestromObject* routine);
    void StopCoroutine(KestromString* methodName);
    void Invoke(KestromString* methodName, float time);
};
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::SendMessageOptions>
{
    static KestromClass* Class() { return OrvixEngine::SendMessageOptionsClass(); }
    static std::string Name() { return "OrvixEngine.SendMessageOptions"; }
};
