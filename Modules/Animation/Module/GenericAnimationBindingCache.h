#pragma once
// Turns a clip curve's generic binding into a writable target on a game object: through the custom
// bindings other modules register (indices 21 to 30), the game object's active state, or a float or
// bool field of a native component found once per class by walking its type tree and hashing every
// dotted field path.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Player/Animation/GenericPropertyBinding.h"

class GameObject;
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
};

class GenericAnimationBindingCache
{
public:
    struct Entry
    {
        uint32_t hash;
        int32_t offset;
        int32_t kind;
    };
    struct PropertyCache
    {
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
    // Only the custom bindings (the script fields belong to the scripting side).
    const ObjectTypeInfo* BindCustomOrScript(const GenericBinding& binding, Transform& target, BoundValue& bound);

    // Frees every native property cache (classes reloaded, or a test's classes renumbered).
    void ClearPropertyCaches();

private:
    const PropertyCache& GetNativeCache(Object& component);
    const ObjectTypeInfo* BindCustom(const GenericBinding& binding, GameObject& gameObject, BoundValue& bound);

    struct RegisteredType
    {
        const ObjectTypeInfo* type;
        int32_t index;
    };
    dynamic_array<RegisteredType> m_RegisteredTypes;
    IAnimationBinding* m_CustomBindings[kCustomBindingCount] = {};
    dynamic_array<PropertyCache*> m_NativeCaches;
    uint32_t m_ActiveHash;
};

float GetBoundFloat(const BoundValue& bound);
// Whether the value changed.
bool SetBoundFloat(const BoundValue& bound, float value);
void SetBoundObject(const BoundValue& bound, int32_t instanceID);
int32_t GetBoundObject(const BoundValue& bound);
// Tells the object its fields were animated (AwakeAfterLoad with mode 16).
void NotifyAnimatedObject(Object* object);

// The process's cache while the animation module is installed, else null.
GenericAnimationBindingCache* GetGenericAnimationBindingCache();
void SetGenericAnimationBindingCache(GenericAnimationBindingCache* cache);
