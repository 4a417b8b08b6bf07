// Particle render nodes: payloads, callbacks, the quad and trail draws from the frame's chunk, the
// transform-update callback and the mask stencil states.
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodes.h"

#include <new>

#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Renderer/LineGeometry.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/SpriteTextureRoutines.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Position, colour, texture coordinate 0; and with normals and tangents.
StaticVertexFormat s_TrailFormat(13);
// Position, colour and UV take 12 + 4 + 8 = 24 bytes, and normal and tangent add 12 + 16 for 52.
// These are the two strides AppendTrailDrawRange hands out.
StaticVertexFormat s_LitTrailFormat(143);

// Indexed by mask interaction, 0 to 2. The entries are null until a device exists and again after
// its release, so readers have to check them.
const DeviceStencilState* s_MaskStencil[3] = {nullptr, nullptr, nullptr};

void CreateMaskStencilStates()
{
    for (int mask = 0; mask < 3; ++mask)
        s_MaskStencil[mask] = CreateMaskInteractionStencilState(mask);
}

// Event 1: the device is released; its states go with it.
void OnDeviceEvent(int32_t eventType)
{
    if (eventType != 1)
        return;
    for (const DeviceStencilState*& state : s_MaskStencil)
        state = nullptr;
}

// Callers check m_CustomData for null first. The cast holds because SetParticleRenderNodeCallbacks
// stores this payload type on the nodes that get the callbacks here.
const ParticleRenderNodePayload& PayloadOf(const RenderNode& node)
{
    return *static_cast<const ParticleRenderNodePayload*>(node.m_CustomData);
}

// World-space vertices; masked variants test the stencil against 1.
void BeginParticleDraw(GfxDevice& device, int mask)
{
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    // With no state available the draw goes ahead without the mask test.
    if (mask != 0)
        if (const DeviceStencilState* stencil = s_MaskStencil[mask])
            device.SetStencilState(stencil, 1);
}

// The trail material's items of a run in one draw over the first trail's chunk.
void DrawTrails(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeRun& run, int channels,
                std::vector<DynamicVBODrawRange>& ranges)
{
    ranges.clear();
    // Filled by the first trail that appends a range. Every later range is an offset into that
    // same chunk, so the trails of one run must share it.
    DynamicVBOChunkHandle chunk;
    for (int i = 0; i < run.count; ++i)
    {
        const RenderNode& node = queue.GetNode(run.items[i].node);
        if (node.m_CustomData != nullptr)
            AppendTrailDrawRange(PayloadOf(node).state, run.items[i].subMesh, chunk, ranges);
    }
    if (ranges.empty())
        return;
    // The first range decides the format for the whole draw, so lit and unlit trails cannot be
    // mixed in one run.
    const StaticVertexFormat& format = ranges[0].stride == 52 ? s_LitTrailFormat : s_TrailFormat;
    MeshVertexFormat* vertexFormat = format.GetVertexFormat();
    VertexDeclaration* declaration =
        vertexFormat != nullptr ? vertexFormat->GetVertexDeclaration(uint32_t(channels)) : nullptr;
    device.GetDynamicVBO().DrawChunk(chunk, uint32_t(channels), format.GetChannelMask(), declaration, ranges.data(),
                                     int(ranges.size()));
}

// Trails first, then the particles of every other item in one draw.
template <int Mask> void DrawQuadsBatch(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels)
{
    if (run.count <= 0 || run.items == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    BeginParticleDraw(device, Mask);
    std::vector<DynamicVBODrawRange> ranges;
    ranges.reserve(size_t(run.count) * 2);
    // The ranges vector is used first for the trails and then, once cleared, for the quads.
    DrawTrails(device, queue, run, channels, ranges);
    ranges.clear();
    const ParticleRenderState* first = nullptr;
    for (int i = 0; i < run.count; ++i)
    {
        // Submesh 1 is the trail material's item, which DrawTrails has already handled.
        if (run.items[i].subMesh == 1)
            continue;
        const RenderNode& node = queue.GetNode(run.items[i].node);
        if (node.m_CustomData == nullptr)
            continue;
        const ParticleRenderNodePayload& payload = PayloadOf(node);
        if (payload.renderMode == kParticleRenderNone || payload.state.particleCount == 0)
            continue;
        // The first drawable state supplies the chunk and the vertex format for all the ranges, so
        // the nodes of a run have to agree on both. The stream hash in the batching key tells
        // different layouts apart.
        if (first == nullptr)
            first = &payload.state;
        if (node.m_CustomProperties != nullptr)
            device.SetShaderPropertiesShared(*node.m_CustomProperties);
        AppendQuadDrawRanges(payload.state, ranges);
    }
    if (first == nullptr || ranges.empty() || first->vertexFormat == nullptr)
        return;
    MeshVertexFormat* format = first->vertexFormat;
    device.GetDynamicVBO().DrawChunk(first->particleChunk, uint32_t(channels), format->GetAvailableChannels(),
                                     format->GetVertexDeclaration(uint32_t(channels)), ranges.data(),
                                     int(ranges.size()));
}

// Trails first, then each node's mesh batches, one draw a batch from the node's own chunk.
template <int Mask> void DrawMeshesBatch(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels)
{
    if (run.count <= 0 || run.items == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    BeginParticleDraw(device, Mask);
    std::vector<DynamicVBODrawRange> ranges;
    DrawTrails(device, queue, run, channels, ranges);
    for (int i = 0; i < run.count; ++i)
    {
        if (run.items[i].subMesh == 1)
            continue;
        const RenderNode& node = queue.GetNode(run.items[i].node);
        if (node.m_CustomData == nullptr)
            continue;
        const ParticleRenderState& state = PayloadOf(node).state;
        if (state.particleCount == 0 || state.vertexFormat == nullptr)
            continue;
        if (node.m_CustomProperties != nullptr)
            device.SetShaderPropertiesShared(*node.m_CustomProperties);
        // Cleared for each node, because the offsets of these ranges are relative to this node's
        // chunk.
        ranges.clear();
        AppendMeshDrawRanges(state, ranges);
        VertexDeclaration* declaration = state.vertexFormat->GetVertexDeclaration(uint32_t(channels));
        for (const DynamicVBODrawRange& range : ranges)
            device.GetDynamicVBO().DrawChunk(state.particleChunk, uint32_t(channels),
                                             state.vertexFormat->GetAvailableChannels(), declaration, &range, 1);
    }
}

// Wraps one node in a run of one, so single and batched draws share the same code. The item lives
// on this stack frame, so the run must not be kept after the call.
template <RenderNodeBatchDrawCallback Batch>
void DrawSingle(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels, int32_t subMesh)
{
    RenderNodeRunItem item = {int32_t(nodeIndex), subMesh};
    RenderNodeRun run;
    run.items = &item;
    run.count = 1;
    Batch(queue, run, channels);
}

struct CallbackPair
{
    RenderNodeDrawCallback single;
    RenderNodeBatchDrawCallback batch;
};

// Meshes take entries 0 to 2 and quads 3 to 5, each ordered by mask.
// SetParticleRenderNodeCallbacks computes its index from this order.
const CallbackPair kCallbacks[6] = {
    {&DrawSingle<&DrawMeshesBatch<0>>, &DrawMeshesBatch<0>}, {&DrawSingle<&DrawMeshesBatch<1>>, &DrawMeshesBatch<1>},
    {&DrawSingle<&DrawMeshesBatch<2>>, &DrawMeshesBatch<2>}, {&DrawSingle<&DrawQuadsBatch<0>>, &DrawQuadsBatch<0>},
    {&DrawSingle<&DrawQuadsBatch<1>>, &DrawQuadsBatch<1>},   {&DrawSingle<&DrawQuadsBatch<2>>, &DrawQuadsBatch<2>},
};

ParticleSystemRenderer* ParticleRendererOf(ISceneRenderer* renderer)
{
    // The type check is what makes the downcasts below valid. Any other renderer gives null, which
    // the extraction loop uses to pass it on.
    if (renderer == nullptr || renderer->GetRendererType() != kRendererTypeParticleSystem)
        return nullptr;
    return static_cast<ParticleSystemRenderer*>(static_cast<BaseRenderer*>(renderer));
}

void AttachPayload(const ParticleSystemRenderer& renderer, RenderNode& node, void* memory)
{
    // Built in place in memory that belongs to the node's block or queue. The node gets no cleanup
    // callback, so no destructor runs, and the payload must not come to own anything that needs
    // one.
    ParticleRenderNodePayload* payload = new (memory) ParticleRenderNodePayload();
    payload->state = renderer.GetRenderState();
    payload->renderMode = renderer.GetSettings().renderMode;
    SetParticleRenderNodeCallbacks(node, payload, payload->renderMode, renderer.GetMaskInteraction(),
                                   renderer.GetVertexLayout().streamHash);
}

void PrepareRenderNodesChecked(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                               const SceneNode* nodes, const int32_t* indices, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const SceneNode& entry = nodes[indices[i]];
        // Entries on their way out of the scene, or already without a renderer, produce no node.
        if (entry.IsPendingRemoval() || entry.m_Renderer == nullptr)
            continue;
        ParticleSystemRenderer* renderer = ParticleRendererOf(entry.m_Renderer);
        if (renderer == nullptr)
        {
            // Renderers of another type are handed back to the block as pending items instead of
            // being dropped.
            block.AddPendingItem(entry);
            continue;
        }
        RenderNode* node = nullptr;
        void* memory = nullptr;
        const BaseRenderer::CheckedNodeResult made =
            BaseRenderer::AddCheckedRenderNode(*renderer, block, entry, source.GetLODFade(entry),
                                               int32_t(sizeof(ParticleRenderNodePayload)), node, memory);
        // A full block ends the whole loop, since the remaining entries would find no room either.
        // Any other failure skips only its own entry.
        if (made == BaseRenderer::kCheckedNodeBlockFull)
            return;
        if (made != BaseRenderer::kCheckedNodeMade)
            continue;
        AttachPayload(*renderer, *node, memory);
    }
}

// The inverse of the frame the local bounds are kept in: the whole world matrix for hierarchy
// scaling, else the world position and rotation alone.
Matrix4x4f InverseReferenceFrame(const ParticleSystem& system, Transform& transform, const Matrix4x4f& world)
{
    if (system.GetScalingMode() == kParticleScalingHierarchy)
        return InvertFrameRobust(world);
    Matrix4x4f frame;
    // A frame of position and rotation alone can always be inverted. A world matrix with a zero
    // scale cannot, so the hierarchy case above goes through the robust inverse.
    frame.SetTR(transform.GetPosition(), transform.GetRotation());
    Matrix4x4f inverse;
    frame.InvertAffine(inverse);
    return inverse;
}

// Runs over the changed transforms, finds each one's particle renderer and refreshes its matrices
// and bounds. The bounds come from the renderer's stored world-space box, not from the transform.
void UpdateTransformsAndBounds(RendererUpdateContext* context, const TransformElement* transforms,
                               const uint64_t* /*masks*/, uint32_t count)
{
    const ObjectTypeInfo* type = ParticleSystemRenderer::GetClassTypeRecord();
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->m_Transforms[transforms[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        ParticleSystemRenderer* renderer =
            gameObject != nullptr ? static_cast<ParticleSystemRenderer*>(gameObject->FindComponentOfExactType(type))
                                  : nullptr;
        // StoreTransform writes through the scene handle, so a renderer outside the scene has to
        // be skipped here.
        if (renderer == nullptr || !renderer->IsInScene())
            continue;
        Matrix4x4f world;
        const int32_t transformType = int32_t(transform->GetLocalToWorldMatrixAndType(world));
        ParticleSystem* system = renderer->GetParticleSystem();
        // Without a particle system the renderer keeps a box of zero size at the transform's
        // position.
        AABB worldBounds(world.GetPosition(), Vector3f::zero);
        AABB localBounds(Vector3f::zero, Vector3f::zero);
        if (system != nullptr)
        {
            worldBounds = AABB(renderer->GetParticleBoundsCentre(), renderer->GetParticleBoundsExtent());
            // The local box is derived from the world box, so the world box must be set first.
            TransformAABB(worldBounds, InverseReferenceFrame(*system, *transform, world), localBounds);
        }
        ParticleSystemRendererAccess::StoreTransform(*renderer, *context, world, worldBounds, localBounds,
                                                     transformType);
    }
}
} // namespace

void ParticleSystemRendererAccess::StoreTransform(ParticleSystemRenderer& renderer, RendererUpdateContext& context,
                                                  const Matrix4x4f& world, const AABB& worldBounds,
                                                  const AABB& localBounds, int32_t transformType)
{
    BaseRendererData& data = renderer.m_Data;
    // The previous matrix moves on once per frame, however often the transform changes. If a
    // renderer was at A last frame and is updated to B and then C in this one, the previous matrix
    // stays A while the world matrix ends at C.
    if (renderer.m_LastTransformUpdateFrame != context.frameCounter)
    {
        // This must come before the world matrix is overwritten below. On the very first update
        // (-1) the previous matrix equals the current one, so the renderer shows no motion.
        data.m_PreviousWorldMatrix = renderer.m_LastTransformUpdateFrame == -1 ? world : data.m_WorldMatrix;
        renderer.m_LastTransformUpdateFrame = context.frameCounter;
    }
    data.m_WorldMatrix = world;
    data.m_WorldBounds = worldBounds;
    data.m_LocalBounds = localBounds;
    data.m_TransformType = transformType;
    context.bounds[renderer.m_SceneHandle] = worldBounds;
}

// Depends only on the seed and the mesh count, so each caller gets the same mesh for a particle
// without storing the choice. A different mesh count can reassign particles.
int32_t ChooseParticleMesh(uint32_t seed, int32_t meshCount)
{
    if (meshCount <= 1)
        return 0;
    const float u = ParticleRandom01(seed, 0xBC524E5Fu);
    // The range 0 to 1 is cut into equal parts. With 4 meshes, u = 0.6 lies between 0.5 and 0.75
    // and picks mesh 2, and a value right on a border goes to the lower mesh.
    for (int32_t k = 0; k < meshCount; ++k)
        if (float(k) / float(meshCount) <= u && u <= float(k + 1) / float(meshCount))
            return k;
    // Catches a value that no interval accepted, so the result is still a valid index.
    return meshCount - 1;
}

// Splits the particles, in buffer order, into batches whose vertices 16-bit indices can address.
// The end arrays hold running totals over the whole list, so a batch starts where the one before
// it ends.
void BuildParticleMeshBatches(ParticleMeshList& list, const uint32_t* seeds, size_t count)
{
    list.batchCount = 0;
    if (list.meshCount == 0)
        return;
    int64_t batchVertices = 0, vertexEnd = 0, indexEnd = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ParticleMeshEntry& mesh = list.meshes[ChooseParticleMesh(seeds[i], list.meshCount)];
        // The batch is closed before the particle that would bring it to 65535 vertices. With
        // meshes of 1000 vertices, 65 particles make 65000 and the next would make 66000, so the
        // first batch ends at particle 65.
        if (batchVertices + mesh.vertexCount >= 65535)
        {
            const int b = list.batchCount++;
            // Ends are exclusive: particle i is the first one of the next batch.
            list.batchParticleEnds[b] = int32_t(i);
            list.batchVertexEnds[b] = int32_t(vertexEnd);
            list.batchIndexEnds[b] = int32_t(indexEnd);
            batchVertices = 0;
            // With the last batch slot used, particle i and all after it belong to no batch and
            // are not drawn.
            if (list.batchCount == kParticleMaxMeshBatches)
            {
                // An estimate based on the first mesh's vertex count. The floor keeps the reported
                // number above the limit even when the other meshes are the larger ones.
                const size_t wanted = std::max<size_t>(count * size_t(list.meshes[0].vertexCount), 524281);
                WarningString(FormatString("Mesh particle system has too many vertices - some particles will be "
                                           "ignored (%zu exceeds limit of %d)",
                                           wanted, 524280)
                                  .c_str());
                return;
            }
        }
        // The batch's own count restarts with each batch, while the two ends keep growing across
        // all of them.
        batchVertices += mesh.vertexCount;
        vertexEnd += mesh.vertexCount;
        indexEnd += mesh.indexCount;
    }
    if (count == 0)
        return;
    // Closes the batch still open after the loop. There is room for it, because a full array has
    // already returned above.
    const int b = list.batchCount++;
    list.batchParticleEnds[b] = int32_t(count);
    list.batchVertexEnds[b] = int32_t(vertexEnd);
    list.batchIndexEnds[b] = int32_t(indexEnd);
}

void AppendMeshDrawRanges(const ParticleRenderState& state, std::vector<DynamicVBODrawRange>& ranges)
{
    const ParticleMeshList& list = state.meshList;
    for (int b = 0; b < list.batchCount; ++b)
    {
        // With vertex ends 65000 and 90000 and a stride of 32, the second range starts 2,080,000
        // bytes further on and covers 25000 vertices.
        const int32_t vertexStart = b > 0 ? list.batchVertexEnds[b - 1] : 0;
        const int32_t indexStart = b > 0 ? list.batchIndexEnds[b - 1] : 0;
        DynamicVBODrawRange range;
        range.stride = uint32_t(state.stride);
        range.vertexOffset = uint32_t(state.vertexByteOffset + state.stride * vertexStart);
        range.vertexCount = uint32_t(list.batchVertexEnds[b] - vertexStart);
        // A byte offset despite the field's name: each index takes two bytes.
        range.firstIndex = uint32_t(state.indexByteOffset + 2 * indexStart);
        range.indexCount = uint32_t(list.batchIndexEnds[b] - indexStart);
        ranges.push_back(range);
    }
}

void AppendQuadDrawRanges(const ParticleRenderState& state, std::vector<DynamicVBODrawRange>& ranges)
{
    // No particles means no ranges. Otherwise each range takes up to kParticleQuadsPerDraw quads,
    // and the last one takes the rest.
    for (int32_t first = 0; first < state.particleCount; first += kParticleQuadsPerDraw)
    {
        const int32_t n = std::min<int32_t>(kParticleQuadsPerDraw, state.particleCount - first);
        DynamicVBODrawRange range;
        range.stride = uint32_t(state.stride);
        range.vertexOffset = uint32_t(state.vertexByteOffset + first * 4 * state.stride);
        range.vertexCount = uint32_t(4 * n);
        // Each range starts again at the same index offset, because the shared pattern counts from
        // the range's own first vertex. Only the vertex offset moves on, and 10 quads use 40
        // vertices and 60 indices.
        range.firstIndex = uint32_t(state.indexByteOffset);
        range.indexCount = uint32_t(6 * n);
        ranges.push_back(range);
    }
}

int32_t AppendTrailDrawRange(const ParticleRenderState& state, int32_t materialIndex, DynamicVBOChunkHandle& chunk,
                             std::vector<DynamicVBODrawRange>& ranges)
{
    // Only material index 1 stands for trails. A system without live particles draws none, even if
    // trail vertices are recorded.
    if (materialIndex != 1 || state.particleCount == 0 || state.trailVertexCount == 0)
        return 0;
    // An id of 0 marks a chunk not chosen yet, so the first trail's chunk is kept for all later
    // calls with the same handle.
    if (chunk.id == 0)
        chunk = state.trailChunk;
    DynamicVBODrawRange range;
    range.stride = state.trailLighting ? 52u : 24u;
    range.vertexOffset = uint32_t(state.trailVertexByteOffset);
    range.vertexCount = uint32_t(state.trailVertexCount);
    ranges.push_back(range);
    return state.trailVertexCount;
}

void SetParticleRenderNodeCallbacks(RenderNode& node, ParticleRenderNodePayload* payload, int32_t renderMode,
                                    int32_t maskInteraction, uint32_t streamHash)
{
    // An interaction outside 0 to 2 is treated as no masking, which also keeps the table index in
    // range.
    const int32_t mask = maskInteraction >= 0 && maskInteraction <= 2 ? maskInteraction : 0;
    // A billboard with mask 2 takes entry 5 and a mesh with mask 1 takes entry 1.
    const CallbackPair& pair = kCallbacks[(renderMode == kParticleRenderMesh ? 0 : 3) + mask];
    node.m_CustomData = payload;
    node.m_RenderCallback = nullptr;
    node.m_DrawCallback = pair.single;
    node.m_BatchDrawCallback = pair.batch;
    node.m_AlternativeDrawCallback = nullptr;
    node.m_CleanupCallback = nullptr;
    node.m_BatchingKey[0] = 1;
    // Nodes with different vertex streams get different keys, since a quad run is drawn with a
    // single vertex format.
    node.m_BatchingKey[1] = streamHash;
}

int32_t AddParticleRendererAsRenderNode(ParticleSystemRenderer& renderer, RenderNodeQueue& queue, float lodFade)
{
    // The qualified name calls the base version directly, without virtual dispatch.
    const int32_t index = renderer.Renderer::FlattenToRenderNode(queue, lodFade);
    if (index < 0)
        return -1;
    void* memory = queue.GetMainThreadScratch().Allocate(int32_t(sizeof(ParticleRenderNodePayload)));
    // If the scratch has no memory left, the node gets neither the payload nor the particle
    // callbacks, and its index is still returned.
    if (memory != nullptr)
        AttachPayload(renderer, queue.GetNode(index), memory);
    return index;
}

const DeviceStencilState* GetParticleMaskStencilState(int32_t maskInteraction)
{
    // Null for an unknown interaction, and also while no device has created the states. The
    // pointer is only borrowed and must not be kept past the device's release.
    return maskInteraction >= 0 && maskInteraction <= 2 ? s_MaskStencil[maskInteraction] : nullptr;
}

void RegisterParticleRenderNodeCallbacks()
{
    RegisterRenderNodeCallbacks(kRendererTypeParticleSystem, &PrepareRenderNodesChecked, nullptr);
    RegisterRendererNodeCallbacks(kRendererTypeParticleSystem, &UpdateTransformsAndBounds,
                                  &CreateRendererUpdateContext, &CreateRendererUpdateContextForOne,
                                  &DestroyRendererUpdateContext);
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    // The IsRegistered checks let this function run more than once without adding a callback
    // twice.
    if (!callbacks.graphicsDeviceCreated.IsRegistered(&CreateMaskStencilStates))
        callbacks.graphicsDeviceCreated.Register(&CreateMaskStencilStates);
    if (!callbacks.graphicsDeviceEvent.IsRegistered(&OnDeviceEvent))
        callbacks.graphicsDeviceEvent.Register(&OnDeviceEvent);
    // A device made before the class came up has already run its created callbacks.
    if (GetGfxDevicePointer() != nullptr)
        CreateMaskStencilStates();
}

void UnregisterParticleRenderNodeCallbacks()
{
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    if (callbacks.graphicsDeviceCreated.IsRegistered(&CreateMaskStencilStates))
        callbacks.graphicsDeviceCreated.Unregister(&CreateMaskStencilStates);
    if (callbacks.graphicsDeviceEvent.IsRegistered(&OnDeviceEvent))
        callbacks.graphicsDeviceEvent.Unregister(&OnDeviceEvent);
    // Null callbacks take the place of the extraction function registered for this renderer type.
    RegisterRenderNodeCallbacks(kRendererTypeParticleSystem, nullptr, nullptr);
    // Only the pointers are dropped. Masked draws issued after this find null and skip the stencil
    // test.
    for (const DeviceStencilState*& state : s_MaskStencil)
        state = nullptr;
}
