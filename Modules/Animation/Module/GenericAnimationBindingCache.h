#pragma once
// Turns a clip curve's generic binding into a writable target on a game object: through the custom
// bindings other modules register (indices 21 to 30), the game object's active state, or a float,
// bool or (for scripts) object-reference field found once per native class or script class by
// walking its type tree and hashing every dotted field path.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Player/Animation/GenericPropertyBinding.h"

class GameObject;
class MonoBehaviour;
class Object;
class Transform;

enum BoundValueKind : int32_t
{
    kBoundValueNone = 0,
    kBoundValueFloat = 5,
    kBoundValueBool = 6,
    kBoundValueGameObjectActive = 7,
    kBoundValueGenericCurve = 8,
    kBoundValueObjectReference = 9,
    kFirstCustomBinding = 21,
    kCustomBindingCount = 31,
};

// What a successful bind fills.
struct BoundValue
{
    void* targetAddress = nullptr;
    int32_t kind = kBoundValueNone;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
    // The custom binding's own index for the value.
    int32_t customIndex = 0;
    // The managed class an object-reference field of a script holds.
    ScriptingClassPtr managedClass = nullptr;
};

class GenericAnimationBindingCache
{
public:
    struct Entry
    {
        uint32_t hash;
        int32_t offset;
        int32_t kind;
        // The field's managed class for an object reference of a script, else null.
        ScriptingClassPtr managedClass;
    };
    struct PropertyCache
    {
        // Null for a native class.
        ScriptingClassPtr scriptClass = nullptr;
        dynamic_array<Entry> entries;
    };

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // Keeps the binding at the index (21 to 30) for objects of the type and its descendants.
    void RegisterBinding(const ObjectTypeInfo* type, int32_t index, IAnimationBinding* binding);
    void UnregisterBinding(int32_t index);
    IAnimationBinding* GetBinding(int32_t index) const;

    void CreateGenericBinding(const core::string& path, const ObjectTypeInfo* type, int32_t scriptInstanceID,
                              const core::string& attribute, bool isObjectReference, GenericBinding& binding) const;
    // The bound value's type, or null when the binding names nothing on the transform's game object.
    const ObjectTypeInfo* BindGeneric(const GenericBinding& binding, Transform& target, BoundValue& bound);
    // The custom path for a binding with a custom type, the script path for a script's binding.
    const ObjectTypeInfo* BindCustomOrScript(const GenericBinding& binding, Transform& target, BoundValue& bound);

    // Frees every native and script property cache (classes reloaded, or a test's classes renumbered).
    void ClearPropertyCaches();
    // Frees the script classes' caches only (the managed classes were loaded again).
    void ClearScriptPropertyCaches();
    size_t GetScriptPropertyCacheCount() const { return m_ScriptCaches.size(); }

private:
    const PropertyCache& GetNativeCache(Object& component);
    const PropertyCache& GetScriptCache(MonoBehaviour& behaviour, ScriptingClassPtr klass);
    const ObjectTypeInfo* BindCustom(const GenericBinding& binding, GameObject& gameObject, BoundValue& bound);
    const ObjectTypeInfo* BindScript(const GenericBinding& binding, GameObject& gameObject, BoundValue& bound);

    struct RegisteredType
    {
        const ObjectTypeInfo* type;
        int32_t index;
    };
    dynamic_array<RegisteredType> m_RegisteredTypes;
    IAnimationBinding* m_CustomBindings[kCustomBindingCount] = {};
    dynamic_array<PropertyCache*> m_NativeCaches;
    dynamic_array<PropertyCache*> m_ScriptCaches;
    uint32_t m_ActiveHash;
};

float GetBoundFloat(const BoundValue& bound);
// Whether the value changed.
bool SetBoundFloat(const BoundValue& bound, float value);
// Whether the value changed.
bool SetBoundObject(const BoundValue& bound, int32_t instanceID);
int32_t GetBoundObject(const BoundValue& bound);
// The behaviour on the game object whose script is the script object of that instance ID, else null.
MonoBehaviour* FindBehaviourWithScript(GameObject& gameObject, int32_t scriptInstanceID);
// Tells the object its fields were animated (AwakeAfterLoad with mode 16).
void NotifyAnimatedObject(Object* object);

// The process's cache while the animation module is installed, else null.
GenericAnimationBindingCache* GetGenericAnimationBindingCache();
void SetGenericAnimationBindingCache(GenericAnimationBindingCache* cache);
// The hook of the managed classes' reload: frees the installed cache's script property caches.
void FreeScriptPropertyCaches();
