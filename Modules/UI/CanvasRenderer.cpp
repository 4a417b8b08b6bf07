// The canvas renderer: setters that mark dirty bits, the canvas totals and the sync into records.
#include "Modules/UI/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

namespace UI
{
// Holds what one UI element draws and copies it, field group by field group, into the records its
// canvas batches from. Setters store a value, add dirty bits and queue the renderer with the
// manager; SyncToRecords later writes the groups whose bits are set and clears them.
// RegisterRecord must have tied the renderer to a record first, or a sync does nothing. A renderer
// has a main record and, with a pop instruction, a second one that shares geometry but uses its
// own materials. The vertex and index counts it adds to the canvas totals are remembered, so later
// changes go in as differences.
ObjectTypeInfo CanvasRenderer::s_TypeRecord;

// The low ten bits. RegisterRecord uses them to refresh a new record in full without forcing the
// write while the object is inactive.
static constexpr uint16_t kAllButEvenIfInactive = 0x3FF;

CanvasRenderer::CanvasRenderer(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}

CanvasRenderer::~CanvasRenderer()
{
    // Leaving the canvas also removes this renderer from the manager's dirty set, which holds raw
    // pointers and would otherwise keep one to a destroyed object.
    SetCanvas(nullptr);
    if (m_Geometry != nullptr)
        m_Geometry->Release();
}

template <class V> void CanvasRenderer::Transfer(V& transfer)
{
    // Adds nothing to the base class's data, so mesh, materials, colour and clipping are not
    // serialized here and have to be set again after loading.
    Orvix::Component::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CanvasRenderer)

void CanvasRenderer::MarkDirty(uint16_t bits)
{
    // Bits add up until a sync clears them, so several setters in one frame cost one record write.
    // They are kept even when no manager exists to queue the renderer.
    m_DirtyFlags |= bits;
    if (CanvasManager* manager = GetCanvasManager())
        manager->AddDirtyRenderer(m_Canvas, *this);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (mesh == nullptr)
    {
        SetGeometry(nullptr, MinMaxAABB(), "", 0);
        return;
    }
    SharedGeometry* geometry = mesh->AcquireSharedData();
    const AABB& box = mesh->GetLocalAABB();
    SetGeometry(geometry, MinMaxAABB(box.m_Center - box.m_Extent, box.m_Center + box.m_Extent), mesh->GetName(),
                mesh->GetInstanceID());
    if (geometry != nullptr)
        geometry->Release(); // SetGeometry took its own
}

void CanvasRenderer::SetGeometry(SharedGeometry* geometry, const MinMaxAABB& bounds, const char* name,
                                 int32_t instanceID)
{
    // The old reference goes before the new one is taken, so the caller must hold its own
    // throughout: passing the current geometry could otherwise free it here. SetMesh does so by
    // releasing only after this call.
    if (m_Geometry != nullptr)
        m_Geometry->Release();
    m_Geometry = geometry;
    m_LocalBounds = MinMaxAABB();
    if (geometry != nullptr)
    {
        geometry->AddRef();
        m_LocalBounds = bounds;
        // The geometry is still kept whole; WriteRecord and UpdateCanvasTotals apply the limit, so
        // of ten sub-meshes the first eight are drawn and counted.
        if (geometry->m_SubMeshes.size() > size_t(kMaxCanvasRecordDraws))
            LogMessage(FormatString("Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.", name,
                                    kMaxCanvasRecordDraws)
                           .c_str(),
                       0, "", __LINE__, kLogModeWarning, instanceID);
    }
    MarkDirty(kDirtyMesh | kDirtyLocalBounds | kDirtyCanvasBounds);
}

static void ResizeMaterials(std::vector<int32_t>& list, int32_t count)
{
    count = std::max(count, 0);
    // Growth at least doubles the capacity, so adding materials one at a time seldom reallocates:
    // from capacity 4, asking for 5 reserves 8 and asking for 20 reserves 20. New entries are ID
    // 0.
    if (size_t(count) > list.capacity())
        list.reserve(std::max(size_t(count), list.capacity() * 2));
    list.resize(size_t(count), 0);
}

void CanvasRenderer::SetMaterialCount(int32_t count)
{
    if (count == int32_t(m_Materials.size()))
        return;
    ResizeMaterials(m_Materials, count);
    MarkDirty(kDirtyMaterials);
}

void CanvasRenderer::SetPopMaterialCount(int32_t count)
{
    if (count == int32_t(m_PopMaterials.size()))
        return;
    ResizeMaterials(m_PopMaterials, count);
    MarkDirty(kDirtyMaterials);
}

static bool StoreMaterial(std::vector<int32_t>& list, int32_t materialID, int32_t index)
{
    // False covers both a bad index and an unchanged ID, since in either case the callers have
    // nothing to mark. The count must be set before the material.
    if (index < 0 || index >= int32_t(list.size()))
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return false;
    }
    if (list[size_t(index)] == materialID)
        return false;
    list[size_t(index)] = materialID;
    return true;
}

void CanvasRenderer::SetMaterial(int32_t materialID, int32_t index)
{
    if (StoreMaterial(m_Materials, materialID, index))
        MarkDirty(kDirtyMaterials);
}

void CanvasRenderer::SetPopMaterial(int32_t materialID, int32_t index)
{
    if (StoreMaterial(m_PopMaterials, materialID, index))
        MarkDirty(kDirtyMaterials);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    if (texture == nullptr)
    {
        SetTextureValues(0, Vector4f(), false);
        return;
    }
    float x = 0, y = 0;
    texture->GetTexelSize(x, y);
    const Texture2D* texture2D = dynamic_object_cast<Texture2D>(texture);
    SetTextureValues(texture->GetTextureID(),
                     Vector4f(x, y, float(texture->GetDataWidth()), float(texture->GetDataHeight())),
                     texture2D != nullptr && texture2D->GetTextureFormat() == 1);
}

void CanvasRenderer::SetTextureValues(int32_t textureID, const Vector4f& texelSize, bool alpha8)
{
    // The texel size takes no part in the comparison; a new one alone is stored and reaches the
    // record with the next materials write.
    const bool changed = textureID != m_MainTextureID || alpha8 != m_MainTextureIsAlpha8;
    m_MainTextureID = textureID;
    m_MainTexelSize = texelSize;
    m_MainTextureIsAlpha8 = alpha8;
    if (changed)
        MarkDirty(kDirtyMaterials);
}

void CanvasRenderer::SetAlphaTexture(int32_t textureID)
{
    if (textureID == m_AlphaTextureID)
        return;
    m_AlphaTextureID = textureID;
    MarkDirty(kDirtyMaterials);
}

void CanvasRenderer::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    MarkDirty(kDirtyColor);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    if (m_RectClipping && m_ClipRect.x == rect.x && m_ClipRect.y == rect.y && m_ClipRect.width == rect.width &&
        m_ClipRect.height == rect.height)
        return;
    m_RectClipping = true;
    m_ClipRect = rect;
    MarkDirty(kDirtyClipping);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_RectClipping)
        return;
    m_RectClipping = false;
    MarkDirty(kDirtyClipping);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    MarkDirty(kDirtyCull);
}

void CanvasRenderer::SetHasPopInstruction(bool pop)
{
    // The pop draw is a separate record, so this changes how many records the canvas lists. A
    // dirty bit only refreshes existing records, hence the order is marked instead.
    if (pop == m_HasPopInstruction)
        return;
    m_HasPopInstruction = pop;
    // Without a canvas there is no record list to rebuild.
    if (m_Canvas != nullptr)
        m_Canvas->MarkOrderDirty();
}

void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    SetMaterialCount(0);
    SetTexture(nullptr);
    SetAlphaTexture(0);
    // The colour was assigned directly and needs its bit here. kDirtyEvenIfInactive lets
    // SyncToRecords pass its activity check, so the record of an inactive object is emptied too.
    // Pop materials stay, but without geometry the draw count of both records is 0.
    MarkDirty(kDirtyCanvasBounds | kDirtyLocalBounds | kDirtyMaterials | kDirtyMesh | kDirtyColor |
              kDirtyEvenIfInactive);
}

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    // The dirty set is keyed by canvas, so the renderer must leave it while m_Canvas still names
    // the old one.
    if (CanvasManager* manager = GetCanvasManager())
        manager->RemoveDirtyRenderer(m_Canvas, *this);
    if (m_Canvas != nullptr)
        m_Canvas->DetachRenderer(*this);
    m_Canvas = canvas;
    if (m_Canvas != nullptr)
        m_Canvas->AttachRenderer(*this);
}

void CanvasRenderer::RegisterRecord(Canvas* canvas, bool isPop)
{
    if (canvas == nullptr)
        return;
    SetCanvas(canvas);
    canvas->GetBatchData().AddRecord(isPop ? m_PopRecord : m_MainRecord);
    // These counts are what this renderer has already put into the canvas totals. Zero means
    // nothing yet, so the next UpdateCanvasTotals adds the full amount; registering main and pop
    // in turn still adds it once.
    m_VertexCount = 0;
    m_IndexCount = 0;
    MarkDirty(kAllButEvenIfInactive);
}

void CanvasRenderer::UpdateCanvasTotals()
{
    if (m_Canvas == nullptr)
        return;
    // A culled renderer or one without geometry counts as zero, which takes its earlier share back
    // out of the totals.
    int32_t v = 0, i = 0;
    if (!m_Cull && m_Geometry != nullptr)
    {
        const size_t count = std::min(m_Geometry->m_SubMeshes.size(), size_t(kMaxCanvasRecordDraws));
        for (size_t s = 0; s < count; ++s)
        {
            v += int32_t(m_Geometry->m_SubMeshes[s].vertexCount);
            i += int32_t(m_Geometry->m_SubMeshes[s].indexCount);
        }
    }
    // The pop record draws the same geometry again. A quad of 4 vertices and 6 indices counts as 8
    // and 12; if 4 vertices were counted before, the total rises by 4.
    if (m_HasPopInstruction)
    {
        v *= 2;
        i *= 2;
    }
    CanvasBatchData& data = m_Canvas->GetBatchData();
    if (v != m_VertexCount)
    {
        data.vertexTotal += v - m_VertexCount;
        m_VertexCount = v;
    }
    if (i != m_IndexCount)
    {
        data.indexTotal += i - m_IndexCount;
        m_IndexCount = i;
    }
}

static CanvasRenderRecord* RecordOf(const CanvasRenderRecordHandle& handle)
{
    // Handles that were never registered have no owner and index -1, so a renderer without a pop
    // record gets null here. The pointer returned stays good only until the record vector
    // reallocates.
    if (handle.owner == nullptr || handle.recordIndex < 0 || size_t(handle.recordIndex) >= handle.owner->records.size())
        return nullptr;
    return &handle.owner->records[size_t(handle.recordIndex)];
}

void CanvasRenderer::WriteRecord(CanvasRenderRecord& record, bool isPop, uint16_t bits, const Matrix4x4f* transform,
                                 float alpha)
{
    const std::vector<int32_t>& materials = isPop ? m_PopMaterials : m_Materials;
    const int32_t subMeshes =
        m_Geometry != nullptr ? int32_t(std::min(m_Geometry->m_SubMeshes.size(), size_t(kMaxCanvasRecordDraws))) : 0;
    // Each draw needs both a sub-mesh and a material: three sub-meshes with two materials give two
    // draws. Either side can change the result, so the mesh and materials branches both store it.
    const int32_t drawCount = std::min({subMeshes, int32_t(materials.size()), kMaxCanvasRecordDraws});
    if (bits & kDirtyRecordIndex)
        record.recordIndex = (isPop ? m_PopRecord : m_MainRecord).recordIndex;
    if ((bits & kDirtyTransform) && transform != nullptr)
        record.transform = *transform;
    if (bits & kDirtyCull)
        record.cull = m_Cull;
    if (bits & kDirtyMesh)
    {
        // Releasing first is harmless even when the geometry is unchanged, because the renderer
        // still holds its own reference. The record then takes a separate one.
        record.ReleaseGeometry();
        record.geometry = m_Geometry;
        if (m_Geometry != nullptr)
            m_Geometry->AddRef();
        for (int32_t s = 0; s < kMaxCanvasRecordDraws; ++s)
            record.subMeshes[s] = s < subMeshes ? m_Geometry->m_SubMeshes[size_t(s)] : SubMesh();
        record.drawCount = drawCount;
    }
    if (bits & kDirtyLocalBounds)
        record.localBounds = m_LocalBounds;
    // Has to follow the transform and local bounds writes, which it reads. A moved renderer needs
    // this bit as well as kDirtyTransform for its keys to follow.
    if (bits & kDirtyCanvasBounds)
        record.UpdateCanvasBounds();
    if (bits & kDirtyClipping)
    {
        record.rectClipping = m_RectClipping;
        record.clipRect = m_ClipRect;
    }
    if (bits & kDirtyColor)
        record.color = m_Color;
    if (bits & kDirtyInheritedAlpha)
        record.inheritedAlpha = alpha;
    if (bits & kDirtyMaterials)
    {
        for (int32_t k = 0; k < kMaxCanvasRecordDraws; ++k)
            record.materialIDs[k] = k < int32_t(materials.size()) ? materials[size_t(k)] : 0;
        record.drawCount = drawCount;
        record.mainTextureID = m_MainTextureID;
        record.alphaTextureID = m_AlphaTextureID;
        record.mainTexelSize = m_MainTexelSize;
        record.mainTextureIsAlpha8 = m_MainTextureIsAlpha8;
    }
}

void CanvasRenderer::SyncToRecords()
{
    if (m_MainRecord.owner == nullptr || m_DirtyFlags == 0)
        return;
    const GameObject* gameObject = GetGameObjectPtr();
    // Returning here leaves the bits set, so the changes of an inactive object are not lost and
    // can go out in a later sync.
    if ((gameObject == nullptr || !gameObject->IsActive()) && !(m_DirtyFlags & kDirtyEvenIfInactive))
        return;
    const uint16_t bits = m_DirtyFlags;
    const Transform* transform =
        gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
    Matrix4x4f matrix = Matrix4x4f::identity;
    if ((bits & kDirtyTransform) && transform != nullptr)
    {
        // Brings the object into the canvas root's space: with an unrotated, unscaled root at x
        // 100, an object at world x 130 gets translation 30. The bottom row is then set by hand to
        // keep the matrix affine.
        MultiplyMatrices3x4(m_MainRecord.owner->rootWorldToLocal, transform->GetLocalToWorldMatrix(), matrix);
        matrix.Get(3, 0) = matrix.Get(3, 1) = matrix.Get(3, 2) = 0.0f;
        matrix.Get(3, 3) = 1.0f;
    }
    if (bits & (kDirtyCull | kDirtyMesh))
        UpdateCanvasTotals();
    float alpha = 1.0f;
    if (bits & kDirtyInheritedAlpha)
    {
        const GameObject* canvasObject = m_Canvas != nullptr ? m_Canvas->GetGameObjectPtr() : nullptr;
        const Transform* stop =
            canvasObject != nullptr ? dynamic_object_cast<Transform>(canvasObject->GetTransformComponent()) : nullptr;
        // The canvas's own transform is passed as the stop for the group walk. When the bit is
        // clear, alpha stays 1 and WriteRecord ignores it.
        alpha = ComputeCanvasGroupAlpha(transform, stop, 1.0f);
    }
    for (int target = 0; target < 2; ++target)
    {
        const CanvasRenderRecordHandle& handle = target == 0 ? m_MainRecord : m_PopRecord;
        if (CanvasRenderRecord* record = RecordOf(handle))
        {
            WriteRecord(*record, target == 1, bits, &matrix, alpha);
            // Set on the record's owner, which need not be the batch data of m_Canvas.
            handle.owner->changes |= kCanvasRebuildGeometry;
        }
    }
    m_DirtyFlags = 0;
}

bool CanvasRenderer::HasMoved() const
{
    // Reads pending bits, so the answer is useful only before SyncToRecords clears them.
    return (m_DirtyFlags & (kDirtyCanvasBounds | kDirtyTransform | kDirtyLocalBounds | kDirtyEvenIfInactive)) != 0;
}

void CanvasRenderer::CleanupBeforeDestroy()
{
    // The records may belong to a canvas other than m_Canvas (cleared by WillDestroy): wait for the
    // jobs of the canvas that owns them before they go.
    for (CanvasRenderRecordHandle* handle : {&m_MainRecord, &m_PopRecord})
    {
        CanvasBatchData* owner = handle->owner;
        if (owner == nullptr)
            continue;
        if (owner->canvas != nullptr)
            owner->canvas->WaitForGeometry();
        owner->RemoveRecord(*handle);
    }
    // Clear queues the renderer again through MarkDirty, so SetCanvas must come after it to take
    // the renderer back out of the dirty set and detach it.
    Clear();
    SetCanvas(nullptr);
    Orvix::Component::CleanupBeforeDestroy();
}
} // namespace UI

void RegisterCanvasRendererClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        UI::CanvasRenderer::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "CanvasRenderer", "UI",
        kClassIDCanvasRenderer, sizeof(UI::CanvasRenderer), &ProduceObjectOfClass<UI::CanvasRenderer>, false, true);
    // Both callbacks are set before RegisterType, which receives the finished description.
    desc.initCallback = &UI::InitializeCanvasRendererChangeSystems;
    desc.cleanupCallback = &UI::CleanupCanvasRendererChangeSystems;
    GetObjectTypeRegistry()->RegisterType(desc);
}
