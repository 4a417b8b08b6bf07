// The sprite renderer: its stored form, draw modes, bounds, tiling messages and render nodes.
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Renderer/RendererTransformWalk.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Sprite/SpriteRendererHooks.h"
#include "Runtime/Graphics/Texture/SpriteTextureRoutines.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"

// Turns a sprite, a draw mode and a size into something that can be drawn. Loading and the sprite,
// mode and size setters end in GenerateGeometry, which uses the sprite's own render data in simple
// mode and otherwise fills a nine-patch record owned by the renderer, then refreshes the bounds
// and sends the tiling message. m_NinePatchFence guards that record: it has to be completed before
// the record is read, uploaded or replaced. A static registry lists the records so that the device
// event can release their buffers. Class initialisation installs the callbacks and hooks, and
// class clean-up removes them.
ObjectTypeInfo SpriteRenderer::s_TypeRecord;

namespace
{
// Lists the records without owning them: the renderers delete their own, and CleanupClass deletes
// just the list. A record must therefore leave the list before it is deleted, or the device event
// would follow a dangling pointer.
dynamic_array<SpriteRenderData*>* s_NinePatchRegistry = nullptr;

// Creates the list on first use, which also makes it anew if a renderer is constructed after
// CleanupClass. Code that must not bring it back tests s_NinePatchRegistry directly.
dynamic_array<SpriteRenderData*>& NinePatchRegistry()
{
    if (s_NinePatchRegistry == nullptr)
        s_NinePatchRegistry = new dynamic_array<SpriteRenderData*>(MemoryLabel(80));
    return *s_NinePatchRegistry;
}

// Mesh jobs of renderers destroyed before their job ended. Nothing waits for them on the way, but
// the class clean-up does: a job the queue dropped when it stopped would never free its data and its
// reference on the mesh.
dynamic_array<JobFence>* s_OrphanedMeshJobs = nullptr;

// Finished jobs are dropped before the new one is added, so the list holds the jobs still running
// at the last call plus the new one, and does not grow with the number of renderers destroyed.
void KeepOrphanedMeshJob(const JobFence& fence)
{
    if (s_OrphanedMeshJobs == nullptr)
        s_OrphanedMeshJobs = new dynamic_array<JobFence>(MemoryLabel(80));
    dynamic_array<JobFence>& jobs = *s_OrphanedMeshJobs;
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [](const JobFence& job) { return IsJobFenceDone(job); }),
               jobs.end());
    jobs.push_back(fence);
}

} // namespace

// Blocks until the listed jobs have ended, then frees the list. Calling it again, or when no job
// was orphaned, does nothing.
void CompleteOrphanedMeshJobs()
{
    if (s_OrphanedMeshJobs == nullptr)
        return;
    for (const JobFence& job : *s_OrphanedMeshJobs)
        WaitForJobFence(job);
    delete s_OrphanedMeshJobs;
    s_OrphanedMeshJobs = nullptr;
}

namespace
{

// Creation and registration go together here, so that the constructor and ReplaceNinePatchData
// cannot make a record the device event does not know of.
SpriteRenderData* NewNinePatchData()
{
    SpriteRenderData* data = new SpriteRenderData();
    InsertNinePatchRenderData(data);
    return data;
}

// Tests centre and extent, because a single infinite or NaN component would spread into the
// transform's scale through the divisions in AdjustScaleForDrawMode.
bool IsFinite(const AABB& box)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(e.x) && std::isfinite(e.y) &&
           std::isfinite(e.z);
}

// The sprite's size in units, from its rectangle in pixels: 256 by 128 pixels at 100 pixels per
// unit give 2.56 by 1.28.
Vector2f NaturalSize(const Sprite& sprite)
{
    const float ppu = sprite.GetPixelsToUnits();
    return Vector2f(sprite.GetRect().width / ppu, sprite.GetRect().height / ppu);
}
} // namespace

void InsertNinePatchRenderData(SpriteRenderData* data)
{
    dynamic_array<SpriteRenderData*>& registry = NinePatchRegistry();
    if (std::find(registry.begin(), registry.end(), data) != registry.end())
    {
        // Listed once: a second entry would outlive the record when it is removed.
        WarningString("Attempt to insert 9Slice RenderData twice");
        return;
    }
    registry.push_back(data);
}

// Takes the record out of the list without deleting it; a record that is not listed is ignored.
// The last entry fills the gap, so the order of the list is not kept and nothing may rely on it.
void RemoveNinePatchRenderData(SpriteRenderData* data)
{
    // Nothing to leave once the class has been cleaned up.
    if (s_NinePatchRegistry == nullptr)
        return;
    dynamic_array<SpriteRenderData*>& registry = *s_NinePatchRegistry;
    auto it = std::find(registry.begin(), registry.end(), data);
    if (it == registry.end())
        return;
    *it = registry.back();
    registry.pop_back();
}

size_t GetNinePatchRenderDataCount()
{
    return s_NinePatchRegistry != nullptr ? s_NinePatchRegistry->size() : 0;
}

// The nine-patch record is made for simple mode too, so m_NinePatchData can be used without a null
// test until CleanupBeforeDestroy deletes it.
SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeSprite, label, mode), m_Color(1.0f, 1.0f, 1.0f, 1.0f), m_FlipX(false), m_FlipY(false),
      m_DrawMode(kSpriteRendererDrawSimple), m_Size(1.0f, 1.0f), m_AdaptiveModeThreshold(0.5f), m_SpriteTileMode(0),
      m_WasSpriteAssigned(false), m_MaskInteraction(0), m_CachedSprite(nullptr), m_NinePatchData(NewNinePatchData()),
      m_LastLoadedDrawMode(kSpriteRendererDrawSimple)
{
}

SpriteRenderer::~SpriteRenderer()
{
    // Only a renderer that was never cleaned up still has its nine-patch record here; it is
    // destroyed on the thread that made it.
    if (m_NinePatchData != nullptr)
    {
        RemoveNinePatchRenderData(m_NinePatchData);
        delete m_NinePatchData;
    }
}

void SpriteRenderer::SetDefaultValues()
{
    Renderer::SetDefaultValues();
    m_Size = Vector2f(1.0f, 1.0f);
    m_DrawMode = kSpriteRendererDrawSimple;
    m_AdaptiveModeThreshold = 0.5f;
    m_SpriteTileMode = 0;
    m_MaskInteraction = 0;
}

void SpriteRenderer::ResetFromContext()
{
    Renderer::ResetFromContext();
    SetMaterialCount(1);
    if (GraphicsSettings* settings = TryGetGraphicsSettings())
        SetMaterialID(0, settings->GetSpritesDefaultMaterial());
    // The mode is set before the geometry call, while m_LocalBounds still describes the old mode.
    // GenerateGeometry can then rescale the transform so that the drawn size stays the same.
    if (m_DrawMode != kSpriteRendererDrawSimple)
    {
        m_DrawMode = kSpriteRendererDrawSimple;
        GenerateGeometry(true);
    }
    // Comes after the geometry call, so this size plays no part in the rescaling above. Simple
    // mode does not read m_Size for its bounds, so they need no second computation.
    if (m_CachedSprite != nullptr)
        m_Size = NaturalSize(*m_CachedSprite);
}

// The load has overwritten the fields directly, without the setters, so what they would have
// updated is rebuilt here: material properties, cached sprite, bounds and geometry.
void SpriteRenderer::AwakeAfterLoad(int32_t mode)
{
    Renderer::AwakeAfterLoad(mode);
    SetupMaterialProperties();
    UpdateSprite(true);
    bool drawModeChanged = false;
    if ((mode & 7) == 0)
    {
        // Data stored without an assigned sprite carries no meaningful size for the one now found,
        // so the natural size is taken. The flag has to be read before GenerateGeometry sets it.
        if (!m_WasSpriteAssigned && m_CachedSprite != nullptr)
            m_Size = NaturalSize(*m_CachedSprite);
        // m_LastLoadedDrawMode is not part of the transferred data, so it still holds the mode of
        // the previous load, or simple after construction. Comparing the two reveals a mode
        // changed by loading.
        drawModeChanged = m_DrawMode != m_LastLoadedDrawMode;
    }
    m_LastLoadedDrawMode = m_DrawMode;
    CompleteNinePatchJob();
    GenerateGeometry(drawModeChanged);
}

// Leaves the sprite's user list first, so that the sprite no longer reaches a renderer being torn
// down. m_NinePatchData is null afterwards, and methods that dereference it, such as
// GenerateGeometry, must not be called any more.
void SpriteRenderer::CleanupBeforeDestroy()
{
    GetSpriteUserNode().RemoveFromList();
    m_CachedSprite = nullptr;
    Renderer::CleanupBeforeDestroy();
    // The job holds its own reference on the geometry it writes and ends by itself.
    if (m_NinePatchFence.IsSet() && !IsJobFenceDone(m_NinePatchFence))
        KeepOrphanedMeshJob(m_NinePatchFence);
    m_NinePatchFence = JobFence();
    // The destructor runs on the batch-delete thread: the record leaves the main thread's registry
    // and gives its device buffers back here.
    RemoveNinePatchRenderData(m_NinePatchData);
    delete m_NinePatchData;
    m_NinePatchData = nullptr;
}

// Waits if a job was started and clears the fence, so a second call costs nothing. The clearing
// matters as much as the wait: IsReadyForRendering takes a set fence as not ready, even when its
// job has ended.
void SpriteRenderer::CompleteNinePatchJob()
{
    if (m_NinePatchFence.IsSet())
        WaitForJobFence(m_NinePatchFence);
    m_NinePatchFence = JobFence();
}

// Compares identifiers, not pointers, so setting the same identifier again does nothing. The size
// is taken from the sprite when the renderer goes from none to one that resolves; replacing one
// sprite by another keeps the size already set.
void SpriteRenderer::SetSprite(int32_t spriteInstanceID)
{
    if (spriteInstanceID == m_Sprite.GetInstanceID())
        return;
    Sprite* current = m_Sprite;
    PPtr<Sprite> next;
    next.SetInstanceID(spriteInstanceID);
    Sprite* resolved = next;
    if (current == nullptr && resolved != nullptr)
        m_Size = NaturalSize(*resolved);
    m_Sprite = next;
    OnSpriteChanged();
}

// The order matters: UpdateSprite sets m_CachedSprite, which GenerateGeometry works from.
// SetupMaterialProperties resolves m_Sprite itself and does not depend on the cache.
void SpriteRenderer::OnSpriteChanged()
{
    SetupMaterialProperties();
    UpdateSprite(true);
    GenerateGeometry(false);
}

// Brings m_CachedSprite in line with the reference m_Sprite and moves the renderer from the old
// sprite's user list to the new one's. An unchanged pointer returns early and keeps the
// registration.
void SpriteRenderer::UpdateSprite(bool updateBounds)
{
    Sprite* sprite = m_Sprite;
    if (sprite == m_CachedSprite)
        return;
    // Set before the bounds are computed, because ComputeLocalBounds reads the cached sprite.
    // Without a sprite the bounds become an empty box at the origin.
    m_CachedSprite = sprite;
    GetSpriteUserNode().RemoveFromList();
    if (updateBounds)
    {
        m_Data.m_LocalBounds = ComputeLocalBounds(m_DrawMode);
        UpdateSceneMask();
    }
    if (sprite != nullptr)
        sprite->AddUser(*this);
}

// Passes true so that the transform is rescaled to keep the drawn size. Setting the current mode
// returns early and leaves transform and geometry alone.
void SpriteRenderer::SetDrawMode(int32_t mode)
{
    if (mode == m_DrawMode)
        return;
    m_DrawMode = mode;
    CompleteNinePatchJob();
    GenerateGeometry(true);
}

// Passes false: a new size is meant to change what is drawn, so the scale is not adjusted to
// compensate. In simple mode the value is stored but affects neither geometry nor bounds.
void SpriteRenderer::SetSize(const Vector2f& size)
{
    m_Size = size;
    CompleteNinePatchJob();
    GenerateGeometry(false);
}

AABB SpriteRenderer::ComputeLocalBounds(int32_t drawMode) const
{
    if (m_CachedSprite == nullptr)
        return AABB(Vector3f::zero, Vector3f::zero);
    if (drawMode == kSpriteRendererDrawSimple)
        return m_CachedSprite->GetBounds(Vector2f(0.0f, 0.0f), m_FlipX, m_FlipY);
    // The box runs from minus pivot times size to size minus pivot times size, mirrored about the
    // pivot on a flipped axis. With size (4, 2), pivot (0.25, 0.5) and X flipped, a is (1, -1) and
    // b is (-3, 1), so the box spans -3 to 1 in X and -1 to 1 in Y. A flip swaps the ends, hence
    // the min and max.
    const float sx = m_FlipX ? -1.0f : 1.0f, sy = m_FlipY ? -1.0f : 1.0f;
    const Vector2f& s = m_Size;
    const Vector2f& p = m_CachedSprite->GetPivot();
    const Vector2f a(-sx * p.x * s.x, -sy * p.y * s.y);
    const Vector2f b(sx * (s.x - p.x * s.x), sy * (s.y - p.y * s.y));
    const Vector3f minimum(std::min(a.x, b.x), std::min(a.y, b.y), -0.1f);
    const Vector3f maximum(std::max(a.x, b.x), std::max(a.y, b.y), 0.1f);
    AABB box;
    box.SetCenterAndExtent((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
    return box;
}

// Scales the transform by old extent over new extent, so that switching modes does not change the
// size on screen. An X extent going from 2 to 1 turns a scale of 1.5 into 3. It must run before
// GenerateGeometry overwrites m_LocalBounds, which supplies the old extent.
void SpriteRenderer::AdjustScaleForDrawMode()
{
    if (m_CachedSprite == nullptr || !IsFinite(m_Data.m_LocalBounds))
        return;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    const Vector3f& before = m_Data.m_LocalBounds.GetExtent();
    const AABB after = ComputeLocalBounds(m_DrawMode);
    const Vector3f& extent = after.GetExtent();
    Vector3f scale = transform->GetLocalScale();
    // An axis of zero size has no scale that keeps its drawn size: it keeps the one it has.
    if (extent.x != 0.0f)
        scale.x = scale.x * before.x / extent.x;
    if (extent.y != 0.0f)
        scale.y = scale.y * before.y / extent.y;
    transform->SetLocalScale(scale);
}

// Swaps in an empty record. The job has to end first, since it may still be writing the old
// geometry, and the record leaves the registry before it is deleted.
void SpriteRenderer::ReplaceNinePatchData()
{
    CompleteNinePatchJob();
    RemoveNinePatchRenderData(m_NinePatchData);
    delete m_NinePatchData;
    m_NinePatchData = NewNinePatchData();
}

void SpriteRenderer::GenerateGeometry(bool drawModeChanged)
{
    if (m_CachedSprite == nullptr)
    {
        m_WasSpriteAssigned = false;
        // The vertex test keeps repeated calls without a sprite from allocating a new record when
        // the current one is already empty.
        if (m_NinePatchData->GetGeometry().m_VertexData.GetVertexCount() != 0)
            ReplaceNinePatchData();
        return;
    }
    m_WasSpriteAssigned = true;
    if (drawModeChanged)
        AdjustScaleForDrawMode();
    if (m_DrawMode != kSpriteRendererDrawSimple)
    {
        // A job started earlier may still be writing this record, and m_NinePatchFence is about to
        // be reused for the next one.
        CompleteNinePatchJob();
        const SpriteRenderData& source = m_CachedSprite->GetRenderData();
        m_NinePatchData->texture = source.texture;
        m_NinePatchData->alphaTexture = source.alphaTexture;
        GenerateNinePatchGeometry(m_NinePatchFence, *m_NinePatchData, m_Size, m_DrawMode, m_SpriteTileMode == 1,
                                  MakeNinePatchSprite(*m_CachedSprite), m_AdaptiveModeThreshold);
        // These buffers were uploaded from the previous geometry. The new vertices reach the
        // device through PrepareForRendering, once the job has been completed.
        m_NinePatchData->ReleaseDeviceBuffers();
    }
    m_Data.m_LocalBounds = ComputeLocalBounds(m_DrawMode);
    UpdateSceneMask();
    SendTilingPropertyChange();
}

// Describes the tiling in units, with the border converted from pixels: 16 pixels at 100 per unit
// give 0.16. oldSize is the sprite's natural size, not the size set before, and newSize is m_Size.
// Without a sprite, border, pivot and sizes stay zero and the draw mode is still filled in.
SpriteTilingProperty SpriteRenderer::MakeTilingProperty() const
{
    SpriteTilingProperty property;
    property.border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    property.pivot = Vector2f(0.0f, 0.0f);
    property.oldSize = Vector2f(0.0f, 0.0f);
    property.newSize = Vector2f(0.0f, 0.0f);
    property.drawMode = m_DrawMode;
    if (m_CachedSprite == nullptr)
        return property;
    const float ppu = m_CachedSprite->GetPixelsToUnits();
    const Vector4f& border = m_CachedSprite->GetBorder();
    property.border = Vector4f(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
    property.pivot = m_CachedSprite->GetPivot();
    property.oldSize = NaturalSize(*m_CachedSprite);
    property.newSize = m_Size;
    property.adaptiveTiling = m_SpriteTileMode == 1;
    property.adaptiveTilingThreshold = m_AdaptiveModeThreshold;
    return property;
}

// The property is a local passed by address, so that pointer is valid no longer than this call.
void SpriteRenderer::SendTilingPropertyChange()
{
    if (m_DrawMode != kSpriteRendererDrawSimple && m_CachedSprite == nullptr)
        return;
    const SpriteTilingProperty property = MakeTilingProperty();
    MessageData data;
    data.SetData(&property, nullptr);
    SendMessage(kSpriteTilingPropertyChangeMessage, data);
}

void SpriteRenderer::SetupMaterialProperties()
{
    // Nothing without a sprite that resolves: one cleared while the old one is still cached is none.
    Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    // Looked up at each change of sprite (not each frame), never kept: an ID kept past the name
    // registry that issued it would name another property in the next one (each test has its own).
    ShaderPropertySheet& sheet = GetWritablePropertyBlock();
    Texture2D* texture = sprite->GetRenderData().GetTexture();
    FastTexturePropertyName names(GetPropertyNameID("_MainTex"));
    sheet.SetTexture(names, texture);
    // Holds one over width, one over height, width and height; a texture of 256 by 128 gives
    // (0.00390625, 0.0078125, 256, 128). It stays zero without a texture or with an empty one,
    // which also avoids dividing by zero.
    Vector4f size(0.0f, 0.0f, 0.0f, 0.0f);
    if (texture != nullptr && texture->GetDataWidth() > 0 && texture->GetDataHeight() > 0)
    {
        const float w = float(texture->GetDataWidth()), h = float(texture->GetDataHeight());
        size = Vector4f(1.0f / w, 1.0f / h, w, h);
    }
    sheet.SetVector(GetPropertyNameID("_MainTex_TexelSize"), size, 0);
    sheet.SetFloat(GetPropertyNameID("_MaskInteractionEnabled"), 0, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    // Nodes copy the block's hash, and the render loops batch nodes of one material while it is
    // equal: a stale hash would draw this sprite with another's texture.
    sheet.ComputeHash();
}

// Null without a sprite. Outside simple mode it may block on the mesh job, because the caller
// reads the geometry at once. The pointer returned stays owned by the sprite or by this renderer.
SpriteRenderData* SpriteRenderer::GetRenderDataForDrawing()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode == kSpriteRendererDrawSimple)
        return &m_CachedSprite->GetRenderData();
    CompleteNinePatchJob();
    return m_NinePatchData;
}

// Reads state without waiting or uploading, so extraction jobs can ask it. Outside simple mode it
// needs device buffers, no dirty flags and a cleared fence. After a job ends, the renderer
// therefore stays unready until CompleteNinePatchJob has run, and goes through the main thread
// once.
bool SpriteRenderer::IsReadyForRendering() const
{
    if (m_CachedSprite == nullptr)
        return false;
    if (m_DrawMode == kSpriteRendererDrawSimple)
        return m_CachedSprite->IsRenderDataReady();
    const SpriteRenderData& data = *m_NinePatchData;
    return data.GetBuffers().vertexFormat != nullptr && !data.uvsDirty && !data.buffersDirty &&
           !m_NinePatchFence.IsSet();
}

bool SpriteRenderer::PrepareForRendering()
{
    if (m_CachedSprite == nullptr)
        return false;
    if (m_DrawMode == kSpriteRendererDrawSimple)
        return m_CachedSprite->PrepareRenderData(true);
    // The job must end before the upload, or vertices still being written would be sent to the
    // device.
    CompleteNinePatchJob();
    m_NinePatchData->UploadToDevice();
    return true;
}

int32_t SpriteRenderer::GetSpriteRuntimeID() const
{
    return m_CachedSprite != nullptr ? int32_t(m_CachedSprite->GetSpriteID()) : 0;
}

void SpriteRenderer::GetSpriteDrawValues(SpriteRenderNodeData& data) const
{
    data.color = m_Color;
    data.flipX = m_FlipX ? 1 : 0;
    data.flipY = m_FlipY ? 1 : 0;
    data.maskInteraction = m_MaskInteraction;
    // The qualified name calls this class's version directly, without virtual dispatch.
    data.spriteID = SpriteRenderer::GetSpriteRuntimeID();
}

// Returns -1, adding no node, when two or more materials are set; otherwise AddSpriteRenderNode
// prepares the renderer and appends it. The warning is raised at every call while the materials
// stay that way, and snprintf cuts a long object name to fit the buffer.
int32_t SpriteRenderer::FlattenToRenderNode(RenderNodeQueue& queue, float lodFade)
{
    if (GetMaterialCount() >= 2)
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
                      "SpriteRenderer's material list.",
                      GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : "");
        WarningStringObject(message, GetInstanceID());
        return -1;
    }
    return AddSpriteRenderNode(*this, queue, lodFade);
}

// The sequence of fields and alignments is the stored layout, so moving, renaming or dropping one
// affects data already saved. The Align calls after the flips and after m_WasSpriteAssigned pad
// the small fields, so that the next value starts aligned.
template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
    transfer.Align();
    transfer.Transfer(m_DrawMode, "m_DrawMode");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_AdaptiveModeThreshold, "m_AdaptiveModeThreshold");
    transfer.Transfer(m_SpriteTileMode, "m_SpriteTileMode");
    transfer.Transfer(m_WasSpriteAssigned, "m_WasSpriteAssigned");
    transfer.Align();
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
}

IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

namespace
{
void UpdateSpriteRendererTransforms(RendererUpdateContext* context, const TransformElement* transforms,
                                    const uint64_t* /*masks*/, uint32_t count)
{
    ForEachRendererOfTransforms<SpriteRenderer>(
        transforms, count,
        [context](SpriteRenderer& renderer, Transform& transform)
        {
            const Matrix4x4f world = transform.GetLocalToWorldMatrix();
            // A negative determinant means an odd number of mirrored axes, which reverses triangle
            // winding. Scale (-1, 1, 1) has determinant -1 and is marked; (-1, -1, 1) has
            // determinant 1 and is not.
            const int32_t type = world.GetDeterminant() < 0.0f ? kTransformTypeOddNegativeScale : 0;
            renderer.StoreTransformInfo(*context, world, renderer.GetRendererData().m_LocalBounds, type);
        });
}

// Returns the first component whose type record is exactly SpriteRenderer's, so a derived type
// would not match. That exact match is what makes the static_cast valid. Null when there is none.
SpriteRenderer* FindSpriteRenderer(const GameObject& gameObject)
{
    for (int32_t c = 0; c < gameObject.GetComponentCount(); ++c)
    {
        Orvix::Component* component = gameObject.GetComponentAt(c);
        if (component != nullptr && component->GetTypeRecord() == SpriteRenderer::GetClassTypeRecord())
            return static_cast<SpriteRenderer*>(component);
    }
    return nullptr;
}

bool HookTilingProperty(const GameObject& gameObject, SpriteTilingProperty& property)
{
    const SpriteRenderer* renderer = FindSpriteRenderer(gameObject);
    if (renderer == nullptr)
        return false;
    property = renderer->MakeTilingProperty();
    return true;
}

Sprite* HookSprite(const GameObject& gameObject)
{
    const SpriteRenderer* renderer = FindSpriteRenderer(gameObject);
    return renderer != nullptr ? renderer->GetSprite() : nullptr;
}

// Gives the sprite's own bounds, without this renderer's draw mode, size or flips;
// HookRendererBounds gives the ones that include them. On false the output is left untouched.
bool HookSpriteBounds(const GameObject& gameObject, AABB& bounds)
{
    const SpriteRenderer* renderer = FindSpriteRenderer(gameObject);
    if (renderer == nullptr || renderer->GetSprite() == nullptr)
        return false;
    bounds = renderer->GetSprite()->GetBounds();
    return true;
}

bool HookRendererBounds(const GameObject& gameObject, AABB& bounds)
{
    const SpriteRenderer* renderer = FindSpriteRenderer(gameObject);
    if (renderer == nullptr)
        return false;
    // Computed afresh from the current fields instead of read from m_LocalBounds, so it reflects a
    // flip or size that the stored bounds have not picked up yet.
    bounds = renderer->ComputeLocalBounds(renderer->GetDrawMode());
    return true;
}

// Runs when a device has been created and fills the three states that OnGraphicsDeviceEvent
// clears, so they are made anew for the next device.
void CreateSpriteStencilStates()
{
    for (int mask = 0; mask < 3; ++mask)
        SetSpriteMaskStencilState(mask, CreateMaskInteractionStencilState(mask));
}

// Event 1: the device is going away; the nine-patch buffers and the states go with it.
void OnGraphicsDeviceEvent(int32_t eventType)
{
    if (eventType != 1)
        return;
    // Just the device buffers are released; the records stay listed and keep belonging to their
    // renderers. The list may be null if no renderer was ever constructed.
    if (s_NinePatchRegistry != nullptr)
        for (SpriteRenderData* data : *s_NinePatchRegistry)
            data->ReleaseDeviceBuffers();
    for (int mask = 0; mask < 3; ++mask)
        SetSpriteMaskStencilState(mask, nullptr);
}
} // namespace

// The IsRegistered tests keep a repeated initialisation from registering a callback twice. The
// hooks let code that knows just a GameObject query its sprite renderer through function pointers.
void SpriteRenderer::InitializeClass()
{
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    if (!callbacks.graphicsDeviceCreated.IsRegistered(&CreateSpriteStencilStates))
        callbacks.graphicsDeviceCreated.Register(&CreateSpriteStencilStates);
    if (!callbacks.graphicsDeviceEvent.IsRegistered(&OnGraphicsDeviceEvent))
        callbacks.graphicsDeviceEvent.Register(&OnGraphicsDeviceEvent);
    SpriteRendererHooks& hooks = GetSpriteRendererHooks();
    hooks.tilingProperty = &HookTilingProperty;
    hooks.sprite = &HookSprite;
    hooks.spriteBounds = &HookSpriteBounds;
    hooks.rendererBounds = &HookRendererBounds;
    RegisterRendererNodeCallbacks(kRendererTypeSprite, &UpdateSpriteRendererTransforms, &CreateRendererUpdateContext,
                                  &CreateRendererUpdateContextForOne, &DestroyRendererUpdateContext);
    RegisterSpriteRenderNodeCallbacks();
}

// Waits for orphaned jobs first, then undoes InitializeClass's callbacks and hooks. With the
// registry pointer null, a renderer destroyed later finds nothing to leave in
// RemoveNinePatchRenderData.
void SpriteRenderer::CleanupClass()
{
    CompleteOrphanedMeshJobs();
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    if (callbacks.graphicsDeviceCreated.IsRegistered(&CreateSpriteStencilStates))
        callbacks.graphicsDeviceCreated.Unregister(&CreateSpriteStencilStates);
    if (callbacks.graphicsDeviceEvent.IsRegistered(&OnGraphicsDeviceEvent))
        callbacks.graphicsDeviceEvent.Unregister(&OnGraphicsDeviceEvent);
    ResetSpriteRendererHooks();
    delete s_NinePatchRegistry;
    s_NinePatchRegistry = nullptr;
}

// Ties class set-up and clean-up to the type registry through the two callbacks, and names
// Renderer as the base type.
void RegisterSpriteRendererClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        SpriteRenderer::s_TypeRecord, Renderer::GetClassTypeRecord(), "SpriteRenderer", "", SpriteRenderer::kClassID,
        sizeof(SpriteRenderer), &ProduceObjectOfClass<SpriteRenderer>, false);
    desc.initCallback = &SpriteRenderer::InitializeClass;
    desc.cleanupCallback = &SpriteRenderer::CleanupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialisation, which hands over the registration function without any
// other code having to name this class.
static ClassRegistrar s_SpriteRendererRegistrar(&RegisterSpriteRendererClass);
