// How canvases follow their hierarchy: the "OnCanvasHierarchyChanged" message, sibling-order
// changes, the transform-change systems for moved and reordered canvases and the hierarchy-change
// system for reparented ones, and override-sorting changes.
#include <algorithm>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasTransforms.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

// Keeps canvases in step with their transforms by two routes. Messages reach single canvases
// through the callbacks at the top, while the change systems gather moved, reordered or reparented
// transforms to be handled in batches. Both routes end in the same few steps: renewing the parent
// canvas, copying the root's matrix into m_BatchData, or marking a canvas or its parent's order
// dirty. InitializeCanvasChangeSystems has to run before SetChangeInterest has any effect, because
// the system ids stay at -1 until then.
MessageDescriptor kCanvasHierarchyChangedMessage("OnCanvasHierarchyChanged", 0);

namespace UI
{
namespace
{
// Moved canvases (position, rotation, scale): their root world-to-local matrices.
TransformChangeDispatch::System s_MatrixSystem = -1;
// Reordered canvases: their parents' record lists.
TransformChangeDispatch::System s_OrderSystem = -1;
// Reparented canvases: their parent canvas.
TransformHierarchyChangeDispatch::System s_HierarchySystem = -1;

bool IsChangedFor(const Transform& transform, TransformChangeDispatch::System system)
{
    const TransformHierarchy* hierarchy = transform.GetHierarchy();
    // The id is tested before the shift, since an unregistered -1 would give an invalid shift
    // count. Each system owns one bit per hierarchy element: system 3 tests mask 8.
    return system >= 0 && hierarchy != nullptr &&
           (hierarchy->m_ChangedSystems[transform.GetElementIndex()] & (1ull << uint32_t(system))) != 0;
}

void CanvasHierarchyChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

void CanvasTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(data.GetData<int32_t>());
}

// Each record names a transform by hierarchy and element index. The component lookup is tested
// because a transform may carry no canvas.
void CanvasesReparented(const TransformElement* records, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (Canvas* canvas = ComponentOn<Canvas>(records[i].hierarchy->m_Transforms[records[i].index]))
            canvas->UpdateParentCanvas();
}
} // namespace

void InitializeCanvasChangeSystems()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterMessageCallback(Canvas::GetClassTypeRecord(), kCanvasHierarchyChangedMessage, &CanvasHierarchyChanged,
                                  nullptr);
    // The Int type given here matches the int32_t that CanvasTransformChanged reads from the
    // message data; change both together.
    table.RegisterMessageCallback(Canvas::GetClassTypeRecord(), kTransformChangedMessage, &CanvasTransformChanged,
                                  &PseudoTypes::Int);
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        // The id is tested so that a second call keeps the registered system instead of taking
        // another one and losing the first id.
        if (s_MatrixSystem < 0)
            s_MatrixSystem = dispatch->RegisterSystem(kTransformChangePositionBit | kTransformChangeRotationBit |
                                                      kTransformChangeScaleBit);
        if (s_OrderSystem < 0)
            s_OrderSystem = dispatch->RegisterSystem(kTransformChangeSiblingOrderBit);
    }
    if (TransformHierarchyChangeDispatch* hierarchies = GetTransformHierarchyChangeDispatch())
        if (s_HierarchySystem < 0)
            s_HierarchySystem = hierarchies->RegisterSystem(kHierarchyParentChanged, &CanvasesReparented);
}

void CleanupCanvasChangeSystems()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        dispatch->UnregisterSystem(&s_MatrixSystem);
        dispatch->UnregisterSystem(&s_OrderSystem);
    }
    if (TransformHierarchyChangeDispatch* hierarchies = GetTransformHierarchyChangeDispatch())
        hierarchies->UnregisterSystem(&s_HierarchySystem);
    // Reset even when a dispatcher no longer exists. With -1, SetChangeInterest and IsChangedFor
    // skip the systems, and a later initialization registers them again.
    s_MatrixSystem = s_OrderSystem = s_HierarchySystem = -1;
}

// Interest is recorded per hierarchy element, so a transform without a hierarchy has nowhere to
// keep it and the call does nothing. Systems that are not registered are left out one by one.
void Canvas::SetChangeInterest(bool interested)
{
    Transform* transform = TransformOf(*this);
    if (transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    TransformHierarchy& hierarchy = *transform->GetHierarchy();
    const uint32_t index = transform->GetElementIndex();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        for (TransformChangeDispatch::System system : {s_MatrixSystem, s_OrderSystem})
            if (system >= 0)
                dispatch->SetSystemInterested(hierarchy, index, system, interested);
    if (s_HierarchySystem >= 0 && GetTransformHierarchyChangeDispatch() != nullptr)
        TransformHierarchyChangeDispatch::SetSystemInterested(hierarchy, index, s_HierarchySystem, interested);
}

void Canvas::BroadcastHierarchyChanged()
{
    if (Transform* transform = TransformOf(*this))
    {
        MessageData data;
        transform->BroadcastMessage(kCanvasHierarchyChangedMessage, data);
    }
}

void Canvas::OnCanvasHierarchyChanged()
{
    // Comes before the IsAddedToManager test, so a canvas outside the manager still causes the
    // listed roots and their nested canvases to be reordered.
    if (CanvasManager* manager = GetCanvasManager())
        manager->MarkAllCanvasesOrderDirty();
    if (!IsAddedToManager())
        return;
    // The parent is renewed first so that the root matrix is fetched after the hierarchy links are
    // up to date; the dirty mark then covers both changes.
    UpdateParentCanvas();
    RefreshRootWorldToLocal();
    MarkDirty();
}

void Canvas::OnTransformChanged(int32_t flags)
{
    // Only a nested canvas matters here: its place among its siblings affects the parent's order,
    // and a canvas without a parent has no such order to mark.
    if ((flags & kSiblingOrderChanged) != 0 && IsAddedToManager() && m_Parent != nullptr)
        m_Parent->MarkOrderDirty();
}

void Canvas::RefreshRootWorldToLocal()
{
    // Takes the matrix of the root canvas, not of this one, so a nested canvas has to be refreshed
    // when its root changes.
    if (Transform* root = TransformOf(*GetRootCanvas()))
        m_BatchData.rootWorldToLocal = root->GetWorldToLocalMatrix();
}

void Canvas::RefreshChangedCanvasMatrices()
{
    const Transform* transform = TransformOf(*this);
    // The test looks at this canvas alone, but the visit below covers every canvas the matrix
    // system reports as changed. One moved canvas therefore refreshes the others as well.
    if (transform == nullptr || !IsChangedFor(*transform, s_MatrixSystem))
        return;
    ForEachChangedComponent<Canvas>(s_MatrixSystem,
                                    [](Canvas& canvas)
                                    {
                                        canvas.RefreshRootWorldToLocal();
                                        canvas.MarkDirty();
                                    });
}

void Canvas::MarkParentsOfReorderedCanvases()
{
    // Does by batch what OnTransformChanged does for a single message: the parent is marked, not
    // the canvas that moved among its siblings.
    ForEachChangedComponent<Canvas>(s_OrderSystem,
                                    [](Canvas& canvas)
                                    {
                                        if (canvas.m_Parent != nullptr)
                                            canvas.m_Parent->MarkOrderDirty();
                                    });
}

void Canvas::SetOverrideSorting(bool overrideSorting)
{
    // Without a parent canvas the request is dropped and the value is not stored.
    if (m_Parent == nullptr || overrideSorting == m_OverrideSorting)
        return;
    m_OverrideSorting = overrideSorting;
    OnOverrideSortingChanged();
}

void Canvas::OnOverrideSortingChanged()
{
    const bool previous = m_PreviousOverrideSorting;
    // Updated before the parent test, so the remembered value stays current for a canvas without a
    // parent and is right once it gets one.
    m_PreviousOverrideSorting = m_OverrideSorting;
    if (m_Parent == nullptr)
        return;
    // Leaves the list the previous value put it in, joins the one of the new value.
    const bool current = m_OverrideSorting;
    // LeaveList has to see the old value. Switching from false to true, the field goes back to
    // false while the canvas leaves, then to true before JoinList. Without this swap it would look
    // for itself in the wrong list.
    m_OverrideSorting = previous;
    LeaveList();
    m_OverrideSorting = current;
    JoinList();
    // Sent after JoinList, so that receivers find the canvas already in its new list.
    BroadcastHierarchyChanged();
    RefreshRootWorldToLocal();
    MarkDirty();
}
} // namespace UI
