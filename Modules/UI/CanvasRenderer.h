#pragma once
// The canvas renderer: the drawable state of one UI graphic (mesh, materials, textures, colour,
// clipping, cull switch) for the canvas that contains it. Setters only mark dirty bits; the
// canvas's update asks each dirty renderer to write exactly the changed parts into its records.
#include <cstdint>
#include <vector>

#include "Modules/UI/CanvasRenderRecord.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Material;
class Mesh;
class Texture;

namespace UI
{
class Canvas;

enum CanvasRendererDirtyBits : uint16_t
{
    kDirtyCanvasBounds = 0x001,
    kDirtyTransform = 0x002,
    kDirtyLocalBounds = 0x004,
    kDirtyMaterials = 0x008,
    kDirtyClipping = 0x010,
    kDirtyMesh = 0x020,
    kDirtyColor = 0x040,
    kDirtyInheritedAlpha = 0x080,
    kDirtyRecordIndex = 0x100,
    kDirtyCull = 0x200,
    kDirtyEvenIfInactive = 0x400,
};

class CanvasRenderer : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(CanvasRenderer)
    // Only the component base.
    DECLARE_OBJECT_SERIALIZE()
public:
    CanvasRenderer(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void WillDestroy() override { SetCanvas(nullptr); }
    // Active: listens to its transform and finds its canvas, which rebuilds its record list.
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Deactivate(int32_t mode) override;

    // The transform-change handlers: reparented (the canvas found again), reordered (the record
    // list rebuilt), moved (transform, bounds and clipping rewritten).
    void OnParentChanged();
    void OnSiblingOrderChanged();
    void OnMoved();
    // "OnCanvasHierarchyChanged": the enclosing canvases rebuild their record lists, which attach
    // the renderer again.
    void OnCanvasHierarchyChanged();
    // "OnCanvasGroupChanged": the inherited alpha is written again.
    void OnCanvasGroupChanged();
    bool IsListeningToTransforms() const { return m_ListensToTransforms; }

    void SetMesh(Mesh* mesh);
    // What SetMesh does with a mesh's parts: geometry (the renderer takes a reference), bounds,
    // and the name and instance ID for the sub-mesh warning.
    void SetGeometry(SharedGeometry* geometry, const MinMaxAABB& bounds, const char* name, int32_t instanceID);
    void SetMaterialCount(int32_t count);
    void SetMaterial(int32_t materialID, int32_t index);
    void SetPopMaterialCount(int32_t count);
    void SetPopMaterial(int32_t materialID, int32_t index);
    int32_t GetMaterialCount() const { return int32_t(m_Materials.size()); }
    void SetTexture(Texture* texture);
    // The texture's parts as SetTexture reads them.
    void SetTextureValues(int32_t textureID, const Vector4f& texelSize, bool alpha8);
    void SetAlphaTexture(int32_t textureID);
    void SetColor(const ColorRGBA& color);
    const ColorRGBA& GetColor() const { return m_Color; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    void SetCull(bool cull);
    bool GetCull() const { return m_Cull; }
    void SetHasPopInstruction(bool pop);
    void Clear();

    void SetCanvas(Canvas* canvas);
    Canvas* GetCanvas() const { return m_Canvas; }
    // The canvas's record walk: appends the main (or pop) record and marks every bit but 0x400.
    void RegisterRecord(Canvas* canvas, bool isPop);
    void SyncToRecords();
    int32_t GetAbsoluteDepth() const { return m_MainRecord.owner != nullptr ? m_MainRecord.absoluteDepth : -1; }
    bool HasMoved() const;
    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    const CanvasRenderRecordHandle& GetMainRecord() const { return m_MainRecord; }
    const CanvasRenderRecordHandle& GetPopRecord() const { return m_PopRecord; }
    int32_t GetVertexCount() const { return m_VertexCount; }
    int32_t GetIndexCount() const { return m_IndexCount; }
    bool HasPopInstruction() const { return m_HasPopInstruction; }

protected:
    ~CanvasRenderer() override;

private:
    void MarkDirty(uint16_t bits);
    void SetListening(bool listening);
    void UpdateCanvasTotals();
    void WriteRecord(CanvasRenderRecord& record, bool isPop, uint16_t bits, const Matrix4x4f* transform, float alpha);

    ColorRGBA m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    SharedGeometry* m_Geometry = nullptr;
    MinMaxAABB m_LocalBounds;
    std::vector<int32_t> m_Materials;
    std::vector<int32_t> m_PopMaterials;
    int32_t m_MainTextureID = 0;
    int32_t m_AlphaTextureID = 0;
    Vector4f m_MainTexelSize;
    bool m_MainTextureIsAlpha8 = false;
    uint16_t m_DirtyFlags = 0;
    bool m_Cull = false;
    bool m_RectClipping = false;
    Rectf m_ClipRect;
    bool m_HasPopInstruction = false;
    Canvas* m_Canvas = nullptr;
    int32_t m_VertexCount = 0;
    int32_t m_IndexCount = 0;
    CanvasRenderRecordHandle m_MainRecord;
    CanvasRenderRecordHandle m_PopRecord;
    bool m_ListensToTransforms = false;
};

// Sets 4 in the change word of each canvas above the canvas's parent up to the first that has
// records.
void MarkEnclosingCanvasesDirty(Canvas* canvas);
// The three transform-change handlers of all canvas renderers: reparented, reordered, moved.
void ProcessCanvasRendererTransformChanges();
// The change systems and message callbacks of canvas renderers; with the type's start and clean-up.
void InitializeCanvasRendererChangeSystems();
void CleanupCanvasRendererChangeSystems();
} // namespace UI

void RegisterCanvasRendererClass();
