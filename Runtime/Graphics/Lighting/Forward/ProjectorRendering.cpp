// A projector's render node: preparation on the main thread, drawing on the queue's render path,
// release with the queue.
#include "Runtime/Graphics/Lighting/Forward/ProjectorRendering.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/PageAllocator.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardQueueCallbacks.h"
#include "Runtime/Graphics/Lighting/Forward/Projector.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Redraws the renderers inside a projector's frustum with the projector's material, as one extra
// node in the render queue. PrepareProjectorRenderNode collects the covered nodes, places their
// indices and the matrices in scratch pages and fills its slot with callbacks. RenderProjectorNode
// later draws each covered node through that node's own draw callback, and ReleaseProjectorNode
// drops the material data reference taken during preparation. The scratch pages and the covered
// nodes' indices therefore have to stay valid from preparation until release.
Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// The identity with its first row (0, 0, 1, 0): x becomes the depth along the projector's axis.
Matrix4x4f DepthIntoX()
{
    Matrix4x4f m;
    m.SetIdentity();
    // With these two entries the point (2, 3, 4) becomes (4, 3, 4); y and z pass through.
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

// Gives null if the material, shader, runtime shader or first sub-shader is absent, which callers
// turn into zero passes.
const RuntimeSubShader* FirstSubShader(const Material* material)
{
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    return runtime->GetSubShader(0);
}

// The range test comes before the shift, which is undefined for a negative count or one of 32 and
// more. An out-of-range layer is in no mask.
bool LayerIn(uint32_t mask, int32_t layer)
{
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// A slot without a shader or runtime shader does not opt out.
bool IgnoresProjectors(const RenderNodeMaterial& slot)
{
    if (slot.m_Shader == nullptr)
        return false;
    const RuntimeShader* runtime = slot.m_Shader->GetRuntimeShader();
    return runtime != nullptr && runtime->IgnoresProjector();
}

// Bytes from the scratch pages; a block larger than a default page gets a page of its own.
void* AllocateScratch(PagedList& scratch, int32_t bytes)
{
    if (bytes > PagedList::kDefaultPageSize)
        scratch.Init(bytes);
    return scratch.Allocate(bytes);
}
} // namespace

// The products apply from right to left, starting with world to projector space. The far plane
// must not be 0 or equal the near plane; Projector::CheckConsistency keeps it so for the
// component's values.
void ComputeProjectorMatrices(const Matrix4x4f& worldToLocal, const Matrix4x4f& projection, float nearClip,
                              float farClip, ProjectorNodeData& data)
{
    const Matrix4x4f flipZ = Scale(1.0f, 1.0f, -1.0f);
    const Matrix4x4f half = Scale(0.5f, 0.5f, 1.0f);
    const Matrix4x4f offset = Translation(0.5f, 0.5f, 0.0f);
    // Halving x and y and then shifting by 0.5 maps the frustum's -1..1 to 0..1 after the divide
    // by w. Halving before the projection works because the projection is symmetric in x and y.
    // The z flip turns the projector's forward +z into the -z the projection looks along.
    data.projectionMatrix = offset * projection * flipZ * half * worldToLocal;

    const Matrix4x4f depth = DepthIntoX();
    const float overFar = 1.0f / farClip;
    // Depth over the far distance: a point 25 units ahead with far at 100 gives 0.25.
    data.distanceMatrix = depth * Scale(overFar, overFar, overFar) * worldToLocal;

    const float overRange = 1.0f / (farClip - nearClip);
    // Here 0 is the near plane and 1 the far plane: near 10, far 60 and depth 35 give 0.5. The
    // translation sits to the right of the scale, so near is subtracted before dividing.
    data.clipMatrix =
        depth * Scale(overRange, overRange, overRange) * Translation(-nearClip, -nearClip, -nearClip) * worldToLocal;

    // Without the halving and the shift, this keeps the ordinary -1..1 volume that the frustum
    // planes are extracted from.
    data.viewProjectionMatrix = projection * flipZ * worldToLocal;
}

void ComputeProjectorMatrices(const Projector& projector, Material* material, ProjectorNodeData& data)
{
    const Transform* transform = projector.GetTransformPtr();
    // A projector without a transform projects from the world origin.
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    ComputeProjectorMatrices(worldToLocal, projector.GetProjectionMatrix(), projector.GetNearClipPlane(),
                             projector.GetFarClipPlane(), data);
    // A plain pointer; the counted reference is the one kept in materialData.
    data.material = material;
    // Has to match FirstSubShader, which supplies the pass count.
    data.subShaderIndex = 0;
    const RuntimeSubShader* subShader = FirstSubShader(material);
    data.passCount = subShader != nullptr ? subShader->GetPassCount() : 0;
}

// Returns 1 when the slot was filled and 0 when it was left untouched. The slot has to come after
// the renderers' nodes, because only nodes before it are considered.
int32_t PrepareProjectorRenderNode(int32_t key, int32_t slot, Projector* projector, RenderNodeQueue& queue,
                                   PagedList& scratch)
{
    if (projector == nullptr || slot < 0 || slot >= queue.GetNodeCount())
        return 0;
    Material* material = projector->GetMaterial();
    if (material == nullptr)
        return 0;
    const RenderManager* manager = GetRenderManager();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const GameObject* gameObject = projector->GetGameObjectPtr();
    const int32_t layer = gameObject != nullptr ? int32_t(gameObject->GetLayer()) : 0;
    if (camera == nullptr || !LayerIn(camera->GetCullingMask(), layer))
        return 0;

    // Built on the stack, so a projector that covers nothing takes no scratch memory.
    ProjectorNodeData matrices;
    ComputeProjectorMatrices(*projector, material, matrices);
    Plane planes[6];
    ExtractProjectionPlanes(matrices.viewProjectionMatrix, planes);

    // The renderers' nodes before the slot; other projectors' nodes draw nothing of their own.
    const uint32_t ignoreLayers = projector->GetIgnoreLayers();
    // The first pass only counts, so the list can be allocated at its exact size. The second
    // repeats the same test, and the two conditions have to stay identical.
    int32_t covered = 0;
    for (int32_t i = 0; i < slot; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        if (node.m_RenderCallback == nullptr && !LayerIn(ignoreLayers, node.m_Layer) &&
            IntersectAABBFrustum(node.m_WorldBounds, planes))
            ++covered;
    }
    if (covered == 0)
        return 0;

    // The index list, rounded up to whole 8-byte words, then the data block.
    const int32_t listBytes = (covered * int32_t(sizeof(int32_t)) + 7) & ~7;
    // Three indices take 12 bytes, which round up to 16, so the data block that follows starts on
    // a multiple of 8 from the list.
    int32_t* indices = static_cast<int32_t*>(AllocateScratch(scratch, listBytes));
    void* block = indices != nullptr ? AllocateScratch(scratch, int32_t(sizeof(ProjectorNodeData))) : nullptr;
    if (block == nullptr)
        return 0;
    int32_t written = 0;
    // The bound on written keeps the second pass inside the list.
    for (int32_t i = 0; i < slot && written < covered; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        if (node.m_RenderCallback == nullptr && !LayerIn(ignoreLayers, node.m_Layer) &&
            IntersectAABBFrustum(node.m_WorldBounds, planes))
            indices[written++] = i;
    }

    ProjectorNodeData* data = new (block) ProjectorNodeData(matrices);
    // Taken only after both allocations succeeded, so none of the early returns has a reference to
    // give back.
    data->materialData = material->AcquireSharedMaterialData();
    data->coveredCount = covered;
    data->coveredNodes = indices;

    RenderNode& node = queue.GetNode(slot);
    // Resets the slot first, so nothing from its earlier contents survives beside the fields set
    // below.
    node = RenderNode();
    // Holds the key, not a layer. The covering test checks m_RenderCallback first and so never
    // reads this value as a layer.
    node.m_Layer = key;
    node.m_Flags = 1;
    node.m_RenderCallback = &RenderProjectorNode;
    node.m_CleanupCallback = &ReleaseProjectorNode;
    node.m_CustomData = data;
    return 1;
}

// Runs once for the projector's node and loops over covered nodes, then passes, then materials. A
// null context means the global pass context.
void RenderProjectorNode(const RenderNodeQueue& queue, uint32_t nodeIndex, void* context)
{
    if (!IsGfxDevicePresent() || int32_t(nodeIndex) >= queue.GetNodeCount())
        return;
    const ProjectorNodeData* data = static_cast<const ProjectorNodeData*>(queue.GetNode(int32_t(nodeIndex)).m_CustomData);
    PassContext* passContext = context != nullptr ? static_cast<PassContext*>(context) : GetGlobalPassContext();
    if (data == nullptr || data->materialData == nullptr || passContext == nullptr)
        return;
    Shader* shader = data->materialData->shader;
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || data->subShaderIndex >= runtime->GetSubShaderCount())
        return;
    const RuntimeSubShader& subShader = *runtime->GetSubShader(data->subShaderIndex);
    // The pass count dates from preparation; if 3 were recorded and the shader now has 2, only 2
    // are drawn.
    const int32_t passCount = data->passCount < subShader.GetPassCount() ? data->passCount : subShader.GetPassCount();

    GfxDevice& device = GetGfxDevice();
    // Saved because the draw callbacks may set their own view and projection. The loops below
    // leave only through continue, so the restore at the end is always reached.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    for (int32_t c = 0; c < data->coveredCount; ++c)
    {
        const int32_t index = data->coveredNodes[c];
        if (index < 0 || index >= queue.GetNodeCount())
            continue;
        const RenderNode& node = queue.GetNode(index);
        // The prepared matrices start from world space; multiplying by the node's world matrix
        // lets the shader feed them object-space positions.
        WriteBuiltinMatrix(device, "orvix_Projector", data->projectionMatrix * node.m_WorldMatrix);
        WriteBuiltinMatrix(device, "orvix_ProjectorDistance", data->distanceMatrix * node.m_WorldMatrix);
        WriteBuiltinMatrix(device, "orvix_ProjectorClip", data->clipMatrix * node.m_WorldMatrix);
        // Marks the built-in values as changed, after the writes and before the draws that need
        // them.
        device.GetBuiltinState().builtinsDirty = 1;
        SetWorldMatrixAndType(node.m_WorldMatrix, node.m_TransformType);
        if (node.m_DrawCallback == nullptr)
            continue;
        for (int32_t p = 0; p < passCount; ++p)
        {
            // The material's keywords join the context's for the pass and leave with it.
            const int channels = Material::SetPassWithSharedData(*data->materialData, *passContext, shader,
                                                                 *subShader.GetPass(p), nullptr, nullptr, nullptr);
            // A negative channel mask means the pass could not be set, so nothing is drawn with
            // it.
            if (channels < 0)
                continue;
            for (int32_t m = 0; m < node.m_MaterialCount; ++m)
            {
                if (node.m_Materials != nullptr && IgnoresProjectors(node.m_Materials[m]))
                    continue;
                // Materials beyond the last sub-mesh draw that one again: with 3 sub-meshes
                // starting at 4, five materials draw 4, 5, 6, 6, 6.
                int32_t offset = m;
                if (node.m_SubMeshCount != 0 && offset > int32_t(node.m_SubMeshCount) - 1)
                    offset = int32_t(node.m_SubMeshCount) - 1;
                node.m_DrawCallback(queue, uint32_t(index), channels, int32_t(node.m_SubMeshStart) + offset);
            }
        }
    }
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

void ReleaseProjectorNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    if (int32_t(nodeIndex) >= queue.GetNodeCount())
        return;
    RenderNode& node = queue.GetNode(int32_t(nodeIndex));
    ProjectorNodeData* data = static_cast<ProjectorNodeData*>(node.m_CustomData);
    if (data == nullptr)
        return;
    // The block lives in the scratch pages; only its reference is dropped here.
    if (data->materialData != nullptr)
        data->materialData->Release();
    // Makes a second release harmless, and RenderProjectorNode returns early on the null.
    data->materialData = nullptr;
}

// The material's custom queue wins if it is 0 or more, then the shader's queue, then the default.
// With a shader queue of 2000, a custom 3100 gives 3100 and -1 gives 2000.
int32_t ProjectorNodeRenderQueue(const RenderNodeQueue& queue, uint32_t nodeIndex)
{
    const ProjectorNodeData* data =
        int32_t(nodeIndex) < queue.GetNodeCount()
            ? static_cast<const ProjectorNodeData*>(queue.GetNode(int32_t(nodeIndex)).m_CustomData)
            : nullptr;
    const Material* material = data != nullptr ? data->material : nullptr;
    if (material == nullptr)
        return kQueueCallbackDefaultRenderQueue;
    if (material->GetCustomRenderQueue() >= 0)
        return material->GetCustomRenderQueue();
    const Shader* shader = data->materialData != nullptr ? data->materialData->shader : nullptr;
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetQueue() : kQueueCallbackDefaultRenderQueue;
}

// Both hooks are needed: one creates the nodes, the other gives nodes with this render callback
// their place in the queue order.
void InstallProjectorRendering()
{
    SetProjectorRenderNodePreparation(&PrepareProjectorRenderNode);
    SetQueueCallbackRenderQueue(&RenderProjectorNode, &ProjectorNodeRenderQueue);
}

namespace
{
void InstallAtStart(void*)
{
    InstallProjectorRendering();
}
// Undoes both hooks, so neither function is called through them after cleanup.
void RemoveAtCleanup(void*)
{
    SetProjectorRenderNodePreparation(nullptr);
    SetQueueCallbackRenderQueue(&RenderProjectorNode, nullptr);
}
RegisterRuntimeInitializeAndCleanup s_ProjectorRenderingAtStart(&InstallAtStart, &RemoveAtCleanup, 1);
} // namespace
