// Intermediate renderers and their per-camera and global lists.
#include "Runtime/Graphics/Camera/IntermediateRenderer.h"

#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// The key of a camera data entry that holds the record's intermediate-renderer list.
const int32_t kIntermediateRendererListKey = 0x49524C53; // 'IRLS'
} // namespace

IntermediateRenderer::IntermediateRenderer(uint32_t rendererType)
    : BaseRenderer(rendererType), m_Material(0), m_SharedData(nullptr), m_Layer(0),
      m_SceneWord(kSceneNodeDefaultSceneMask)
{
}

// The renderer owns one reference to its shared data and one to its custom properties. Both
// pointers are nulled because the base class part is destroyed after this body and must not see
// released objects.
IntermediateRenderer::~IntermediateRenderer()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
    if (m_Data.m_CustomProperties != nullptr)
        m_Data.m_CustomProperties->Release();
    m_Data.m_CustomProperties = nullptr;
}

// The previous data loses its reference first; passing null just drops it.
void IntermediateRenderer::SetSharedData(IntermediateRendererSharedData* data)
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = data;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t material,
                                      int32_t layer, uint64_t sceneWord, uint32_t castShadows, bool receiveShadows)
{
    m_Material = material;
    m_SceneWord = sceneWord;
    // The unsigned cast folds negative layers into the same test: -1 becomes 4294967295 and ends
    // as layer 0.
    m_Layer = uint32_t(layer) >= 32u ? 0 : layer;
    uint32_t flags = m_Data.m_Flags & ~0xFC0u; // keeps the type (bits 0-5) and bits 12 up
    // Just the low two bits of the mode are kept, so a larger value cannot spill into the
    // receive-shadows bit. Mode 1 with receive shadows sets 0x40 and 0x100.
    flags |= (castShadows & 3u) << kRendererShadowCastingShift;
    flags |= receiveShadows ? kRendererReceiveShadows : 0u;
    m_Data.m_Flags = flags;
    m_Data.m_WorldMatrix = matrix;
    m_Data.m_TransformType = int32_t(ComputeTransformType(matrix, 0.00001f));
    m_Data.m_LocalBounds = localBounds;
    m_Data.m_WorldBounds = TransformAABB(localBounds, matrix);
}

IntermediateRendererList::IntermediateRendererList() : m_SceneEntries(kMemRenderer), m_Bounds(kMemRenderer) {}

IntermediateRendererList::~IntermediateRendererList()
{
    Clear(0);
}

// Layer, scene word, shadow mode and world bounds are copied here, so Initialize has to run before
// Add; later changes to the renderer do not reach the list. Index i in both arrays describes the
// same renderer.
void IntermediateRendererList::Add(IntermediateRenderer* renderer)
{
    SceneNode entry;
    entry.m_SceneMask = renderer->GetSceneWord();
    entry.m_Renderer = renderer;
    entry.m_Layer = renderer->GetLayer();
    entry.SetShadowCastingMode(renderer->GetShadowCastingMode());
    m_SceneEntries.push_back(entry);
    m_Bounds.push_back(renderer->GetRendererData().m_WorldBounds);
}

// Clear(2) on five renderers destroys those at 2, 3 and 4 and keeps the first two. The index must
// not exceed Size(), as the resizes would otherwise add default entries.
void IntermediateRendererList::Clear(size_t first)
{
    for (size_t i = first; i < m_SceneEntries.size(); ++i)
    {
        ISceneRenderer* renderer = m_SceneEntries[i].m_Renderer;
        // The entry lets go of the pointer before the delete, so the list does not refer to a
        // renderer while its destructor runs.
        m_SceneEntries[i].m_Renderer = nullptr;
        delete renderer;
    }
    m_SceneEntries.resize_initialized(first, SceneNode());
    m_Bounds.resize_initialized(first, AABB(Vector3f::zero, Vector3f::zero));
}

IntermediateRendererList* GetIntermediateRendererList(CameraData* record)
{
    if (record == nullptr)
        return nullptr;
    for (CameraDataEntry& entry : record->GetEntries())
    {
        // The key alone vouches for the object's type in the cast, so no other kind of object may
        // be stored under it.
        if (entry.m_Key == kIntermediateRendererListKey && entry.m_Object != nullptr)
            return static_cast<IntermediateRendererList*>(entry.m_Object);
    }
    IntermediateRendererList* list = new IntermediateRendererList();
    record->Resize(record->Size() + 1);
    // The reference is taken after the resize, which may move the entries.
    CameraDataEntry& entry = record->GetEntries()[record->Size() - 1];
    entry.m_Key = kIntermediateRendererListKey;
    entry.m_Object = list;
    return list;
}

// Unlike GetIntermediateRendererList this adds nothing to the record, so culling can look without
// creating lists.
const IntermediateRendererList* FindIntermediateRendererList(const CameraData* record)
{
    if (record == nullptr)
        return nullptr;
    for (const CameraDataEntry& entry : record->GetEntries())
    {
        if (entry.m_Key == kIntermediateRendererListKey && entry.m_Object != nullptr)
            return static_cast<const IntermediateRendererList*>(entry.m_Object);
    }
    return nullptr;
}

IntermediateRendererList* GetIntermediateRendererListForCamera(int32_t cameraInstanceID)
{
    // ID 0 stands for the global list, kept in a record of the registry, not in the camera data
    // map.
    if (cameraInstanceID == 0)
    {
        RendererRegistry* registry = GetRendererRegistry();
        return registry != nullptr ? GetIntermediateRendererList(&registry->GetIntermediateRenderers()) : nullptr;
    }
    CameraDataMap* map = GetCameraDataMap();
    return map != nullptr ? GetIntermediateRendererList(&map->GetOrCreate(cameraInstanceID)) : nullptr;
}

// The result points into the list's arrays without copying them, so it holds only until the next
// Add or Clear. A missing or empty list gives a default culling list.
static RendererCullingList MakeCullingList(const IntermediateRendererList* list)
{
    RendererCullingList culling;
    if (list != nullptr && list->Size() != 0)
        culling = RendererCullingList{list->GetSceneEntries().data(), list->GetBounds().data(), int(list->Size())};
    return culling;
}

void GetIntermediateRendererCullingLists(int32_t cameraInstanceID, RendererCullingList& global,
                                         RendererCullingList& camera)
{
    RendererRegistry* registry = GetRendererRegistry();
    CameraDataMap* map = GetCameraDataMap();
    global = MakeCullingList(registry != nullptr ? FindIntermediateRendererList(&registry->GetIntermediateRenderers())
                                                 : nullptr);
    // The camera's record is looked up with Find, not GetOrCreate, so a camera that never received
    // a renderer gets no record from being culled.
    camera = MakeCullingList(map != nullptr ? FindIntermediateRendererList(map->Find(cameraInstanceID)) : nullptr);
}
