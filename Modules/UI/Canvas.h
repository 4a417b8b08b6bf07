#pragma once
// The canvas: the behaviour that roots a tree of UI graphics, places screen-space canvases over the
// display or in front of their camera, and owns the records and draw data of its graphics.
#include <cstdint>
#include <vector>

#include "Modules/UI/CanvasBuild.h"
#include "Modules/UI/CanvasRenderRecord.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Camera;
class Material;
class VertexDeclaration;
struct MessageDescriptor;

// Broadcast over a canvas's subtree when the canvas tree may have changed there (a canvas joined,
// left, was destroyed or changed its sorting override).
extern MessageDescriptor kCanvasHierarchyChangedMessage;

namespace UI
{
class Canvas;
class CanvasRenderer;
class RectTransform;

enum CanvasRenderMode : int32_t
{
    kCanvasScreenSpaceOverlay = 0,
    kCanvasScreenSpaceCamera = 1,
    kCanvasWorldSpace = 2,
};

// Change kinds reported to the transform's dispatch after placement.
enum CanvasPlacementChange : int32_t
{
    kCanvasPositionChanged = 1,
    kCanvasRotationChanged = 2,
    kCanvasScaleChanged = 8,
};

// The change word of a canvas's batch data.
enum CanvasChangeBits : uint16_t
{
    kCanvasRebuildGeometry = 2,
    kCanvasRebuildRecords = 4,
};

// The records side of a canvas: its root's world-to-local matrix, the handles pointing into it, the
// records and the running totals the canvas renderers keep.
class CanvasBatchData
{
public:
    ~CanvasBatchData();
    // Appends a record for the handle and marks 6.
    void AddRecord(CanvasRenderRecordHandle& handle);
    // Drops the record's geometry, clears its handle slot and the handle; marks 6.
    void RemoveRecord(CanvasRenderRecordHandle& handle);
    // Every handle that still names this data is reset, geometry released, lists emptied.
    void Reset();

    Matrix4x4f rootWorldToLocal = Matrix4x4f::identity;
    std::vector<CanvasRenderRecordHandle*> handles;
    std::vector<CanvasRenderRecord> records;
    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;
    uint16_t changes = 0;
    // The canvas this data belongs to: its batch jobs read the records.
    Canvas* canvas = nullptr;
};

class Canvas : public Behaviour
{
    DECLARE_OBJECT_CLASS(Canvas)
    // The behaviour's fields, then render mode, camera, plane distance, the four switches, bucket
    // size, channel flags, sorting layer, order and target display; version 3.
    DECLARE_OBJECT_SERIALIZE()
public:
    Canvas(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;

    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    Canvas* GetSortingRoot();
    const Canvas* GetSortingRoot() const;
    bool IsRootCanvas() const { return m_Parent == nullptr; }
    Canvas* GetParentCanvas() const { return m_Parent; }

    // The root's mode, except that mode 1 without a live camera is an overlay.
    int32_t GetRenderMode() const;
    void SetRenderMode(int32_t mode);
    // The root's camera, null when it does not resolve.
    Camera* GetCamera() const;
    int32_t GetWorldCamera() const;
    void SetWorldCamera(int32_t instanceID);

    float GetScaleFactor() const;
    // At least 0.0001; NaN and unchanged values do nothing.
    void SetScaleFactor(float scale);
    float GetReferencePixelsPerUnit() const;
    // At least 0.0001; NaN and unchanged values do nothing.
    void SetReferencePixelsPerUnit(float value);
    bool GetPixelPerfect() const;
    int16_t GetSortingOrder() const;
    void SetSortingOrder(int16_t order);
    int32_t GetSortingLayerID() const;
    // Ignored on an overlay and on a nested canvas that does not override sorting; an ID the tag
    // manager does not know becomes 0; caches the layer's sorting value.
    void SetSortingLayerID(int32_t id);
    int32_t GetTargetDisplay() const { return GetRootCanvas()->m_TargetDisplay; }
    // The sorting layer value of the sorting root (0 without a tag manager).
    int16_t GetSortingLayerValue() const { return GetSortingRoot()->m_SortingLayerValue; }
    // This canvas's own cached value, which orders it among its parent's nested canvases.
    int16_t GetOwnSortingLayerValue() const { return m_SortingLayerValue; }

    // Places a root screen-space canvas over its display or camera; nested canvases follow.
    void UpdateCanvasRectTransform(bool alignWithCamera);
    // Mode-1 root only: moves the canvas to the plane in front of its camera; the noted change kinds.
    int32_t AlignWithCamera();

    // The render pipeline's default UI material, else "UI/Default" ("Default UI Material"), made
    // once; the same for textures with a separate alpha texture ("UI/DefaultETC1").
    static Material* GetDefaultCanvasMaterial();
    static Material* GetETC1SupportedCanvasMaterial();

    // Finds the parent canvas and moves between the manager's root list and nested lists.
    void UpdateParentCanvas();
    // Ignored on a root canvas and when unchanged; moves a nested canvas between its parent's
    // nested list and the manager's root list.
    void SetOverrideSorting(bool overrideSorting);
    // "OnCanvasHierarchyChanged": every listed canvas's order marked; a registered canvas finds its
    // parent again, refreshes its root matrix and is marked dirty.
    void OnCanvasHierarchyChanged();
    // "OnTransformChanged": a sibling-order change marks the parent's record list.
    void OnTransformChanged(int32_t flags);
    void RefreshRootWorldToLocal();
    // When this canvas moved: every moved canvas refreshes its root matrix and is marked dirty.
    void RefreshChangedCanvasMatrices();
    // The parents of canvases whose sibling order changed rebuild their record lists.
    void MarkParentsOfReorderedCanvases();
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_Nested; }

    CanvasBatchData& GetBatchData() { return m_BatchData; }
    CanvasDrawData& GetDrawData() { return m_DrawData; }
    CanvasAssetUsers& GetAssetUsers() { return m_AssetUsers; }
    void MarkDirty() { m_BatchData.changes |= kCanvasRebuildGeometry | kCanvasRebuildRecords; }
    void MarkOrderDirty() { m_BatchData.changes |= kCanvasRebuildRecords; }
    // Frees the draw data and marks the canvas dirty.
    void ReleaseBatchData();
    // Completes the batch jobs (and any pending geometry).
    void WaitForGeometry();
    // The renderers whose canvas this is: told when the canvas goes, so none keeps a stale pointer.
    void AttachRenderer(CanvasRenderer& renderer) { m_Renderers.push_back(&renderer); }
    void DetachRenderer(CanvasRenderer& renderer);
    void WaitForCanvasBatchJobsForTests() { WaitForCanvasBatchJobs(m_DrawData); }
    float GetNestedOrderIndex() const { return m_NestedOrderIndex; }
    void SetNestedOrderIndex(float index) { m_NestedOrderIndex = index; }

    // The frame's rebuild of this canvas and then of its nested canvases: records, renderer sync,
    // batch jobs and the buffers they fill.
    void UpdateBatches();
    // Rebuilds the record list when it is marked (the walk over the transform subtree).
    void RebuildRenderRecords();
    // The canvas's group alpha: its own groups and, nested, its parent's.
    float GetGroupAlpha() const;
    // Bounds of the batch geometry of this canvas and its nested canvases.
    void GetBoundsIncludingNested(float outMin[3], float outMax[3]) const;
    CanvasBatchBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    CanvasBatchBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    VertexDeclaration* GetVertexDeclaration() const { return m_VertexDeclaration; }
    int32_t GetVertexStride() const { return m_VertexStride; }

    int32_t m_RenderMode = kCanvasWorldSpace;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    float m_SortingBucketNormalizedSize = 0.0f;
    int32_t m_AdditionalShaderChannelsFlag = 0;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;

    // The destroy path's main-thread step gives the device buffers back: the object's memory may be
    // freed on the batch-deletion thread, which must not touch the graphics device.
    void CleanupBeforeDestroy() override;

protected:
    ~Canvas() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    void WillDestroy() override;

private:
    // The built batches and the device buffers they were written to.
    void ReleaseDrawResources();
    void SetParent(Canvas* parent);
    // The canvas's transform in the moved and reordered canvas systems and the reparented one.
    void SetChangeInterest(bool interested);
    void BroadcastHierarchyChanged();
    // "OnRectTransformDimensionsChange" over the canvas's subtree.
    void BroadcastDimensionsChanged();
    // Moves a nested canvas between its parent's list and the root list after its override changed.
    void OnOverrideSortingChanged();
    void CacheSortingLayerValue();
    // The nested list in drawing order: layer (outside overlays), sorting order, then walk order.
    void SortNestedCanvases();
    // Numbers every renderer instruction below the sorting root in depth-first draw order.
    void AssignAbsoluteDepths();
    void AssignAbsoluteDepths(int32_t& counter);
    void LeaveList();
    void JoinList();

    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    Canvas* m_Parent = nullptr;
    std::vector<Canvas*> m_Nested;
    float m_NestedOrderIndex = 0.0f;
    int16_t m_SortingLayerValue = 0;
    // What the fields held when last seen, to tell in-place changes.
    float m_PreviousPlaneDistance = 100.0f;
    bool m_PreviousPixelPerfect = false;
    bool m_PreviousOverrideSorting = false;
    float m_PreviousBucketSize = 0.0f;
    bool m_Destroying = false;
    CanvasBatchData m_BatchData;
    CanvasDrawData m_DrawData;
    CanvasAssetUsers m_AssetUsers;
    std::vector<CanvasRenderer*> m_Renderers;
    CanvasBatchBuffer* m_VertexBuffer = nullptr;
    CanvasBatchBuffer* m_IndexBuffer = nullptr;
    size_t m_VertexBufferBytes = 0;
    size_t m_IndexBufferBytes = 0;
    VertexDeclaration* m_VertexDeclaration = nullptr;
    int32_t m_VertexStride = 0;
};

// The device buffer usage of data rewritten often: the canvas's buffers change at every rebuild.
constexpr uint32_t kCanvasBufferUsageDynamic = 1;

// Makes the holder hold a device buffer of at least that many bytes: one that is shared (held by a
// renderer of an earlier frame) or too small is released and replaced. False without a device.
bool UpdateSharedBuffer(CanvasBatchBuffer*& holder, size_t& heldBytes, size_t bytes, uint32_t target);
void ReleaseSharedBuffer(CanvasBatchBuffer*& holder);

// Draws the overlay canvases of one display (stencil clear, viewport, screen parameters).
void RenderCanvasOverlays(const std::vector<Canvas*>& roots, int32_t display);
void DrawCanvasOverlay(Canvas& canvas);
// Adds one canvas-batch intermediate renderer per batch of the canvas (and its nested canvases)
// to the camera; counter numbers the submissions. check: an inactive camera gets nothing.
void SubmitCanvasToCamera(Canvas& canvas, Camera& camera, int16_t& counter, bool check);

// The display size a canvas of that target display is placed on and drawn to: an existing extra
// display's size, else the screen's.
Vector2f GetCanvasDisplaySize(int32_t display);
// The change systems and message callbacks of canvases; with the Canvas type's start and clean-up.
void InitializeCanvasChangeSystems();
void CleanupCanvasChangeSystems();
} // namespace UI

void RegisterCanvasClass();
