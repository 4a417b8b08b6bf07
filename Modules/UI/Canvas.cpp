// The canvas: stored form, setters, screen placement and the canvas tree.
#include "Modules/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

namespace UI
{
// Sorting fields are kept out of the inspector's plain view.
constexpr TransferMetaFlags kSortingFieldFlags = 0x1;

ObjectTypeInfo Canvas::s_TypeRecord;

// Handles point back at this data through their owner field, so they are reset before the memory
// goes.
CanvasBatchData::~CanvasBatchData()
{
    Reset();
}

// The handle remembers its place in each list, taken as the list's size before the append. In
// empty batch data both places are 0.
void CanvasBatchData::AddRecord(CanvasRenderRecordHandle& handle)
{
    handle.owner = this;
    handle.recordIndex = int32_t(records.size());
    handle.listIndex = int32_t(handles.size());
    records.emplace_back();
    records.back().recordIndex = handle.recordIndex;
    handles.push_back(&handle);
    changes |= kCanvasRebuildGeometry | kCanvasRebuildRecords;
}

// Nothing is erased from either list, because that would shift the positions stored in the other
// handles. The slot becomes null and the record stays without geometry; the marks ask for a
// rebuild.
void CanvasBatchData::RemoveRecord(CanvasRenderRecordHandle& handle)
{
    // A handle owned by other batch data carries positions into other lists, so using them here
    // would release the wrong record.
    if (handle.owner != this)
        return;
    if (handle.recordIndex >= 0 && size_t(handle.recordIndex) < records.size())
        records[size_t(handle.recordIndex)].ReleaseGeometry();
    if (handle.listIndex >= 0 && size_t(handle.listIndex) < handles.size())
        handles[size_t(handle.listIndex)] = nullptr;
    handle.Reset();
    changes |= kCanvasRebuildGeometry | kCanvasRebuildRecords;
}

void CanvasBatchData::Reset()
{
    // Slots emptied by RemoveRecord are null, and a handle that has since moved to another owner
    // must keep its state.
    for (CanvasRenderRecordHandle* handle : handles)
        if (handle != nullptr && handle->owner == this)
            handle->Reset();
    for (CanvasRenderRecord& record : records)
        record.ReleaseGeometry();
    handles.clear();
    records.clear();
    vertexTotal = 0;
    indexTotal = 0;
    // Pending marks are dropped together with the records they spoke of. A canvas that registers
    // again is marked dirty there.
    changes = 0;
}

Vector2f GetCanvasDisplaySize(int32_t display)
{
    Vector2f size;
    // Display 0 goes straight to the screen size, as does an extra display whose size cannot be
    // had.
    if (display > 0 && GetCameraHooks().GetDisplaySize(display, size))
        return size;
    return GetCameraHooks().GetScreenSize();
}

Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    SetEnabledByteForLoading(1);
    // The batch data is a member of the canvas, so this back pointer stays valid for as long as
    // the data exists.
    m_BatchData.canvas = this;
}

void Canvas::DetachRenderer(CanvasRenderer& renderer)
{
    m_Renderers.erase(std::remove(m_Renderers.begin(), m_Renderers.end(), &renderer), m_Renderers.end());
}

static void ForgetRenderers(std::vector<CanvasRenderer*>& renderers)
{
    // A copy is walked, so a DetachRenderer call made while a renderer lets go cannot disturb the
    // loop. The clear afterwards empties the list either way.
    const std::vector<CanvasRenderer*> attached = renderers;
    for (CanvasRenderer* renderer : attached)
        renderer->SetCanvas(nullptr);
    renderers.clear();
}

Canvas::~Canvas()
{
    ForgetRenderers(m_Renderers);
    // Nothing is left here after the destroy path's cleanup; a canvas freed without it lets go here.
    ReleaseDrawResources();
}

// This runs from CleanupBeforeDestroy and again from the destructor, so a second call has to find
// nothing left to free.
void Canvas::ReleaseDrawResources()
{
    DiscardCanvasDrawDataGeometry(m_DrawData);
    m_DrawData.output.Release();
    ReleaseSharedBuffer(m_VertexBuffer);
    ReleaseSharedBuffer(m_IndexBuffer);
}

void Canvas::CleanupBeforeDestroy()
{
    ReleaseDrawResources();
    Behaviour::CleanupBeforeDestroy();
}

// The order, names and type strings of these calls form the stored layout. Changing one affects
// existing data and calls for a look at the version number.
template <class V> void Canvas::Transfer(V& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.TransferWithTypeString(m_Camera, "m_Camera", "PPtr<Camera>");
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Transfer(m_AdditionalShaderChannelsFlag, "m_AdditionalShaderChannelsFlag");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kSortingFieldFlags);
    transfer.TransferWithTypeString(m_SortingOrder, "m_SortingOrder", "SInt16", kSortingFieldFlags);
    transfer.TransferWithTypeString(m_TargetDisplay, "m_TargetDisplay", "SInt8", kSortingFieldFlags);
    // The branch is compiled only for the safe-reading transfer. Data of version 2 ends up with
    // these three channels whatever was read above, while version 3 data keeps its stored flags.
    if constexpr (V::IsSafeRead())
    {
        // Stored before the extra channels existed, such canvases drew with these.
        if (transfer.IsVersionAtMost(2))
            m_AdditionalShaderChannelsFlag = kCanvasChannelTexCoord1 | kCanvasChannelNormal | kCanvasChannelTangent;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Canvas)

Canvas* Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_Parent != nullptr)
        canvas = canvas->m_Parent;
    return canvas;
}

// The cast only reuses the walk above, which changes no canvas.
const Canvas* Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

// Finds the nearest canvas, starting with this one, that overrides sorting, or else the root. If A
// is the root, B below it overrides and C below B does not, then C and B both sort by B, and A by
// itself.
Canvas* Canvas::GetSortingRoot()
{
    Canvas* canvas = this;
    while (canvas->m_Parent != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_Parent;
    return canvas;
}

const Canvas* Canvas::GetSortingRoot() const
{
    return const_cast<Canvas*>(this)->GetSortingRoot();
}

// The camera is looked up by ID on every call instead of being kept as a pointer, so one that no
// longer resolves gives null.
Camera* Canvas::GetCamera() const
{
    const int32_t id = GetRootCanvas()->m_Camera.GetInstanceID();
    return id != 0 ? dynamic_object_cast<Camera>(Object::IDToPointer(id)) : nullptr;
}

// The fallback is worked out on each call and the stored mode stays 1, so the canvas is back in
// camera mode as soon as its camera resolves again.
int32_t Canvas::GetRenderMode() const
{
    const int32_t mode = GetRootCanvas()->m_RenderMode;
    if (mode == kCanvasScreenSpaceCamera && GetCamera() == nullptr)
        return kCanvasScreenSpaceOverlay;
    return mode;
}

void Canvas::SetRenderMode(int32_t mode)
{
    Canvas* root = GetRootCanvas();
    // The comparison uses the stored mode, not the effective one from GetRenderMode, which may
    // report an overlay for a canvas stored as camera mode.
    if (root->m_RenderMode == mode)
        return;
    root->m_RenderMode = mode;
    // SetSortingLayerID refuses overlays, so the layer is put back to the default here, and its
    // cached value is refreshed with it.
    if (mode == kCanvasScreenSpaceOverlay)
    {
        const TagManager* tags = GetTagManager();
        root->m_SortingLayerID = tags != nullptr ? int32_t(tags->GetSortingLayerUniqueIDFromName("Default")) : 0;
        root->CacheSortingLayerValue();
    }
    root->UpdateCanvasRectTransform(true);
}

// Returns the stored ID even when no camera resolves from it, unlike GetCamera.
int32_t Canvas::GetWorldCamera() const
{
    return GetRootCanvas()->m_Camera.GetInstanceID();
}

void Canvas::SetWorldCamera(int32_t instanceID)
{
    Canvas* root = GetRootCanvas();
    if (root->m_Camera.GetInstanceID() == instanceID)
        return;
    root->m_Camera.SetInstanceID(instanceID);
    // In the other modes the ID is only stored; it takes effect for placement once the mode
    // becomes camera mode.
    if (root->m_RenderMode == kCanvasScreenSpaceCamera)
    {
        root->UpdateCanvasRectTransform(true);
        root->BroadcastDimensionsChanged();
    }
}

float Canvas::GetScaleFactor() const
{
    return GetRootCanvas()->m_ScaleFactor;
}

void Canvas::SetScaleFactor(float scale)
{
    Canvas* root = GetRootCanvas();
    // This has to come before the clamp: std::max with NaN as its first argument returns NaN,
    // which would also never compare equal to the old value.
    if (std::isnan(scale))
        return;
    // UpdateCanvasRectTransform divides by this factor, so 0 or -2 becomes 0.0001.
    scale = std::max(scale, 0.0001f);
    if (scale == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = scale;
    root->UpdateCanvasRectTransform(true);
    root->BroadcastDimensionsChanged();
}

float Canvas::GetReferencePixelsPerUnit() const
{
    return GetRootCanvas()->m_ReferencePixelsPerUnit;
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    // A NaN would spread into every graphic's pixel size; it is ignored like a NaN scale.
    if (std::isnan(value))
        return;
    Canvas* root = GetRootCanvas();
    value = std::max(value, 0.0001f);
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    // Placement does not use this value, so the subtree is told but the canvas is not placed
    // again.
    root->m_ReferencePixelsPerUnit = value;
    root->BroadcastDimensionsChanged();
}

// This walk stops at the pixel-perfect override, which is independent of the sorting override used
// by GetSortingRoot.
bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_Parent != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_Parent;
    return canvas->m_PixelPerfect;
}

int16_t Canvas::GetSortingOrder() const
{
    return GetSortingRoot()->m_SortingOrder;
}

void Canvas::SetSortingOrder(int16_t order)
{
    // Such a canvas takes its order from its sorting root, so a value stored here would not show
    // in GetSortingOrder.
    if (m_Parent != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = order;
    if (GetRenderMode() == kCanvasScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManager())
            manager->SortRootCanvases();
}

int32_t Canvas::GetSortingLayerID() const
{
    return GetSortingRoot()->m_SortingLayerID;
}

void Canvas::SetSortingLayerID(int32_t id)
{
    if (GetRenderMode() == kCanvasScreenSpaceOverlay || (m_Parent != nullptr && !m_OverrideSorting))
        return;
    const TagManager* tags = GetTagManager();
    // Without a tag manager only 0 is accepted, so an ID of 7 becomes 0 there.
    if (tags == nullptr ? id != 0 : !tags->IsSortingLayerIDValid(uint32_t(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    CacheSortingLayerValue();
}

void Canvas::CacheSortingLayerValue()
{
    // Without a tag manager every layer sorts as the default one.
    const TagManager* tags = GetTagManager();
    m_SortingLayerValue = int16_t(tags != nullptr ? tags->GetSortingLayerValueFromID(uint32_t(m_SortingLayerID)) : 0);
}

// Gives null for a canvas without a game object or with a plain Transform; callers then skip
// placement and broadcasts.
static RectTransform* RectTransformOf(const Canvas& canvas)
{
    GameObject* gameObject = canvas.GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_object_cast<RectTransform>(gameObject->GetTransformComponent()) : nullptr;
}

void Canvas::UpdateCanvasRectTransform(bool alignWithCamera)
{
    RectTransform* rect = RectTransformOf(*this);
    // The stored mode is tested, so camera mode without a live camera still gets in and is placed
    // like an overlay further down. Nested canvases are not placed here.
    if (m_RenderMode != kCanvasWorldSpace && rect != nullptr && m_Parent == nullptr)
    {
        int32_t changes = 0;
        if (m_RenderMode == kCanvasScreenSpaceOverlay)
        {
            const Vector3f world = rect->GetPosition();
            // An overlay belongs at world depth 0. Under a parent the depth is corrected through
            // the parent's space; without one, only the change is noted, and the final placement
            // below sets the position.
            if (std::fabs(world.z) > 0.0001f)
            {
                changes |= kCanvasPositionChanged;
                if (Transform* parent = rect->GetParent())
                    rect->SetLocalPosition(parent->InverseTransformPoint(Vector3f(world.x, world.y, 0.0f)));
            }
        }
        // With both anchors on the same point, the size delta is the whole size of the rectangle,
        // and the middle pivot makes its position the centre.
        rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        Camera* camera = GetRenderMode() == kCanvasScreenSpaceCamera ? GetCamera() : nullptr;
        float w, h, s;
        if (camera != nullptr)
        {
            const Rectf pixels = camera->GetPixelRect();
            float unitsPerPixel = 1.0f;
            // World units covered by one pixel at the canvas plane; a zero or NaN height keeps 1.
            // An orthographic size of 5 over 1000 pixels gives 5 * 2 / 1000 = 0.01. In
            // perspective, fov * pi / 360 is half the angle in radians, so distance 100 and a
            // field of view of 60 give about 115.5 / 1000 = 0.115.
            if (pixels.height != 0.0f && !std::isnan(pixels.height))
                unitsPerPixel =
                    camera->GetOrthographic()
                        ? camera->GetOrthographicSize() * 2.0f / pixels.height
                        : m_PlaneDistance * 2.0f * std::tan(camera->GetFov() * kPI / 360.0f) / pixels.height;
            s = unitsPerPixel * m_ScaleFactor;
            w = pixels.width;
            h = pixels.height;
        }
        else
        {
            const Vector2f size = GetCanvasDisplaySize(m_TargetDisplay);
            w = size.x;
            h = size.y;
            s = m_ScaleFactor;
        }
        // Size and scale cancel out: 1920 x 1080 with factor 2 gives a 960 x 540 rectangle drawn
        // at twice the scale, which covers the same pixels.
        const Vector2f sizeDelta(w / m_ScaleFactor, h / m_ScaleFactor);
        if (rect->GetSizeDelta() != sizeDelta)
            rect->SetSizeDelta(sizeDelta);
        const Vector3f scale(s, s, s);
        if (camera != nullptr)
        {
            if (rect->GetLocalScale() != scale)
            {
                // The scale is set before the canvas is aligned, and AlignWithCamera adds its own
                // change bits to the same word.
                rect->SetLocalScaleAndNotify(scale);
                changes |= kCanvasScaleChanged;
            }
            if (alignWithCamera)
                changes |= AlignWithCamera();
        }
        else
        {
            Vector3f target(w * 0.5f, h * 0.5f, 0.0f);
            if (Transform* parent = rect->GetParent())
                target = parent->InverseTransformPoint(target);
            const Vector2f anchored = rect->GetAnchoredPosition();
            const float dx = anchored.x - target.x, dy = anchored.y - target.y;
            // The limit applies to the squared distance, so offsets up to about 0.0001 units are
            // left alone.
            if (dx * dx + dy * dy > 9.999999e-9f)
                rect->SetAnchoredPosition(Vector2f(target.x, target.y));
            // These comparisons must precede the writes below; afterwards the old and new values
            // would match and no change would be reported.
            if (rect->GetLocalScale() != scale)
                changes |= kCanvasScaleChanged;
            const Quaternionf rotation = rect->GetRotation();
            if (!(rotation == Quaternionf::identity))
                changes |= kCanvasRotationChanged;
            const Vector3f centre(w * 0.5f, h * 0.5f, 0.0f);
            if (rect->GetPosition() != centre)
                changes |= kCanvasPositionChanged;
            // Without a parent, local and world space are the same, so one call sets everything.
            // Under a parent, the position and rotation are given in world space and only the
            // scale is local.
            if (rect->GetParent() == nullptr)
                rect->SetLocalPositionRotationScale(centre, Quaternionf::identity, scale);
            else
            {
                rect->SetPositionAndRotation(centre, Quaternionf::identity);
                rect->SetLocalScaleAndNotify(scale);
            }
        }
        // All changes go out as one message: a canvas that moved and was rescaled reports 1 | 8 =
        // 9.
        if (changes != 0)
            rect->SendTransformChanged(changes);
    }
    for (Canvas* nested : m_Nested)
        nested->UpdateCanvasRectTransform(true);
}

int32_t Canvas::AlignWithCamera()
{
    Camera* camera = GetRenderMode() == kCanvasScreenSpaceCamera && m_Parent == nullptr ? GetCamera() : nullptr;
    RectTransform* rect = RectTransformOf(*this);
    if (camera == nullptr || rect == nullptr)
        return 0;
    const Transform* cameraTransform = dynamic_object_cast<Transform>(camera->GetGameObject().GetTransformComponent());
    // A camera on or below the canvas's own transform would move along with it, so each alignment
    // would push the target further away. Such a canvas stays where it is.
    for (const Transform* t = cameraTransform; t != nullptr; t = t->GetParent())
        if (t == rect)
            return 0;
    int32_t changes = 0;
    const Quaternionf rotation = cameraTransform->GetRotation();
    // The canvas sits the plane distance along the camera's forward axis. An unrotated camera at
    // (0, 1, -10) with distance 100 puts it at (0, 1, 90).
    const Vector3f position =
        cameraTransform->GetPosition() + RotateVectorByQuat(rotation, Vector3f(0, 0, 1)) * m_PlaneDistance;
    // Position and rotation are written only when they differ, so an unmoved camera yields 0 and
    // the caller reports nothing for it.
    if (rect->GetPosition() != position)
    {
        rect->SetPosition(position);
        changes |= kCanvasPositionChanged;
    }
    if (!(rect->GetRotation() == rotation))
    {
        rect->SetRotation(rotation);
        changes |= kCanvasRotationChanged;
    }
    return changes;
}

// Which list to leave is worked out from the current parent and override, so this must run before
// either of them changes.
void Canvas::LeaveList()
{
    if (m_Parent == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->RemoveRootCanvas(*this);
    }
    else
    {
        std::vector<Canvas*>& list = m_Parent->m_Nested;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_Parent->MarkOrderDirty();
    }
    // Renderers queued for this canvas are dropped whichever list it was in.
    if (CanvasManager* manager = GetCanvasManager())
        manager->DropDirtyRenderers(*this);
}

// Uses the same test as LeaveList, so both agree on the list: the manager's for a root or
// overriding canvas, the parent's nested list otherwise.
void Canvas::JoinList()
{
    if (m_Parent == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->AddRootCanvas(*this);
    }
    else
    {
        m_Parent->m_Nested.push_back(this);
        m_Parent->MarkOrderDirty();
    }
}

// The order matters: leave under the old parent, then assign, then join under the new one. An
// unchanged parent returns early and keeps the canvas's place in its list.
void Canvas::SetParent(Canvas* parent)
{
    if (parent == m_Parent)
        return;
    LeaveList();
    m_Parent = parent;
    JoinList();
}

void Canvas::UpdateParentCanvas()
{
    Canvas* found = nullptr;
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
    // The search begins above this canvas's own transform, so it cannot find itself.
    for (const Transform* t = transform != nullptr ? transform->GetParent() : nullptr; t != nullptr; t = t->GetParent())
    {
        const GameObject* holder = t->GetGameObjectPtr();
        Canvas* candidate = holder != nullptr
                                ? static_cast<Canvas*>(holder->FindComponentOfType(Canvas::GetClassTypeRecord()))
                                : nullptr;
        // An inactive holder still counts while its canvas is registered, but a canvas being
        // destroyed never does. The nearest match wins, and null makes this canvas a root.
        if (candidate != nullptr && (holder->IsActive() || candidate->IsAddedToManager()) && !candidate->m_Destroying)
        {
            found = candidate;
            break;
        }
    }
    SetParent(found);
}

void Canvas::RegisterWithManager()
{
    SetChangeInterest(true);
    if (CanvasManager* manager = GetCanvasManager())
        manager->AddRootCanvas(*this);
    // Cleared before the broadcast, because UpdateParentCanvas in the descendants skips a canvas
    // with this flag set.
    m_Destroying = false;
    // The canvas hears it too, finds its parent and leaves the root list again when nested.
    BroadcastHierarchyChanged();
    // If the broadcast has already found the parent, SetParent sees no change and returns at once.
    UpdateParentCanvas();
    // The matrix depends on which canvas is the root, so it is refreshed only after the parent is
    // known.
    RefreshRootWorldToLocal();
    MarkDirty();
    if (m_Parent != nullptr)
        m_Parent->MarkDirty();
}

void Canvas::UnregisterFromManager()
{
    ForgetRenderers(m_Renderers);
    // The parent must still be set here, since it decides which list the canvas is taken from; it
    // is cleared further down.
    LeaveList();
    BroadcastHierarchyChanged();
    m_Parent = nullptr;
    // Batch jobs read the records, so they have to finish before the records are thrown away.
    WaitForGeometry();
    m_BatchData.Reset();
    SetChangeInterest(false);
}

void Canvas::WillDestroy()
{
    // Set before the broadcast, so that descendants searching for a parent pass over this canvas.
    m_Destroying = true;
    // Descendants look for another parent.
    BroadcastHierarchyChanged();
}

void Canvas::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    MarkDirty();
    if ((mode & 0x5) != 0 && IsAddedToManager())
    {
        UpdateCanvasRectTransform(true);
        BroadcastDimensionsChanged();
    }
    if ((mode & 0xD) != 0)
        CacheSortingLayerValue();
    // Takes the current values as the baseline, so freshly loaded fields are not mistaken for
    // in-place changes by the comparisons below.
    if ((mode & 0x3) != 0)
    {
        m_PreviousPlaneDistance = m_PlaneDistance;
        m_PreviousPixelPerfect = m_PixelPerfect;
        m_PreviousOverrideSorting = m_OverrideSorting;
        m_PreviousBucketSize = m_SortingBucketNormalizedSize;
    }
    // Values changed in place (an inspector or an animation wrote the fields).
    if ((mode & 0x10) != 0)
    {
        if (m_PlaneDistance != m_PreviousPlaneDistance)
        {
            m_PreviousPlaneDistance = m_PlaneDistance;
            // Plane distance is used in placing root canvases, so a nested one only updates its
            // remembered value.
            if (m_Parent == nullptr)
            {
                if (CanvasManager* manager = GetCanvasManager())
                    manager->SortRootCanvases();
                MarkDirty();
            }
        }
        if (m_PixelPerfect != m_PreviousPixelPerfect)
        {
            m_PreviousPixelPerfect = m_PixelPerfect;
            BroadcastDimensionsChanged();
        }
        if (m_OverrideSorting != m_PreviousOverrideSorting)
            OnOverrideSortingChanged();
        if (m_SortingBucketNormalizedSize != m_PreviousBucketSize)
        {
            // The clamped value is compared again: with 1 remembered, a written 1.5 becomes 1 and
            // causes no rebuild.
            m_SortingBucketNormalizedSize = std::clamp(m_SortingBucketNormalizedSize, 0.0f, 1.0f);
            if (m_SortingBucketNormalizedSize != m_PreviousBucketSize)
            {
                m_PreviousBucketSize = m_SortingBucketNormalizedSize;
                MarkDirty();
            }
        }
    }
}

void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, 0.001f);
    CanvasManager* manager = GetCanvasManager();
    if (m_Parent != nullptr && manager != nullptr)
    {
        // The lists a canvas is in follow its override: an overriding one is a root, the others nested.
        std::vector<Canvas*>& nested = m_Parent->m_Nested;
        const auto found = std::find(nested.begin(), nested.end(), this);
        // The canvas must be in exactly one of the two lists, so each branch takes it out of one
        // and puts it into the other. When the list already fits the field, neither runs.
        if (m_OverrideSorting && found != nested.end())
        {
            nested.erase(found);
            manager->AddRootCanvas(*this);
        }
        else if (!m_OverrideSorting && found == nested.end())
        {
            nested.push_back(this);
            manager->RemoveRootCanvas(*this);
        }
        // The lists match the field now: a later in-place look must not move the canvas again.
        m_PreviousOverrideSorting = m_OverrideSorting;
    }
    if (GetRenderMode() == kCanvasScreenSpaceOverlay && manager != nullptr)
        manager->SortRootCanvases();
    MarkDirty();
}

// Sends nothing when the canvas has no RectTransform.
void Canvas::BroadcastDimensionsChanged()
{
    if (RectTransform* rect = RectTransformOf(*this))
    {
        MessageData data;
        rect->BroadcastMessage(kRectTransformDimensionsChangeMessage, data);
    }
}

void Canvas::ReleaseBatchData()
{
    // Jobs still running may be using the draw data, so they are completed before anything is
    // released.
    WaitForGeometry();
    m_DrawData.output.Release();
    ReleaseSharedBuffer(m_VertexBuffer);
    ReleaseSharedBuffer(m_IndexBuffer);
    m_AssetUsers.NotifyAssetGone();
    // Marked after the release, so the next rebuild makes the freed output and buffers anew.
    MarkDirty();
}
} // namespace UI

void RegisterCanvasClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(UI::Canvas::s_TypeRecord, Behaviour::GetClassTypeRecord(), "Canvas", "UI",
                                  kClassIDCanvas, sizeof(UI::Canvas), &ProduceObjectOfClass<UI::Canvas>, false, true);
    // The canvas change systems start and end with the type, since a canvas signs its transform up
    // with them when it registers with the manager.
    desc.initCallback = &UI::InitializeCanvasChangeSystems;
    desc.cleanupCallback = &UI::CleanupCanvasChangeSystems;
    GetObjectTypeRegistry()->RegisterType(desc);
}
