// How canvas renderers follow their transforms: the three transform-change systems (moved,
// reparented, reordered), the canvas-hierarchy message, and listening while active.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/CanvasTransforms.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"

namespace UI
{
namespace
{
// Turns transform changes and canvas messages into pending work: the handlers set rebuild bits on
// the batch data that holds a renderer's record, or dirty bits on the renderer itself. Three
// dispatch systems, shared by all renderers, report the changed transforms. A transform is of
// interest to them from its renderer's AwakeAfterLoad until its Deactivate. The systems have to be
// registered before a renderer awakes, because SetListening passes over a handle below zero.
// Handlers attach a renderer with SetCanvas and leave the record itself to the canvas's next
// rebuild.
TransformChangeDispatch::System s_MovedSystem = -1;
TransformChangeDispatch::System s_ReparentedSystem = -1;
TransformChangeDispatch::System s_ReorderedSystem = -1;

void RendererHierarchyChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged();
}

void RendererGroupChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}
} // namespace

// The walk starts at the parent, so the canvas passed in is not marked; callers that need it
// marked do that themselves. For a canvas inside B (no records) inside A (with records), B and A
// are marked and the walk ends at A. Null does nothing.
void MarkEnclosingCanvasesDirty(Canvas* canvas)
{
    for (Canvas* c = canvas != nullptr ? canvas->GetParentCanvas() : nullptr; c != nullptr; c = c->GetParentCanvas())
    {
        c->MarkOrderDirty();
        if (!c->GetBatchData().records.empty())
            return;
    }
}

void InitializeCanvasRendererChangeSystems()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    const ObjectTypeInfo* type = CanvasRenderer::GetClassTypeRecord();
    table.RegisterMessageCallback(type, kCanvasHierarchyChangedMessage, &RendererHierarchyChanged, nullptr);
    table.RegisterMessageCallback(type, kCanvasGroupChangedMessage, &RendererGroupChanged, nullptr);
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr)
        return;
    // A handle of zero or more is kept, so a second call does not register the same system twice.
    if (s_MovedSystem < 0)
        s_MovedSystem = dispatch->RegisterSystem(kTransformChangePositionBit | kTransformChangeRotationBit |
                                                 kTransformChangeScaleBit);
    if (s_ReparentedSystem < 0)
        s_ReparentedSystem = dispatch->RegisterSystem(kTransformChangeParentBit);
    if (s_ReorderedSystem < 0)
        s_ReorderedSystem = dispatch->RegisterSystem(kTransformChangeSiblingOrderBit);
}

void CleanupCanvasRendererChangeSystems()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        for (TransformChangeDispatch::System* system : {&s_MovedSystem, &s_ReparentedSystem, &s_ReorderedSystem})
            dispatch->UnregisterSystem(system);
    // Reset even without a dispatch: -1 makes ForEachChangedComponent return early and lets a
    // later initialization register again.
    s_MovedSystem = s_ReparentedSystem = s_ReorderedSystem = -1;
}

void ProcessCanvasRendererTransformChanges()
{
    // Reparenting goes first because OnMoved reads m_Canvas, which OnParentChanged may have just
    // replaced.
    ForEachChangedComponent<CanvasRenderer>(s_ReparentedSystem,
                                            [](CanvasRenderer& renderer) { renderer.OnParentChanged(); });
    ForEachChangedComponent<CanvasRenderer>(s_ReorderedSystem,
                                            [](CanvasRenderer& renderer) { renderer.OnSiblingOrderChanged(); });
    ForEachChangedComponent<CanvasRenderer>(s_MovedSystem, [](CanvasRenderer& renderer) { renderer.OnMoved(); });
}

void CanvasRenderer::OnParentChanged()
{
    Canvas* canvas = FindEnclosingCanvas(TransformOf(*this));
    SetCanvas(canvas);
    if (canvas != nullptr)
    {
        canvas->MarkOrderDirty();
        // The record still sits in the previous canvas's list, so that list has to be rebuilt as
        // well to let go of it. When both are the same batch data, the mark on the canvas is
        // enough.
        if (m_MainRecord.owner != nullptr && m_MainRecord.owner != &canvas->GetBatchData())
            m_MainRecord.owner->changes |= kCanvasRebuildRecords;
        MarkEnclosingCanvasesDirty(canvas);
    }
    else if (m_MainRecord.owner != nullptr)
        m_MainRecord.owner->changes |= kCanvasRebuildRecords;
    else
        MarkDirty(kDirtyCanvasBounds | kDirtyTransform | kDirtyClipping);
}

void CanvasRenderer::OnSiblingOrderChanged()
{
    // Without a record there is no list whose order could be out of date.
    if (m_MainRecord.owner != nullptr)
        m_MainRecord.owner->changes |= kCanvasRebuildRecords;
}

void CanvasRenderer::OnMoved()
{
    // On a pixel-perfect screen canvas the snapped shape depends on where the element stands, so a
    // plain move is also announced as a change of dimensions.
    if (m_Canvas != nullptr && m_Canvas->GetRenderMode() != kCanvasWorldSpace && m_Canvas->GetPixelPerfect())
        if (GameObject* gameObject = GetGameObjectPtr())
        {
            MessageData data;
            gameObject->SendMessage(kRectTransformDimensionsChangeMessage, data);
        }
    MarkDirty(kDirtyCanvasBounds | kDirtyTransform | kDirtyClipping);
}

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    // Has to come before SetCanvas(nullptr), since the walk upwards starts from m_Canvas.
    MarkEnclosingCanvasesDirty(m_Canvas);
    // Attached again when its canvas rebuilds its record list.
    SetCanvas(nullptr);
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    MarkDirty(kDirtyInheritedAlpha);
}

void CanvasRenderer::SetListening(bool listening)
{
    if (listening == m_ListensToTransforms)
        return;
    m_ListensToTransforms = listening;
    Transform* transform = TransformOf(*this);
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (transform == nullptr || transform->GetHierarchy() == nullptr || dispatch == nullptr)
        return;
    for (TransformChangeDispatch::System system : {s_MovedSystem, s_ReparentedSystem, s_ReorderedSystem})
        if (system >= 0)
            dispatch->SetSystemInterested(*transform->GetHierarchy(), transform->GetElementIndex(), system, listening);
}

void CanvasRenderer::AwakeAfterLoad(int32_t mode)
{
    Orvix::Component::AwakeAfterLoad(mode);
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Moves made while the renderer was not listening were not reported to it, so its transform is
    // marked for writing once listening starts. Later calls while it still listens skip this.
    if (!m_ListensToTransforms)
    {
        SetListening(true);
        MarkDirty(kDirtyTransform | kDirtyEvenIfInactive);
    }
    // An odd mode, or a record already in a list, ends the work here: modes 1 and 3 return, while
    // 0 and 2 go on to look for a canvas if there is no record.
    if ((mode & 1) != 0 || m_MainRecord.owner != nullptr)
        return;
    Canvas* canvas = FindEnclosingCanvas(TransformOf(*this));
    SetCanvas(canvas);
    if (canvas != nullptr)
    {
        canvas->MarkOrderDirty();
        MarkEnclosingCanvasesDirty(canvas);
    }
}

void CanvasRenderer::Deactivate(int32_t mode)
{
    // Changes still pending would be lost with the interest.
    if (m_ListensToTransforms && mode == 0)
        ProcessCanvasRendererTransformChanges();
    // Runs for every mode, whereas the pending changes are handled just for mode 0. That handling
    // covers all renderers, not this one alone, and must precede this call.
    SetListening(false);
    Orvix::Component::Deactivate(mode);
}

void CanvasRenderer::CheckConsistency()
{
    Orvix::Component::CheckConsistency();
    if (m_MainRecord.owner != nullptr)
        m_MainRecord.owner->changes |= kCanvasRebuildRecords;
}
} // namespace UI
