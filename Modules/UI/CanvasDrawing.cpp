// Canvas updates and drawing: the record walk, the rebuild into the canvas's buffers, overlay
// drawing and the hand-over of camera and world canvases to cameras.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/CanvasTransforms.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace UI
{
namespace
{
// Goes through the global pass context's property sheet; when there is no such context the value
// is dropped without a message.
void SetGlobalFloat(const char* name, float value)
{
    if (PassContext* context = GetGlobalPassContext())
        context->GetProperties().SetFloat(GetPropertyNameID(name), 0, value);
}

// Describes one interleaved vertex in stream 0. Each add takes the next free offset, so the order
// of the calls is the memory layout and has to agree with what the geometry write puts into the
// buffer for the same flags. With no flags the position is at 0, the colour at 12 and the first
// texture coordinate at 16, 24 bytes in total; the normal flag moves the colour to 24 and the
// coordinate to 28.
VertexChannelsLayout CanvasVertexLayout(int32_t flags)
{
    VertexChannelsLayout layout = {};
    uint8_t offset = 0;
    auto add = [&](int channel, uint8_t format, uint8_t dimension, uint8_t size)
    {
        layout.channels[channel] = VertexChannel{0, offset, format, dimension};
        offset = uint8_t(offset + size);
    };
    add(kShaderChannelVertex, kVertexFormatFloat32, 3, 12);
    if (flags & kCanvasChannelNormal)
        add(kShaderChannelNormal, kVertexFormatFloat32, 3, 12);
    add(kShaderChannelColor, kVertexFormatUNorm8, 4, 4);
    add(kShaderChannelTexCoord0, kVertexFormatFloat32, 2, 8);
    // Bits 0 to 2 of the flags choose the second to fourth texture coordinates one by one; a
    // coordinate left out takes no space, and the later ones move up.
    for (int k = 0; k < 3; ++k)
        if (flags & (1 << k))
            add(kShaderChannelTexCoord1 + k, kVertexFormatFloat32, 2, 8);
    if (flags & kCanvasChannelTangent)
        add(kShaderChannelTangent, kVertexFormatFloat32, 4, 16);
    return layout;
}
} // namespace

// Makes holder own a buffer of at least the given size, and returns whether it does. Sizes only
// grow while a buffer is reused: with 4800 bytes held, a request for 2400 keeps the buffer and
// heldBytes stays 4800, while 4801 replaces it. On false, holder is null and heldBytes is 0, a
// state that WaitForGeometry handles by dropping the pending geometry.
bool UpdateSharedBuffer(CanvasBatchBuffer*& holder, size_t& heldBytes, size_t bytes, uint32_t target)
{
    // A reference count above 1 means that something else still holds this buffer; writing into it
    // would change the geometry under that holder, so a new buffer is made and the old one lives
    // on with the other references.
    if (holder != nullptr && holder->GetRefCount() == 1 && holder->GetBuffer() != nullptr && heldBytes >= bytes)
        return true;
    // The old reference goes before the new buffer is made, so that no failure below can leave a
    // stale buffer paired with a new size.
    ReleaseSharedBuffer(holder);
    heldBytes = 0;
    if (!IsGfxDevicePresent() || bytes == 0)
        return false;
    GfxBufferDesc desc;
    desc.size = bytes;
    desc.target = target;
    // Written again at every rebuild of the canvas.
    desc.usage = kCanvasBufferUsageDynamic;
    GfxBuffer* buffer = GetGfxDevice().CreateBuffer(desc, nullptr, 0);
    if (buffer == nullptr)
        return false;
    holder = EngineNew<CanvasBatchBuffer>(kMemRenderer, kMemRenderer, buffer);
    heldBytes = bytes;
    return true;
}

// Gives up only this holder's reference; the buffer remains while others hold one. A null holder
// is accepted.
void ReleaseSharedBuffer(CanvasBatchBuffer*& holder)
{
    if (holder != nullptr)
        holder->Release();
    holder = nullptr;
}

// Recurses up the parent canvases: the parent's result is the starting alpha of this canvas, and a
// canvas without a parent starts from 1.
float Canvas::GetGroupAlpha() const
{
    const Transform* own = TransformOf(*this);
    if (m_Parent == nullptr)
        return ComputeCanvasGroupAlpha(own, nullptr, 1.0f);
    return ComputeCanvasGroupAlpha(own, TransformOf(*m_Parent), m_Parent->GetGroupAlpha());
}

// Takes the union of this canvas's drawn bounds and those of its nested canvases at every depth.
// Empty bounds, with min at +infinity and max at -infinity, leave the union as it was, so the
// result is itself empty when nothing was drawn.
void Canvas::GetBoundsIncludingNested(float outMin[3], float outMax[3]) const
{
    for (int k = 0; k < 3; ++k)
    {
        outMin[k] = m_DrawData.output.boundsMin[k];
        outMax[k] = m_DrawData.output.boundsMax[k];
    }
    for (const Canvas* nested : m_Nested)
    {
        float lo[3], hi[3];
        nested->GetBoundsIncludingNested(lo, hi);
        for (int k = 0; k < 3; ++k)
        {
            outMin[k] = std::min(outMin[k], lo[k]);
            outMax[k] = std::max(outMax[k], hi[k]);
        }
    }
}

// Visits the hierarchy depth first, a node before its children, which makes the record order the
// drawing order of the hierarchy. A node without a renderer, or with an inactive object, adds no
// record of its own, but its children are still visited. The counter numbers the direct nested
// canvases in the order they are met.
static void WalkRecords(Canvas& canvas, Transform& node, int32_t& counter)
{
    GameObject* gameObject = node.GetGameObjectPtr();
    CanvasRenderer* renderer =
        gameObject != nullptr && gameObject->IsActive()
            ? static_cast<CanvasRenderer*>(gameObject->FindComponentOfType(CanvasRenderer::GetClassTypeRecord()))
            : nullptr;
    if (renderer != nullptr)
    {
        Canvas* found = FindEnclosingCanvas(&node);
        if (found == &canvas)
        {
            renderer->RegisterRecord(&canvas, false);
            for (uint32_t i = 0; i < node.GetChildrenCount(); ++i)
                WalkRecords(canvas, node.GetChild(i), counter);
            // The pop record comes after the whole subtree, so that the records of the children
            // lie between it and the renderer's first record.
            if (renderer->HasPopInstruction() && gameObject->IsActive())
                renderer->RegisterRecord(&canvas, true);
            return;
        }
        // A graphic of a nested canvas: that canvas's marker stands for all of its graphics here,
        // where the first of them is met.
        Canvas* nested = found;
        // Climbs to the nested canvas directly below this one. For a graphic of C, where C is
        // nested in B and B in this canvas, the climb goes from C to B, and B gets the marker; C's
        // marker belongs to B's own walk.
        while (nested != nullptr && nested->GetParentCanvas() != &canvas)
            nested = nested->GetParentCanvas();
        // RebuildRenderRecords sets the index to -1 before the walk and the marker replaces it, so
        // a nested canvas gets one marker however many of its graphics are met.
        if (nested != nullptr && nested->GetNestedOrderIndex() == -1.0f)
        {
            CanvasBatchData& data = canvas.GetBatchData();
            CanvasRenderRecord marker;
            marker.isNestedCanvas = true;
            marker.recordIndex = int32_t(data.records.size());
            if (Transform* rect = TransformOf(*nested))
            {
                // The nested canvas's stored matrix is refreshed first, because the marker's
                // transform is built from it: the nested rectangle's local space to world, then to
                // the root canvas's space.
                if (Transform* root = TransformOf(*nested->GetRootCanvas()))
                    nested->GetBatchData().rootWorldToLocal = root->GetWorldToLocalMatrix();
                MultiplyMatrices3x4(nested->GetBatchData().rootWorldToLocal, rect->GetLocalToWorldMatrix(),
                                    marker.transform);
                if (RectTransform* r = dynamic_object_cast<RectTransform>(rect))
                {
                    // Width and height can be negative, so the corners are ordered here: x 0 with
                    // width -50 gives the range -50 to 0.
                    const Rectf box = r->GetRect();
                    marker.localBounds = MinMaxAABB(
                        Vector3f(std::min(box.x, box.x + box.width), std::min(box.y, box.y + box.height), 0),
                        Vector3f(std::max(box.x, box.x + box.width), std::max(box.y, box.y + box.height), 0));
                }
            }
            marker.UpdateCanvasBounds();
            data.records.push_back(marker);
            nested->SetNestedOrderIndex(float(counter++));
        }
        // The node's children are not visited: the marker already covers this part of the
        // hierarchy, and the nested canvas walks it for its own records.
        return;
    }
    for (uint32_t i = 0; i < node.GetChildrenCount(); ++i)
        WalkRecords(canvas, node.GetChild(i), counter);
}

void Canvas::RebuildRenderRecords()
{
    MarkParentsOfReorderedCanvases();
    if (!(m_BatchData.changes & kCanvasRebuildRecords))
        return;
    // The gather jobs read the record array through a plain pointer, so they have to end before
    // Reset changes it.
    WaitForGeometry();
    m_BatchData.Reset();
    // -1 stands for not met yet; both the walk and the sort below test for it.
    for (Canvas* nested : m_Nested)
        nested->SetNestedOrderIndex(-1.0f);
    int32_t counter = 0;
    if (Transform* own = TransformOf(*this))
        WalkRecords(*this, *own, counter);
    // The sort needs the indices that the walk gave, and the depths need the sorted list, so these
    // three steps keep this order.
    SortNestedCanvases();
    AssignAbsoluteDepths();
    // An assignment, not an added bit: the walk has dealt with the other changes, and what remains
    // is the geometry, which UpdateBatches then schedules.
    m_BatchData.changes = kCanvasRebuildGeometry;
}

// Orders the nested canvases by sorting layer, then sorting order, then the place where the walk
// met them. Drawing pairs the n-th nested marker with the n-th entry of this list, so this order
// decides which canvas is drawn at which marker. Overlay canvases leave the layer out of the
// comparison.
void Canvas::SortNestedCanvases()
{
    const bool layers = GetRenderMode() != kCanvasScreenSpaceOverlay;
    std::stable_sort(m_Nested.begin(), m_Nested.end(),
                     [layers](const Canvas* a, const Canvas* b)
                     {
                         if (layers && a->GetOwnSortingLayerValue() != b->GetOwnSortingLayerValue())
                             return a->GetOwnSortingLayerValue() < b->GetOwnSortingLayerValue();
                         if (a->GetSortingOrder() != b->GetSortingOrder())
                             return a->GetSortingOrder() < b->GetSortingOrder();
                         // A canvas the walk did not meet (-1) goes after every other.
                         const float ia = a->GetNestedOrderIndex(), ib = b->GetNestedOrderIndex();
                         // An unmet canvas on the left is never less, not even than another unmet
                         // one, which keeps the ordering strict as the sort requires. Indices -1,
                         // 1, 0 come out as 0, 1, -1.
                         if (ia == -1.0f)
                             return false;
                         return ib == -1.0f || ia < ib;
                     });
}

// Numbering restarts at the sorting root, since a change in one canvas shifts the depths of those
// numbered after it.
void Canvas::AssignAbsoluteDepths()
{
    int32_t counter = 0;
    GetSortingRoot()->AssignAbsoluteDepths(counter);
}

// Numbers the graphics of this canvas and its nested ones in one sequence. A gap between the
// position and a handle's record index is where nested markers lie, and the nested canvases take
// their numbers there. With handles at records 0 and 2 and a nested canvas of three graphics
// between them, the first handle gets 0, the nested graphics 1 to 3 and the second handle 4.
void Canvas::AssignAbsoluteDepths(int32_t& counter)
{
    // The record position p counts this canvas's records: one per handle, one per nested marker.
    int32_t position = 0;
    size_t next = 0;
    for (CanvasRenderRecordHandle* handle : m_BatchData.handles)
    {
        if (handle != nullptr)
        {
            while (handle->recordIndex > position && next < m_Nested.size())
            {
                m_Nested[next++]->AssignAbsoluteDepths(counter);
                ++position;
            }
            handle->absoluteDepth = counter++;
        }
        // A null handle still takes up a record position, though it uses no depth.
        ++position;
    }
    // Nested canvases whose markers follow the last handle, and those without a marker, are
    // numbered at the end.
    while (next < m_Nested.size())
        m_Nested[next++]->AssignAbsoluteDepths(counter);
}

// Brings one canvas up to date and then its nested ones. The earlier rebuild is completed first,
// because the steps below change the records and may replace the buffers it uses. Batches are only
// scheduled here; the geometry reaches the buffers in WaitForGeometry.
void Canvas::UpdateBatches()
{
    WaitForGeometry();
    RefreshChangedCanvasMatrices();
    const float alpha = GetGroupAlpha();
    ProcessCanvasRendererTransformChanges();
    RebuildRenderRecords();
    if (CanvasManager* manager = GetCanvasManager())
        manager->SyncDirtyRenderers(this);
    if (m_BatchData.changes & kCanvasRebuildGeometry)
    {
        const int32_t flags = m_AdditionalShaderChannelsFlag;
        m_VertexStride = GetCanvasVertexStride(flags);
        if (IsGfxDevicePresent())
            m_VertexDeclaration = GetGfxDevice().GetVertexDeclaration(CanvasVertexLayout(flags));
        const int32_t vertices = m_BatchData.vertexTotal, indices = m_BatchData.indexTotal;
        // Four vertices of 24 bytes ask for 96 bytes, and six indices for 12. The results are not
        // tested here: a missing buffer is found when the geometry is about to be written.
        if (vertices > 0)
            UpdateSharedBuffer(m_VertexBuffer, m_VertexBufferBytes, size_t(m_VertexStride) * size_t(vertices),
                               kGfxBufferTargetVertex);
        if (indices > 0)
            UpdateSharedBuffer(m_IndexBuffer, m_IndexBufferBytes, 2u * size_t(indices), kGfxBufferTargetIndex);
        CanvasBuildSettings settings;
        settings.screenSpace = GetRenderMode() != kCanvasWorldSpace;
        settings.bucketFraction = GetRootCanvas()->m_SortingBucketNormalizedSize;
        settings.channelFlags = flags;
        if (GameObject* gameObject = GetGameObjectPtr())
            if (RectTransform* rect = dynamic_object_cast<RectTransform>(gameObject->GetTransformComponent()))
            {
                const Rectf box = rect->GetRect();
                const float f = settings.bucketFraction == 0.0f ? 0.1f : settings.bucketFraction;
                // The limit keeps the conversion to int32_t in range, and a size that is not
                // finite falls back to 1. A 1920 by 1080 rectangle with fraction 0.1 gives a
                // bucket of 192. Without a RectTransform the default of the settings stays.
                const double size = std::min(double(std::fabs(std::max(box.width, box.height))) * f, 2147483520.0);
                settings.rectBucketSize = std::isfinite(size) ? std::max(int32_t(size), 1) : 1;
            }
        // The jobs keep the pointer to the records, so the array must stay unchanged until the
        // batch fence is completed.
        ScheduleCanvasBatchJobs(m_DrawData, m_BatchData.records.data(), m_BatchData.records.size(), vertices, indices,
                                settings, alpha);
        m_BatchData.changes &= uint16_t(~kCanvasRebuildGeometry);
    }
    for (Canvas* nested : m_Nested)
        nested->UpdateBatches();
}

// Ends the rebuild on the calling thread: waits for the batch jobs, then writes or drops the
// geometry they left. The pending pointer can be tested before the wait because it is set when the
// jobs are scheduled and the jobs themselves do not change it. A second call finds nothing pending
// and returns quickly.
void Canvas::WaitForGeometry()
{
    if (m_DrawData.pending == nullptr)
    {
        WaitForCanvasBatchJobs(m_DrawData);
        return;
    }
    GfxBuffer* vertices = m_VertexBuffer != nullptr ? m_VertexBuffer->GetBuffer() : nullptr;
    GfxBuffer* indices = m_IndexBuffer != nullptr ? m_IndexBuffer->GetBuffer() : nullptr;
    if (!IsGfxDevicePresent() || vertices == nullptr || indices == nullptr)
    {
        DiscardCanvasDrawDataGeometry(m_DrawData);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const size_t vertexBytes = m_VertexBufferBytes, indexBytes = m_IndexBufferBytes;
    void* vertexMemory = device.BeginBufferWrite(vertices, 0, vertexBytes);
    void* indexMemory = device.BeginBufferWrite(indices, 0, indexBytes);
    const bool mapped = vertexMemory != nullptr && indexMemory != nullptr;
    if (!mapped)
    {
        // Buffers that were not written hold no valid indices: drawing them could read anywhere.
        ErrorString("The canvas's geometry could not be written to its buffers; it is not drawn");
        // The discard waits for the batch jobs, which fill the output; clearing the output before
        // that would let them fill it again.
        DiscardCanvasDrawDataGeometry(m_DrawData);
        m_DrawData.output.BeginRebuild();
    }
    else
        WriteCanvasDrawDataGeometry(m_DrawData, vertexMemory, vertexBytes, indexMemory, indexBytes);
    // Each write that was begun is ended, even when the other buffer could not be mapped; a size
    // of 0 then says that nothing was written.
    if (vertexMemory != nullptr)
        device.EndBufferWrite(vertices, mapped ? vertexBytes : 0);
    if (indexMemory != nullptr)
        device.EndBufferWrite(indices, mapped ? indexBytes : 0);
}

// Turns the material's clip keyword on when at least one sub-batch has a nonzero _UseClipRect, and
// off otherwise; a missing sheet or property counts as not clipped. The off case matters as much,
// since batches can share a material and would otherwise inherit the keyword from the one before.
static void UpdateClipRectKeyword(Canvas& canvas, const CanvasBatch& batch, Material& material)
{
    const int32_t useClip = GetPropertyNameID("_UseClipRect");
    bool clipped = false;
    const CanvasBatchOutput& output = canvas.GetDrawData().output;
    for (int32_t s = 0; s < batch.subBatchCount; ++s)
    {
        const ShaderPropertySheet* sheet = output.subBatches[size_t(batch.firstSubBatch + s)].properties;
        const int index = sheet != nullptr ? sheet->FindPropertyIndex(useClip, kShaderPropFloat) : -1;
        if (index >= 0 && sheet->GetFloat(index) != 0.0f)
            clipped = true;
    }
    if (clipped)
        material.EnableKeyword("ORVIX_UI_CLIP_RECT");
    else
        material.DisableKeyword("ORVIX_UI_CLIP_RECT");
}

// Draws every sub-batch once per material pass. The material is looked up by its ID at each draw,
// so a batch whose material no longer exists is skipped.
static void DrawOverlayBatch(Canvas& canvas, const CanvasBatch& batch)
{
    Material* material = dynamic_object_cast<Material>(Object::IDToPointer(batch.materialID));
    PassContext* context = GetGlobalPassContext();
    if (material == nullptr || context == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const CanvasBatchOutput& output = canvas.GetDrawData().output;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // The keyword has to be in place before SetPass, which applies the pass with the
        // material's current state.
        UpdateClipRectKeyword(canvas, batch, *material);
        if (material->SetPass(pass, *context) < 0)
            continue;
        for (int32_t s = 0; s < batch.subBatchCount; ++s)
        {
            if (canvas.GetVertexBuffer() == nullptr || canvas.GetIndexBuffer() == nullptr)
                return;
            const CanvasSubBatch& sub = output.subBatches[size_t(batch.firstSubBatch + s)];
            // Properties are set after the pass and before the draw, so that each sub-batch draws
            // with its own values.
            if (sub.properties != nullptr)
                device.SetShaderPropertiesShared(*sub.properties);
            VertexStreamSource stream;
            stream.buffer = canvas.GetVertexBuffer()->GetBuffer();
            stream.stride = uint32_t(canvas.GetVertexStride());
            device.DrawBuffers(canvas.GetIndexBuffer()->GetBuffer(), &stream, 1, &sub.range, 1,
                               canvas.GetVertexDeclaration(), 1);
        }
    }
}

// Draws the batches in order and descends into a nested canvas at its marker: own batch, marker,
// own batch draws the first batch, the nested canvas, then the second batch. Each nested call
// completes its own geometry first.
void DrawCanvasOverlay(Canvas& canvas)
{
    canvas.WaitForGeometry();
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    size_t cursor = 0;
    const CanvasBatchOutput& output = canvas.GetDrawData().output;
    // Without batches there are no markers to follow, yet nested canvases may have something to
    // draw, so they are visited in their sorted order.
    if (output.batches.empty())
    {
        for (Canvas* child : nested)
            DrawCanvasOverlay(*child);
        return;
    }
    const Vector2f size = GetCanvasDisplaySize(canvas.GetTargetDisplay());
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, size.x, 0.0f, size.y, -1000.0f, 1000.0f);
    Matrix4x4f rootToWorld = Matrix4x4f::identity;
    if (Transform* root = TransformOf(*canvas.GetRootCanvas()))
        rootToWorld = root->GetLocalToWorldMatrix();
    for (const CanvasBatch& batch : output.batches)
    {
        if (batch.nestedMarker)
        {
            if (cursor < nested.size())
                DrawCanvasOverlay(*nested[cursor++]);
            continue;
        }
        // Set again for each batch, because a nested canvas drawn in between sets matrices of its
        // own. The root's transform is part of the projection, which leaves view and world as
        // identity.
        device.SetProjectionMatrix(projection * rootToWorld);
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        DrawOverlayBatch(canvas, batch);
    }
}

void RenderCanvasOverlays(const std::vector<Canvas*>& roots, int32_t display)
{
    bool setUp = false;
    for (Canvas* canvas : roots)
    {
        if (canvas->GetTargetDisplay() != display || canvas->GetRenderMode() != kCanvasScreenSpaceOverlay)
            continue;
        // The setup runs once, at the first overlay canvas of this display; a display without one
        // is neither cleared nor given a viewport.
        if (!setUp && IsGfxDevicePresent())
        {
            GfxDevice& device = GetGfxDevice();
            device.Clear(4, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
            const Vector2f size = GetCanvasDisplaySize(display);
            const int32_t w = int32_t(std::lround(size.x)), h = int32_t(std::lround(size.y));
            device.SetViewport(RectInt(0, 0, w, h));
            // The last two components are 1 plus the size of a pixel: 1920 by 1080 gives about
            // 1.00052 and 1.00093.
            WriteBuiltinVector(device, "_ScreenParams",
                               Vector4f(float(w), float(h), 1.0f + 1.0f / float(w), 1.0f + 1.0f / float(h)));
            SetGlobalFloat("orvix_GUIZTestMode", 8.0f);
            setUp = true;
        }
        DrawCanvasOverlay(*canvas);
    }
}

// Creates one intermediate renderer per drawn batch, nested canvases at their markers. The counter
// is shared through the recursion and gives the order among them: from 0, an own batch gets 1, a
// nested canvas with two batches 2 and 3, and the next own batch 4.
static void SubmitBatches(Canvas& canvas, Camera& camera, int16_t& counter, const Matrix4x4f& matrix, int32_t layer)
{
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    const CanvasBatchOutput& output = canvas.GetDrawData().output;
    if (output.batches.empty())
    {
        for (Canvas* child : nested)
            SubmitBatches(*child, camera, counter, matrix, layer);
        return;
    }
    size_t cursor = 0;
    for (const CanvasBatch& batch : output.batches)
    {
        if (batch.nestedMarker)
        {
            if (cursor < nested.size())
                SubmitBatches(*nested[cursor++], camera, counter, matrix, layer);
            continue;
        }
        ++counter;
        float lo[3], hi[3];
        canvas.GetBoundsIncludingNested(lo, hi);
        const float inf = std::numeric_limits<float>::infinity();
        // Empty bounds would make the centre infinity minus infinity, which is not a number. The
        // counter has already advanced, so skipped batches leave gaps but keep the order.
        if ((lo[0] == inf && lo[1] == inf && lo[2] == inf) || (hi[0] == -inf && hi[1] == -inf && hi[2] == -inf))
            continue;
        // Every batch carries the bounds of the whole canvas and its nested ones: from (0, 0, 0)
        // to (200, 100, 0) the centre is (100, 50, 0) and the extent (100, 50, 0).
        const Vector3f centre((lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f);
        const Vector3f extent((hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, (hi[2] - lo[2]) * 0.5f);
        // Layer and order come from the sorting root, so a nested canvas that shares it sorts
        // together with its parent, and the counter decides between them.
        const Canvas* sortingRoot = canvas.GetSortingRoot();
        const uint64_t layering =
            GetCanvasLayeringValue(sortingRoot->GetSortingLayerValue(), sortingRoot->GetSortingOrder());
        CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
            &canvas.GetAssetUsers(), canvas.GetVertexBuffer(), canvas.GetVertexDeclaration(),
            uint32_t(canvas.GetVertexStride()), canvas.GetIndexBuffer(), matrix, counter, AABB(centre, extent),
            batch.materialID, uint64_t(uint32_t(layer)), false, camera.GetInstanceID());
        if (renderer == nullptr)
            continue;
        renderer->SetSortingData(layering);
        if (Material* material = dynamic_object_cast<Material>(Object::IDToPointer(batch.materialID)))
            UpdateClipRectKeyword(canvas, batch, *material);
        for (int32_t s = 0; s < batch.subBatchCount; ++s)
        {
            const CanvasSubBatch& sub = output.subBatches[size_t(batch.firstSubBatch + s)];
            CanvasBatchIntermediateRenderer::AddDrawCommand(*renderer, sub.range, sub.properties);
        }
    }
}

// Hands the canvas to one camera, continuing the caller's counter. With check set, a disabled
// camera or one whose object is missing or inactive gets nothing, but the pending geometry has
// been completed by then.
void SubmitCanvasToCamera(Canvas& canvas, Camera& camera, int16_t& counter, bool check)
{
    canvas.WaitForGeometry();
    if (check)
    {
        const GameObject* gameObject = camera.GetGameObjectPtr();
        if (!camera.GetEnabled() || gameObject == nullptr || !gameObject->IsActive())
            return;
    }
    const GameObject* gameObject = canvas.GetGameObjectPtr();
    const int32_t layer = gameObject != nullptr ? int32_t(gameObject->GetLayer()) : 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    // The root canvas's transform and this canvas's layer are passed down to the nested canvases
    // as well.
    if (Transform* root = TransformOf(*canvas.GetRootCanvas()))
        matrix = root->GetLocalToWorldMatrix();
    SubmitBatches(canvas, camera, counter, matrix, layer);
}
} // namespace UI
