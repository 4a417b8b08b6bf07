// The game object layer's view of transforms, answered by the real component.
#include "Runtime/Objects/Transforms/TransformHierarchyAccess.h"

#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformConsistency.h"
#include "Runtime/Objects/Transforms/TransformInternal.h"
#include "Runtime/Objects/Transforms/TransformSceneAccess.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Answers the game object layer's questions about transforms by casting its components to
// Transform and forwarding the call. The cast is unchecked and drops const, so the components
// passed in must really be transforms. The one operation with logic of its own is
// TakeOverHierarchyPlace, which moves one transform's tree links, scene root position and storage
// element to another, in that order, while both objects exist.
static Transform& AsTransform(const Orvix::Component& component)
{
    return const_cast<Transform&>(static_cast<const Transform&>(component));
}

const ObjectTypeInfo* TransformHierarchyAccess::GetTransformType() const
{
    return Transform::GetClassTypeRecord();
}

const ObjectTypeInfo* TransformHierarchyAccess::GetRectTransformType() const
{
    if (GetObjectTypeRegistry() == nullptr)
        return nullptr;
    const ObjectTypeInfo* type = FindTypeByClassID(UI::RectTransform::kClassID);
    // The derivation check matters because components of this type are later cast to Transform
    // without a test. A missing registry or an unregistered class also ends in null.
    if (type == nullptr || !type->IsRegisteredAndNumbered() || !type->IsDerivedFrom(Transform::GetClassTypeRecord()))
        return nullptr;
    return type;
}

Orvix::Component* TransformHierarchyAccess::GetParent(const Orvix::Component& transform) const
{
    return AsTransform(transform).GetParent();
}

int32_t TransformHierarchyAccess::GetChildCount(const Orvix::Component& transform) const
{
    return int32_t(AsTransform(transform).GetChildrenCount());
}

Orvix::Component* TransformHierarchyAccess::GetChild(const Orvix::Component& transform, int32_t index) const
{
    // The index must lie in 0 .. GetChildCount - 1; a negative one would turn into a very large
    // unsigned value.
    return &AsTransform(transform).GetChild(uint32_t(index));
}

void TransformHierarchyAccess::TakeOverHierarchyPlace(Orvix::Component& fromComponent, Orvix::Component& toComponent,
                                                      bool copyLocalState)
{
    Transform& from = AsTransform(fromComponent);
    Transform& to = AsTransform(toComponent);
    if (&from == &to)
        return;
    // A tree `to` headed before goes back to staging values; its storage is released.
    if (to.m_Hierarchy != nullptr)
    {
        // Element 0 heads the whole block, so every member gets its values back and the block is
        // freed. Any other element saves only its own values, as the block still serves the rest
        // of that tree.
        if (to.m_ElementIndex == 0)
            to.DissolveHierarchy();
        else
            to.CopyTRSToStaging();
        to.SetHierarchyHandleInternal(nullptr, uint32_t(-1));
    }

    // Tree links.
    Transform* parent = from.m_Father;
    to.m_Father = parent;
    if (parent != nullptr)
    {
        // Overwriting the slot in place, rather than removing and appending, keeps the sibling
        // order.
        Transform** slot = parent->FindChildSlot(&from);
        if (slot != parent->m_Children.end())
            *slot = &to;
    }
    to.m_Children.assign(from.m_Children.begin(), from.m_Children.end());
    for (Transform* child : to.m_Children)
        child->m_Father = &to;
    from.m_Children.clear();
    from.m_Father = nullptr;

    // The place among the scene's root transforms.
    if (from.m_SceneRootNode.IsInList())
    {
        RuntimeScene* scene = from.m_Scene;
        // The scene and the next node have to be read while `from` is still in the list; inserting
        // before that neighbour gives `to` the same position among the roots.
        TransformSceneNode* next = from.m_SceneRootNode.GetNext();
        from.RemoveFromSceneRootList();
        to.m_SceneRootNode.RemoveFromList();
        to.m_SceneRootNode.InsertBefore(next);
        to.m_Scene = scene;
    }

    if (copyLocalState)
    {
        // While a hierarchy exists the current values live in its element and the staging fields
        // may be stale. This has to happen before the handle of `from` is cleared further down,
        // since the copy reads through it.
        if (from.m_Hierarchy != nullptr)
            from.CopyTRSToStaging();
        to.SetStagingValues(from.m_LocalPosition, from.m_LocalRotation, from.m_LocalScale);
    }

    // The storage slot: the element and its tracking state stay, only the owner changes.
    if (from.m_Hierarchy != nullptr)
    {
        TransformHierarchy& hierarchy = *from.m_Hierarchy;
        const uint32_t index = from.m_ElementIndex;
        hierarchy.m_Transforms[index] = &to;
        to.SetHierarchyHandleInternal(&hierarchy, index);
        from.SetHierarchyHandleInternal(nullptr, uint32_t(-1));
        // The bit describes the element's game object, so it is worked out again for the new
        // owner.
        hierarchy.SetChangedMessageHandler(index, HandlesTransformChanged(to.GetGameObjectPtr()));
        // Here `to` keeps its own local values, so they replace those in the element. The scale
        // kind is then recomputed and the whole subtree marked, because descendants' world
        // placement depends on this element.
        if (!copyLocalState)
        {
            TransformTRS& trs = hierarchy.m_LocalTRS[index];
            trs.translation = to.m_LocalPosition;
            trs.translationW = 0.0f;
            trs.rotation = to.m_LocalRotation;
            trs.scale = to.m_LocalScale;
            trs.scaleW = 0.0f;
            TransformHierarchy::UpdateTransformType(hierarchy, index);
            TransformHierarchy::MarkSubtreeChanged(
                hierarchy, index, hierarchy.m_PositionSystems | hierarchy.m_RotationSystems | hierarchy.m_ScaleSystems);
            QueueTransformHierarchy(hierarchy);
        }
    }
    if (copyLocalState)
        to.AdoptTakenOverLocalPosition(to.m_LocalPosition);
}

void TransformHierarchyAccess::DetachFromHierarchy(Orvix::Component& transform)
{
    AsTransform(transform).DetachForDestruction();
}

void TransformHierarchyAccess::CheckLoadedLinks(const dynamic_array<Orvix::Component*>& attached,
                                                const dynamic_array<Orvix::Component*>& detached,
                                                LoadedReferenceCheck& check)
{
    CheckLoadedTransformLinks(attached, detached, check);
}

int32_t TransformHierarchyAccess::GetSceneHandle(const Orvix::Component& transform) const
{
    TransformSceneAccess* scenes = GetTransformSceneAccess();
    RuntimeScene* scene = AsTransform(transform).GetScene();
    // -1 stands for both no scene access and a transform without a scene.
    return scenes != nullptr && scene != nullptr ? scenes->GetSceneHandle(scene) : -1;
}

Orvix::Component* TransformHierarchyAccess::FindActiveTransformWithPath(const char* path) const
{
    // The leading :: selects the free function; without it the name would resolve to this method,
    // which would call itself endlessly.
    return ::FindActiveTransformWithPath(path);
}
