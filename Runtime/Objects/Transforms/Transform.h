#pragma once
// The component that places a game object in space and in the scene tree. It
// holds the tree links (parent, ordered children, scene-root membership) and a
// handle into its tree's TransformHierarchy, where the local translation,
// rotation and scale live; world values are composed on demand.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "Runtime/Objects/Transforms/TransformHierarchy.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class RuntimeScene;
struct MessageDescriptor;
struct MessageData;

typedef ListNode<Transform> TransformSceneNode;

// Change-flag bits: 0x01-0x20 are also kept per element until delivered.
enum TransformChangeFlags : int32_t
{
    kPositionChanged = 0x01,
    kRotationChanged = 0x02,
    kScaleChanged = 0x08,
    kAncestorChanged = 0x10,
    kAdoptAnchoredPosition = 0x20,
    kAnimatedChange = 0x40,
    kParentChanged = 0x80,
    kPositionSetByEngine = 0x100,
    kSiblingOrderChanged = 0x200,
    kStoredChangeFlagsMask = 0x3F,
};

struct TransformHandle
{
    TransformHierarchy* hierarchy;
    uint32_t index;
};

class Transform : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(Transform)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<Transform*> TransformList;
    enum SetParentMode : int32_t
    {
        kWorldPositionStays = 1,
        kLocalPositionStays = 2,
    };
    enum
    {
        kClassID = kClassIDTransform,
    };

    Transform(MemoryLabel label, ObjectCreationMode mode);
    static Object* Create(MemoryLabel label, ObjectCreationMode mode);

    // Object and component operations.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void SetDefaultValues() override;
    void CheckConsistency() override;
    uint32_t GetSupportedMessages() override;
    void ApplyMessageMask(uint32_t mask) override;
    // The rect transform puts its layout back to its defaults.
    virtual void ResetLayoutToDefaults() {}

    // Hierarchy handle and storage.
    TransformHandle GetHierarchyHandle() const { return TransformHandle{m_Hierarchy, m_ElementIndex}; }
    TransformHierarchy* GetHierarchy() const { return m_Hierarchy; }
    uint32_t GetElementIndex() const { return m_ElementIndex; }
    void SetHierarchyHandleInternal(TransformHierarchy* hierarchy, uint32_t index)
    {
        m_Hierarchy = hierarchy;
        m_ElementIndex = index;
    }
    void EnsureHierarchy()
    {
        if (m_Hierarchy == nullptr)
            BuildHierarchy();
    }
    void BuildHierarchy();
    uint32_t CountSubtree() const;
    void FillHierarchy(TransformHierarchy& hierarchy, uint32_t& counter, int32_t parentIndex);
    void ResizeHierarchy(uint32_t capacity);
    void ReserveHierarchyFor(uint32_t extraCount);
    void DissolveHierarchy();
    void CopyTRSToStaging();
    uint32_t GetLastDescendantIndex() const;

    // Local values.
    Vector3f GetLocalPosition() const { return m_Hierarchy->m_LocalTRS[m_ElementIndex].translation; }
    Quaternionf GetLocalRotation() const { return m_Hierarchy->m_LocalTRS[m_ElementIndex].rotation; }
    Vector3f GetLocalScale() const { return m_Hierarchy->m_LocalTRS[m_ElementIndex].scale; }

    // World values, composed by walking up the parent indices.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f GetWorldScaleLossy() const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    void GetLocalToWorldMatrix(Matrix4x4f& matrix) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    TransformType GetCombinedTransformType() const
    {
        return TransformHierarchy::GetCombinedTransformType(*m_Hierarchy, m_ElementIndex);
    }
    // GetLocalToWorldMatrix and GetCombinedTransformType in one walk up the parents, for callers
    // that need both for many transforms.
    TransformType GetLocalToWorldMatrixAndType(Matrix4x4f& matrix) const;

    // Deferred setters: mark the systems, keep the change flag pending; the
    // caller delivers with FlushChangeFlags (animation writes through these).
    void SetLocalPosition(const Vector3f& position, uint64_t extraSystems = 0);
    void SetLocalRotation(const Quaternionf& rotation, uint64_t extraSystems = 0);
    void SetLocalScale(const Vector3f& scale, uint64_t extraSystems = 0);
    // Notifying setters: "OnTransformChanged" goes out at once and the hierarchy is queued.
    void SetLocalPositionAndNotify(const Vector3f& position);
    void SetLocalRotationAndNotify(const Quaternionf& rotation);
    void SetLocalScaleAndNotify(const Vector3f& scale);
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetLocalPositionRotationScale(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Mark the systems only.
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);

    // Change flags and messages.
    void SetChangedFlags(int32_t flags);
    void SendTransformChanged(int32_t flags);
    void FlushChangeFlags(int32_t extraFlags);
    // To the game object, then to each child's, depth first in child-list order.
    void BroadcastMessage(const MessageDescriptor& message, MessageData& data);

    // Parenting and sibling order.
    bool SetParent(Transform* parent, SetParentMode mode = kWorldPositionStays);
    void SetSiblingIndex(int32_t index, bool notify);
    void DetachForDestruction();

    // Tree queries and path lookup.
    Transform* GetParent() const { return m_Father; }
    uint32_t GetChildrenCount() const { return uint32_t(m_Children.size()); }
    Transform& GetChild(uint32_t index) const { return *m_Children[index]; }
    // Null with the error "Transform child out of bounds" for a bad index.
    Transform* GetChildChecked(int32_t index) const;
    Transform* Find(const char* path, bool activeOnly);
    core::string CalculateTransformPath(const Transform* ancestor) const;
    bool IsChildOf(const Transform& other) const;
    uint32_t GetDepth() const;
    Transform& GetRoot();
    RuntimeScene* GetScene() const;
    // The slot of the child in the child list, the list's end when absent.
    Transform** FindChildSlot(const Transform* child);

    // Links that loading, cloning and the hierarchy code set directly.
    TransformList& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* parent) { m_Father = parent; }
    TransformSceneNode& GetSceneRootNode() { return m_SceneRootNode; }
    RuntimeScene* GetSceneInternal() const { return m_Scene; }
    void SetSceneInternal(RuntimeScene* scene) { m_Scene = scene; }
    // Unlinks from the scene's root list and clears the scene.
    void RemoveFromSceneRootList();

    // The staging copies of the local values (what is serialized).
    const Quaternionf& GetStagingRotation() const { return m_LocalRotation; }
    const Vector3f& GetStagingPosition() const { return m_LocalPosition; }
    const Vector3f& GetStagingScale() const { return m_LocalScale; }
    void SetStagingValues(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        m_LocalPosition = position;
        m_LocalRotation = rotation;
        m_LocalScale = scale;
    }

protected:
    ~Transform() override = default;

    // What a rect transform keeps across a re-parent that keeps the world
    // placement; a plain transform keeps nothing more.
    struct ReparentLayout
    {
        float width = 0.0f;
        float height = 0.0f;
        Vector3f worldPosition;
        bool recorded = false;
    };
    virtual void RecordLayoutBeforeReparent(ReparentLayout& layout) { (void)layout; }
    virtual void RestoreLayoutAfterReparent(const ReparentLayout& layout) { (void)layout; }
    // After taking another transform's place with its local values: a rect
    // transform takes x and y of the position as its anchored position.
    virtual void AdoptTakenOverLocalPosition(const Vector3f& localPosition) { (void)localPosition; }

private:
    friend class TransformHierarchyAccess;
    void AttachSceneOnAwake();
    // The moves of SetParent; each returns the hierarchy event it reports.
    int32_t MoveSubtreeUnder(Transform* oldParent, Transform* parent, int32_t afterIndex);
    void UpdateSceneRootAfterReparent(Transform* oldParent);

    TransformHierarchy* m_Hierarchy;
    uint32_t m_ElementIndex;

protected:
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    TransformList m_Children;
    Transform* m_Father;

private:
    TransformSceneNode m_SceneRootNode;
    RuntimeScene* m_Scene;
};

// The transform of an active game object named by a path of game-object names
// ("A/B/C"; "/A/B" only from a root), tagged game objects first; null when none.
Transform* FindActiveTransformWithPath(const char* path);

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterTransformClass();
