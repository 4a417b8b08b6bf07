#pragma once
// The queue that awakens objects that become live together (loaded from a
// file, cloned, or activated with their game object): objects are filed in 18
// class lists (managers, game objects, transforms, ... script behaviours last)
// and awakened list by list, so that a component finds the transforms and
// bodies it depends on already awake.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class Object;
struct ObjectTypeInfo;

class AwakeFromLoadQueue
{
public:
    enum
    {
        kGroupCount = 18,
        kManagerGroup = 0,
        kGameObjectGroup = 1,
        kTransformGroup = 2,
        kTextureGroup = 3,
        kShaderGroup = 4,
        kMaterialGroup = 5,
        kOtherGroup = 7,
        kCanvasGroup = 8,
        kBodyGroup = 11,
        kCollider2DGroup = 13,
        kComponentGroup = 14,
        kAnimatorGroup = 15,
        kScriptGroup = 17,
    };

    struct Item
    {
        Object* object;
        int32_t instanceID;
        const ObjectTypeInfo* type;
    };

    explicit AwakeFromLoadQueue(MemoryLabel label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    // Room for n items in each of lists 1 to 17 (managers are few).
    void Reserve(size_t n);
    void Add(Object& object);
    // Takes the object out of its list, so that it is never awoken.
    void Remove(const Object& object);
    // Enters every object into the instance-ID map under one registry lock.
    void RegisterObjectInstanceIDs();

    // Loaded objects: one list in ascending instance ID; game objects run with
    // SendMessage forbidden. Each item is resolved again, so an object destroyed
    // by an earlier awake is skipped (or loaded again when its file has it).
    void PersistentManagerAwakeSingleQueue(int32_t list, int32_t mode);
    // Every list in order with the file-load mode.
    void PersistentManagerAwakeFromLoad();
    // Activation and cloning: lists in order, insertion order within a list,
    // script behaviours by ascending execution order and then descending
    // instance ID.
    void AwakeFromLoad(int32_t mode);

    int32_t GetGroupOf(const ObjectTypeInfo* type);
    size_t GetCount() const;
    const dynamic_array<Item>& GetList(int32_t list) const { return m_Groups[list]; }

private:
    void AwakeItem(const Item& item, int32_t mode);

    void ResolveClassRecords();

    dynamic_array<Item> m_Groups[kGroupCount];
    bool m_Resolved;
    const ObjectTypeInfo* m_Transform;
    const ObjectTypeInfo* m_MonoBehaviour;
    const ObjectTypeInfo* m_Animator;
    const ObjectTypeInfo* m_Rigidbody;
    const ObjectTypeInfo* m_Rigidbody2D;
    const ObjectTypeInfo* m_Collider2D;
    const ObjectTypeInfo* m_Canvas;
    const ObjectTypeInfo* m_Material;
    const ObjectTypeInfo* m_Shader;
    const ObjectTypeInfo* m_Texture;
    // The class of the last object added and its list.
    const ObjectTypeInfo* m_LastType;
    int32_t m_LastGroup;
};
