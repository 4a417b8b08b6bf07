#pragma once
// The queue that awakens the components of a game object hierarchy after an
// activation walk: objects are filed in 18 class groups (managers, game objects,
// transforms, ... script behaviours last) and awakened group by group, so that
// a component finds the transforms and bodies it depends on already awake.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class Object;
struct ObjectTypeInfo;

class ActivationAwakeQueue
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

    explicit ActivationAwakeQueue(MemoryLabel label);
    ActivationAwakeQueue(const ActivationAwakeQueue&) = delete;
    ActivationAwakeQueue& operator=(const ActivationAwakeQueue&) = delete;

    void Add(Object& object);
    // Groups in order, insertion order within a group, script behaviours by
    // ascending execution order and then descending instance ID. Each item is
    // resolved again, so objects destroyed by an earlier awake are skipped.
    void AwakeAll(int32_t mode);

    int32_t GetGroupOf(const ObjectTypeInfo* type);
    size_t GetCount() const;

private:
    struct Item
    {
        Object* object;
        int32_t instanceID;
        const ObjectTypeInfo* type;
    };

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
};
