// The depth and shader-replacement passes: their items, sort keys and orders, the job split and
// the bodies of their jobs.
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Introsort.h"
#include "Runtime/Core/Utilities/RadixSort.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/LODFadeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/RenderLoops/ReplacementSubShader.h"
#include "Runtime/Graphics/Camera/RenderLoops/WorldTransformSign.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

namespace
{
// Built-in keywords are registered first, in their fixed order.
constexpr int kInstancingOnKeyword = 25;
// The shadow casting mode takes two bits of the renderer flags, bits 6 and 7; IsShadowsOnly shifts
// by this and masks with 3.
constexpr uint32_t kShadowCastingShift = 6;
constexpr uint32_t kShadowsOnly = 3;
// The depth jobs draw with shadow caster passes but for no particular light, so they ask
// SetShadowKeywords for this fixed pair: a directional light with hard shadows.
constexpr int kLightDirectional = 1;
constexpr int kShadowsHard = 1;
// The queue assumed for a material whose shader is null or has no runtime shader.
constexpr int32_t kDefaultShaderQueue = 2000;
// Scratch pointers up to this many jobs stay on the stack.
constexpr int kStackScratches = 249;
// Another job is allowed for each full 256 items; ComputeDepthPassJobCount still caps the result
// at the device's own count.
constexpr int kItemsPerExtraJob = 256;

// Layout of DepthDrawState::flags. The sub-shader index has the low 15 bits and the state bits
// start at bit 15, so one XOR of two words shows all their differences at once.
enum DepthStateBits : uint32_t
{
    kStateSubShaderMask = 0x7FFFu,
    kStateMirrored = 1u << 15,
    kStateLODFade = 1u << 16,
    kStateLODFadeNegative = 1u << 17,
    kStateBit18 = 1u << 18,
};

// Null means that no setting was given, which IsDynamicBatchingSettingOn reads as on.
DynamicBatchingSettingFunc s_DynamicBatchingSetting = nullptr;

uint32_t FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// View-space z of the centre of the node's bounds, from the third row of the column-major matrix.
// With an identity matrix a centre at (0, 0, -4) gives -4. MakeDepthPassSortKey relies on the
// sign: points in front of the camera have to come out negative to sort near to far.
float ViewDepthOf(const Matrix4x4f& m, const RenderNode& node)
{
    const Vector3f c = node.m_WorldBounds.GetCenter();
    return m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
}

// Flags of 0xC0 give (0xC0 >> 6) & 3 = 3 and so true; 0x40 gives 1 and so false.
bool IsShadowsOnly(const RenderNode& node)
{
    return ((node.m_RendererFlags >> kShadowCastingShift) & 3u) == kShadowsOnly;
}

// Null when the node has no material array or the index reaches its count: with two materials,
// index 2 gives null. The callers take null as nothing to draw and skip the item.
const RenderNodeMaterial* MaterialEntry(const RenderNode& node, uint32_t materialIndex)
{
    if (node.m_Materials == nullptr || int32_t(materialIndex) >= node.m_MaterialCount)
        return nullptr;
    return &node.m_Materials[materialIndex];
}

// The first answer wins: the material's own queue if it is not negative, then the queue of the
// shader's active sub-shader, then that of the shader as a whole. It looks at the material's
// shader even when a replacement shader will do the drawing.
int32_t MaterialQueue(const RenderNodeMaterial& entry)
{
    if (entry.m_CustomRenderQueue >= 0)
        return entry.m_CustomRenderQueue;
    const RuntimeShader* runtime = entry.m_Shader != nullptr ? entry.m_Shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return kDefaultShaderQueue;
    const int active = runtime->GetActiveSubShaderIndex();
    if (active >= 0 && active < runtime->GetSubShaderCount())
        return runtime->GetSubShaderQueue(active);
    return runtime->GetQueue();
}

uint32_t MaterialSortID(const RenderNodeMaterial& entry)
{
    // Materials without data share ID 0. The ID only influences the order of items, so a clash
    // costs state changes and not correctness.
    return entry.m_MaterialData != nullptr ? entry.m_MaterialData->stateKey : 0u;
}

Matrix4x4f CurrentWorldToCamera()
{
    if (RenderManager* manager = GetRenderManager())
        if (Camera* camera = manager->GetCurrentCamera())
            return camera->GetWorldToCameraMatrix();
    // Without a current camera (a pass run by a tool or a test) the device's view stands in.
    return IsGfxDevicePresent() ? GetGfxDevice().GetViewMatrix() : Matrix4x4f::identity;
}

bool DynamicBatchingAllowed(const PassContext& passContext, uint32_t options)
{
    // All three have to hold: the caller did not opt out, the setting is on, and the pass context
    // is not marked for jobified rendering.
    return (options & kDepthPassNoDynamicBatching) == 0 && IsDynamicBatchingSettingOn() &&
           passContext.jobifiedRendering == 0;
}

// The depth item of one material of a node, appended when the material gets depth.
void AppendDepthItem(DepthPass& pass, const RenderNode& node, uint32_t nodeIndex, uint32_t materialIndex,
                     float viewDepth, const ReplacementShaderInfo& replacement)
{
    const RenderNodeMaterial* entry = MaterialEntry(node, materialIndex);
    if (entry == nullptr || entry->m_Shader == nullptr)
        return;
    // The limit is inclusive: a material exactly at kDepthPassLastQueue still gets depth, one
    // queue later it does not.
    if (MaterialQueue(*entry) > int32_t(kDepthPassLastQueue))
        return;
    const int subShader = FindReplacementSubShader(entry->m_Shader, replacement, entry->m_MaterialData);
    if (subShader < 0)
        return;
    // Without a replacement shader the sub-shader index refers to the material's own shader, so
    // the item has to carry whichever shader the index was found for.
    Shader* shader = replacement.shader != nullptr ? replacement.shader : entry->m_Shader;
    const RuntimeShader* runtime = shader->GetRuntimeShader();
    if (runtime == nullptr || subShader >= runtime->GetSubShaderCount())
        return;
    int passIndex = 0;
    // Depth is drawn with the sub-shader's shadow caster pass, so a material without one leaves no
    // depth. Only its existence matters here; DepthPassJob looks the pass up again when it draws.
    if (shader->GetShadowCasterPassForSubShader(subShader, passIndex) == nullptr)
        return;
    DepthPassItem item;
    item.sortKey = MakeDepthPassSortKey(uint32_t(subShader), node, viewDepth, MaterialSortID(*entry));
    item.nodeIndex = nodeIndex;
    item.subShaderIndex = uint32_t(subShader);
    item.shader = shader;
    item.materialIndex = materialIndex;
    pass.items.push_back(item);
}

// Unlike AppendDepthItem this neither limits the queue nor asks for a shadow caster pass: a
// material is taken as soon as the replacement shader has a matching sub-shader, and all passes of
// that sub-shader are drawn later.
void AppendReplacementItem(ReplacementPass& pass, const RenderNode& node, uint32_t nodeIndex, uint32_t materialIndex,
                           float viewDepth, const ReplacementShaderInfo& replacement)
{
    const RenderNodeMaterial* entry = MaterialEntry(node, materialIndex);
    if (entry == nullptr || replacement.shader == nullptr)
        return;
    const int subShader = FindReplacementSubShader(entry->m_Shader, replacement, entry->m_MaterialData);
    const RuntimeShader* runtime = replacement.shader->GetRuntimeShader();
    if (subShader < 0 || runtime == nullptr || subShader >= runtime->GetSubShaderCount())
        return;
    ReplacementPassItem item;
    item.sortKey = MakeDepthPassSortKey(uint32_t(subShader), node, viewDepth, MaterialSortID(*entry));
    item.nodeIndex = nodeIndex;
    item.subShaderIndex = uint32_t(subShader);
    item.shader = replacement.shader;
    item.materialIndex = materialIndex;
    // The fade and the sorting values are copied from the node, so that ReplacementPassItemLess
    // can order the items without going back to the node queue.
    item.lodFade = node.m_LODFade;
    item.sortingKey = node.m_SortKey;
    item.sortingGroupWord = node.m_SortingGroup;
    // Only the low 16 bits of the sorting value are kept.
    item.uiDrawOrder = uint16_t(node.m_SortingValue);
    pass.items.push_back(item);
}

void SortDepthJob(void* userData)
{
    DepthPass& pass = *static_cast<DepthPass*>(userData);
    SortDepthPassItems(pass.items);
}

void SortReplacementJob(void* userData)
{
    ReplacementPass& pass = *static_cast<ReplacementPass*>(userData);
    SortReplacementPassItems(pass.items.data(), pass.items.size());
}

// Draws one scratch's range of the sorted items. Neighbouring items whose draw state matches are
// gathered into one batch; a difference flushes the batch and applies the new state. The pass is
// shared by all jobs and only read here, while the keywords changed belong to the scratch's own
// context.
void DepthPassJob(GfxDeviceAsyncCommandScratch* baseScratch, const GfxDeviceAsyncCommandArg* baseArg)
{
    DepthOrReplacementPassScratch& scratch = *static_cast<DepthOrReplacementPassScratch*>(baseScratch);
    const DepthPass& pass = *static_cast<const DepthPass*>(baseArg);
    const RenderNodeQueue& queue = pass.sharedData->m_NodeQueue;
    GfxDevice& device = scratch.device != nullptr ? *scratch.device : GetGfxDevice();
    PassContext& context = scratch.passContext;
    GfxDeviceState& builtins = device.GetBuiltinState();
    RenderNodeBatcher batcher(builtins, queue, pass.dynamicBatching != 0, pass.instancing != 0,
                              context.jobifiedRendering != 0);
    LODFadeState lodFade(batcher, builtins);

    device.SetViewMatrix(pass.worldToCamera);
    // The shadow caster passes are used here for camera depth, so the light bias is written as
    // zero to keep it from displacing the surfaces.
    WriteBuiltinVector(device, "orvix_LightShadowBias", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    context.SetShadowKeywords(kLightDirectional, kShadowsHard, pass.shadowProjection, 0, 0);

    DepthDrawState previous;
    bool first = true;
    const uint32_t end = scratch.firstItem + scratch.itemCount;
    // The range is also held to the number of items. Skipped items leave the open batch as it is,
    // since nothing has been applied for them.
    for (uint32_t index = scratch.firstItem; index < end && index < pass.items.size(); ++index)
    {
        const DepthPassItem& item = pass.items[index];
        const RenderNode& node = queue.GetNode(int32_t(item.nodeIndex));
        const RenderNodeMaterial* entry = MaterialEntry(node, item.materialIndex);
        int passIndex = 0;
        const RuntimePass* shaderPass =
            item.shader->GetShadowCasterPassForSubShader(int(item.subShaderIndex), passIndex);
        if (entry == nullptr || shaderPass == nullptr)
            continue;
        DepthDrawState current;
        current.material = entry->m_MaterialData;
        current.pass = shaderPass;
        current.flags = item.subShaderIndex & kStateSubShaderMask;
        if ((node.m_TransformType & kOddNegativeScaleTransform) != 0)
            current.flags |= kStateMirrored;
        // The flags record only whether the node fades and with which sign: -0.5 sets both bits,
        // 0.5 the first, 0 neither.
        if (node.m_LODFade != 0.0f)
            current.flags |= kStateLODFade | (std::signbit(node.m_LODFade) ? kStateLODFadeNegative : 0u);
        // Set for every drawn item, ahead of the comparison, because the flags cannot tell 0.25
        // from 0.5: both give the same word, and CompareDepthDrawState would report no change.
        lodFade.Set(node.m_LODFade);
        // The first item counts as a change with cause 1, as no pass has been applied yet. The
        // batcher is asked for its own reasons only when the draw states are equal.
        int cause = first ? 1 : CompareDepthDrawState(current, previous);
        if (cause == 0)
            cause = batcher.GetBatchBreakCause(node, node.m_BatchingKey[0]);
        if (cause != 0)
        {
            // The flush has to come before the keywords, the winding sign and the pass change, so
            // that the nodes gathered so far go out with the state they were added under.
            batcher.Flush(cause);
            previous = current;
            first = false;
            SetLODFadeKeywords(context, (current.flags & kStateLODFade) == 0
                                            ? 0
                                            : ((current.flags & kStateLODFadeNegative) != 0 ? -1 : 1));
            SetWorldTransformSign(device, (current.flags & kStateMirrored) != 0);
            const RenderNodePassSelection selection =
                MakeRenderNodePassSelection(entry->m_MaterialData, item.shader, shaderPass, nullptr);
            batcher.ApplyShaderPass(context, selection, passIndex, node.m_BatchingKey[0], false);
        }
        // Added after any state change, so the node belongs to the batch that the newly applied
        // pass opens.
        batcher.Add(item.nodeIndex, DepthPassSubMeshIndex(node, item.materialIndex));
    }
    batcher.End();
    context.keywords.Disable(kInstancingOnKeyword);
}

// Draws each item by itself, with every pass of its sub-shader in order, before going on to the
// next item. Nothing is compared with the previous item, so the fade and the winding sign are set
// anew each time and the sorted order is kept exactly.
void ReplacementPassJob(GfxDeviceAsyncCommandScratch* baseScratch, const GfxDeviceAsyncCommandArg* baseArg)
{
    DepthOrReplacementPassScratch& scratch = *static_cast<DepthOrReplacementPassScratch*>(baseScratch);
    const ReplacementPass& pass = *static_cast<const ReplacementPass*>(baseArg);
    const RenderNodeQueue& queue = pass.sharedData->m_NodeQueue;
    GfxDevice& device = scratch.device != nullptr ? *scratch.device : GetGfxDevice();
    PassContext& context = scratch.passContext;
    RenderNodeBatcher batcher(device.GetBuiltinState(), queue, pass.dynamicBatching != 0, true,
                              context.jobifiedRendering != 0);
    device.SetViewMatrix(pass.worldToCamera);

    const uint32_t end = scratch.firstItem + scratch.itemCount;
    for (uint32_t index = scratch.firstItem; index < end && index < pass.items.size(); ++index)
    {
        const ReplacementPassItem& item = pass.items[index];
        const RenderNode& node = queue.GetNode(int32_t(item.nodeIndex));
        const RenderNodeMaterial* entry = MaterialEntry(node, item.materialIndex);
        const RuntimeShader* runtime = item.shader->GetRuntimeShader();
        if (entry == nullptr || runtime == nullptr || int(item.subShaderIndex) >= runtime->GetSubShaderCount())
            continue;
        SetLODFadeOnDevice(device, context, item.lodFade);
        SetWorldTransformSign(device, (node.m_TransformType & kOddNegativeScaleTransform) != 0);
        const RuntimeSubShader& subShader = *runtime->GetSubShader(int(item.subShaderIndex));
        const int32_t subMesh = DepthPassSubMeshIndex(node, item.materialIndex);
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            const RenderNodePassSelection selection =
                MakeRenderNodePassSelection(entry->m_MaterialData, item.shader, subShader.GetPass(p), nullptr);
            batcher.DrawSingleNode(context, selection, item.nodeIndex, subMesh, false);
        }
    }
    batcher.End();
    context.keywords.Disable(kInstancingOnKeyword);
}

// Splits the items into jobs, one scratch each, and hands them to the device after the sort.
template <class Pass> int ExecutePassJobs(Pass& pass, GfxAsyncCommandFunc function, const PassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    const int itemCount = int(pass.items.size());
    // With 600 items and a device offering 8 jobs this gives min(8, 600 / 256 + 1) = 3 jobs.
    const int jobs = ComputeDepthPassJobCount(itemCount, device.GetRenderJobCount(itemCount));
    // Left uninitialised: only the first made entries are ever read.
    GfxDeviceAsyncCommandScratch* onStack[kStackScratches];
    dynamic_array<GfxDeviceAsyncCommandScratch*> onHeap(kMemTempJobAlloc);
    GfxDeviceAsyncCommandScratch** scratches = onStack;
    if (jobs > kStackScratches)
    {
        onHeap.resize_initialized(size_t(jobs), nullptr);
        scratches = onHeap.data();
    }
    // The job count is at least 1, so the division holds even when no item was accepted. The last
    // job takes the remainder: 601 items in 3 jobs are split 200, 200 and 201.
    const int perJob = itemCount / jobs;
    int made = 0;
    for (int job = 0; job < jobs; ++job)
    {
        DepthOrReplacementPassScratch* scratch = EngineNew<DepthOrReplacementPassScratch>(kMemTempJobAlloc);
        if (scratch == nullptr)
            break;
        // Every job gets its own copy of the context, because the jobs switch keywords on and off
        // while they run.
        scratch->passContext.Copy(passContext);
        scratch->firstItem = uint32_t(job * perJob);
        scratch->itemCount = uint32_t(job == jobs - 1 ? itemCount - job * perJob : perJob);
        // One reference for the device, which drops it after the job; ours goes below.
        scratch->AddRef();
        scratches[made++] = scratch;
    }
    if (made != jobs)
        ErrorString("Depth rendering: out of memory for the render jobs; some objects are not drawn");
    // Only the scratches actually made are handed over, so after a failed allocation the tail of
    // the items is left out. The sort fence goes along because the ranges refer to the sorted
    // order.
    device.ExecuteAsync(made, function, scratches, &pass, pass.sortFence);
    for (int i = 0; i < made; ++i)
        scratches[i]->Release();
    // Gives up the caller's hold on the pass, which must not be touched from here on; the result
    // therefore comes from a local.
    device.ReleaseAsyncCommandArg(&pass);
    return made;
}
} // namespace

// Returns the function it replaces, so a caller can put it back later. Null restores the default,
// on.
DynamicBatchingSettingFunc SetDynamicBatchingSetting(DynamicBatchingSettingFunc function)
{
    const DynamicBatchingSettingFunc previous = s_DynamicBatchingSetting;
    s_DynamicBatchingSetting = function;
    return previous;
}

bool IsDynamicBatchingSettingOn()
{
    return s_DynamicBatchingSetting == nullptr || s_DynamicBatchingSetting();
}

// Keeps the shared cull data alive for the jobs, which read its node queue after the preparing
// function has returned. The destructor drops this reference.
DepthPass::DepthPass(CullResultsSharedData* shared)
    : GfxDeviceAsyncCommandArg(kMemTempJobAlloc), sharedData(shared), items(kMemTempJobAlloc)
{
    if (sharedData != nullptr)
        sharedData->Retain();
}

DepthPass::~DepthPass()
{
    // The jobs are done once the device returned; the sort's fence may still be set.
    if (sortFence.IsSet())
        WaitForJobFence(sortFence);
    if (sharedData != nullptr)
        sharedData->Release();
}

ReplacementPass::ReplacementPass(CullResultsSharedData* shared)
    : GfxDeviceAsyncCommandArg(kMemTempJobAlloc), sharedData(shared), items(kMemTempJobAlloc)
{
    if (sharedData != nullptr)
        sharedData->Retain();
}

// The wait comes first because the sort job works on the items, which are freed when this
// destructor ends. A pass that was never executed has no fence set and does not wait.
ReplacementPass::~ReplacementPass()
{
    if (sortFence.IsSet())
        WaitForJobFence(sortFence);
    if (sharedData != nullptr)
        sharedData->Release();
}

DepthOrReplacementPassScratch::DepthOrReplacementPassScratch() : GfxDeviceAsyncCommandScratch(kMemTempJobAlloc) {}

// Fields from the top: sub-shader (8 bits), static group (14), depth (10), material (8), first
// sub-mesh (8), batch group (16). Each value is cut to its field, so large ones may share a key;
// that affects only the order, as the item carries the full indices.
uint64_t MakeDepthPassSortKey(uint32_t subShaderIndex, const RenderNode& node, float viewDepth, uint32_t materialSortID)
{
    const uint32_t batchGroup = uint32_t(node.m_BatchGroupKey);
    // Nodes with a sub-mesh count are grouped by batch before depth counts. The others all share
    // the highest group, so among themselves depth decides directly.
    const uint64_t staticGroup = node.m_SubMeshCount != 0 ? uint64_t(batchGroup & 0x3FFFu) : 0x3FFFull;
    // The top 10 bits of the float are its sign, exponent and first mantissa bit. Negative depths
    // grow with distance: -1 gives 766, -2 gives 768 and -4 gives 770, so near objects come first.
    // Buckets are coarse: -2 and -2.9 both give 768. Positive depths lack the sign bit and sort
    // ahead, +1 giving 254.
    return uint64_t(subShaderIndex & 0xFFu) << 56 | staticGroup << 42 | uint64_t(FloatBits(viewDepth) >> 22) << 32 |
           uint64_t((materialSortID >> 1) & 0xFFu) << 24 | uint64_t(node.m_SubMeshStart & 0xFFu) << 16 |
           uint64_t(batchGroup & 0xFFFFu);
}

// Materials beyond the node's sub-meshes draw the last one again. With start 4 and count 2,
// materials 0, 1 and 2 give sub-meshes 4, 5 and 5. A count of 0 means no clamping, and the index
// is simply added to the start.
int32_t DepthPassSubMeshIndex(const RenderNode& node, uint32_t materialIndex)
{
    uint32_t index = materialIndex;
    if (node.m_SubMeshCount != 0 && index >= node.m_SubMeshCount)
        index = node.m_SubMeshCount - 1u;
    return int32_t(node.m_SubMeshStart + index);
}

// Never less than 1, even for no items or a device count of 0, because ExecutePassJobs divides by
// the result.
int ComputeDepthPassJobCount(int itemCount, int deviceJobCount)
{
    return std::max(1, std::min(deviceJobCount, std::max(0, itemCount) / kItemsPerExtraJob + 1));
}

// The reference order for all the depth sorts: the radix passes have to reproduce it, including
// the signed comparison of the material index. Items equal in both compare as not less either way
// round.
bool DepthPassItemLess(const DepthPassItem& a, const DepthPassItem& b)
{
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return int32_t(a.materialIndex) < int32_t(b.materialIndex);
}

// The node's sorting key outranks the depth pass key, and among items equal in both the higher
// draw order comes first: 5 before 2.
bool ReplacementPassItemLess(const ReplacementPassItem& a, const ReplacementPassItem& b)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return a.uiDrawOrder > b.uiDrawOrder;
}

namespace
{
enum : size_t
{
    // Up to this many items an insertion sort (stable) beats setting up the radix passes.
    kInsertionSortItems = 31,
};

// Stable radix passes from the least significant field up: the material index (usually one value,
// which costs no pass), then the sort key. Items equal in both keep their build order (node order
// over a scene, list order over an object list). Returns the buffer holding the result.
DepthPassItem* RadixSortDepthPassItems(DepthPassItem* items, DepthPassItem* scratch, size_t count)
{
    // The material index flipped at its sign bit orders as the signed value.
    DepthPassItem* byMaterial = RadixSortByKey64Buffers(
        items, scratch, count, [](const DepthPassItem& item) { return uint64_t(item.materialIndex ^ 0x80000000u); });
    // The pass by sort key must come last and be stable, so that items with equal keys stay in
    // material order. Its input is wherever the first pass ended, and the spare buffer has to be
    // the other of the two.
    return RadixSortByKey64Buffers(byMaterial, byMaterial == items ? scratch : items, count,
                                   [](const DepthPassItem& item) { return item.sortKey; });
}

void InsertionSortDepthPassItems(DepthPassItem* items, size_t count)
{
    for (size_t i = 1; i < count; ++i)
    {
        // An item not less than its left neighbour is already in place, which keeps equal items in
        // build order and makes sorted input a single scan. For keys 5, 7, 6 only the last moves:
        // 7 shifts right, 6 is not less than 5, and the result is 5, 6, 7.
        if (!DepthPassItemLess(items[i], items[i - 1]))
            continue;
        const DepthPassItem item = items[i];
        size_t j = i;
        do
        {
            items[j] = items[j - 1];
            --j;
        } while (j > 0 && DepthPassItemLess(item, items[j - 1]));
        items[j] = item;
    }
}
} // namespace

void SortDepthPassItems(DepthPassItem* items, size_t count)
{
    if (items == nullptr || count < 2)
        return;
    if (count <= kInsertionSortItems)
    {
        InsertionSortDepthPassItems(items, count);
        return;
    }
    DepthPassItem* scratch =
        static_cast<DepthPassItem*>(ENGINE_MALLOC_NULL(kMemTempJobAlloc, count * sizeof(DepthPassItem)));
    if (scratch == nullptr)
    {
        // No memory for the passes: the same order, but items equal in key and material in no
        // particular order.
        Introsort(items, count, &DepthPassItemLess);
        return;
    }
    // The caller expects the result in its own memory, so it is copied back when the last pass
    // ended in the scratch buffer.
    if (RadixSortDepthPassItems(items, scratch, count) == scratch)
        std::memcpy(static_cast<void*>(items), scratch, count * sizeof(DepthPassItem));
    FreeMemory(scratch, kMemTempJobAlloc);
}

// The same order as the pointer version, but as the array owns its memory it can swap buffers
// where that one has to copy. Pointers into the array are therefore not valid after the sort.
void SortDepthPassItems(dynamic_array<DepthPassItem>& items)
{
    const size_t count = items.size();
    if (count <= kInsertionSortItems)
    {
        InsertionSortDepthPassItems(items.data(), count);
        return;
    }
    // Made with the array's own memory label, since its buffer may become the array's after the
    // swap.
    dynamic_array<DepthPassItem> scratch(items.get_memory_label());
    scratch.resize(count);
    // A size short of the count shows that the memory was not granted; the sort then falls back to
    // working in place.
    if (scratch.size() != count)
    {
        Introsort(items.data(), count, &DepthPassItemLess);
        return;
    }
    // The array takes whichever buffer the last pass wrote.
    if (RadixSortDepthPassItems(items.data(), scratch.data(), count) == scratch.data())
        items.swap(scratch);
}

// Items that compare equal may end in any order, as this sort is not stable.
void SortReplacementPassItems(ReplacementPassItem* items, size_t count)
{
    Introsort(items, count, &ReplacementPassItemLess);
}

// Returns the first difference in a fixed order of importance, and 0 when the applied pass can
// stay. Flags differing in both winding and fade give 5; flags differing only in fade or
// sub-shader index give 1. Materials are compared by the address of their data, not by content.
int CompareDepthDrawState(const DepthDrawState& a, const DepthDrawState& b)
{
    if (a.material != b.material)
        return 3;
    if (a.pass != b.pass)
        return 4;
    const uint32_t differing = a.flags ^ b.flags;
    if ((differing & kStateMirrored) != 0)
        return 5;
    if ((differing & kStateBit18) != 0)
        return 6;
    return differing != 0 ? 1 : 0;
}

// Builds the unsorted items, from the object list if there is one, else from every node of the
// queue. Null means there were no objects or no memory. The pass may still come back without items
// when no material qualified; ExecuteDepthPass accepts that and runs one job that draws nothing.
DepthPass* PrepareDepthPass(CullResultsSharedData& sharedData, const ReplacementShaderInfo& replacement,
                            uint32_t options, const PassContext& passContext,
                            const dynamic_array<RenderObjectData>* objects)
{
    const RenderNodeQueue& queue = sharedData.m_NodeQueue;
    const size_t count = objects != nullptr ? objects->size() : size_t(std::max(0, queue.GetNodeCount()));
    if (count == 0)
        return nullptr;
    DepthPass* pass = EngineNew<DepthPass>(kMemTempJobAlloc, &sharedData);
    if (pass == nullptr)
    {
        ErrorString("Depth rendering: out of memory for the depth pass");
        return nullptr;
    }
    // Taken once and kept in the pass, so the depths in the sort keys and the view matrix set by
    // the jobs come from the same camera.
    pass->worldToCamera = CurrentWorldToCamera();
    const QualitySettings* quality = TryGetQualitySettings();
    // Without quality settings the projection falls back to 1.
    pass->shadowProjection =
        quality != nullptr && !quality->m_QualitySettings.empty() ? quality->GetCurrent().shadowProjection : 1;
    pass->dynamicBatching = DynamicBatchingAllowed(passContext, options) ? 1 : 0;
    pass->instancing = 1;
    // Room for one item per object or node; nodes with several materials can make the array grow.
    pass->items.reserve(count);
    if (objects != nullptr)
    {
        for (const RenderObjectData& object : *objects)
        {
            if (int32_t(object.nodeIndex) >= queue.GetNodeCount())
                continue;
            const RenderNode& node = queue.GetNode(int32_t(object.nodeIndex));
            // The list's depth is negated to give it the sign of the view-space z used in the
            // scene branch, which the near-to-far order of the key depends on.
            AppendDepthItem(*pass, node, object.nodeIndex, object.materialIndex, -object.viewDepth, replacement);
        }
    }
    else
    {
        for (int32_t nodeIndex = 0; nodeIndex < queue.GetNodeCount(); ++nodeIndex)
        {
            const RenderNode& node = queue.GetNode(nodeIndex);
            // Nodes that exist only to cast shadows are not seen by the camera, so they must not
            // leave depth. This filter applies to the scene branch; a list is taken as the caller
            // built it.
            if (IsShadowsOnly(node))
                continue;
            // Computed once per node and shared by all its materials.
            const float viewDepth = ViewDepthOf(pass->worldToCamera, node);
            for (int32_t material = 0; material < node.m_MaterialCount; ++material)
                AppendDepthItem(*pass, node, uint32_t(nodeIndex), uint32_t(material), viewDepth, replacement);
        }
    }
    return pass;
}

// Works like PrepareDepthPass, but also returns null without a replacement shader, so the callers
// need no check of their own.
ReplacementPass* PrepareReplacementPass(CullResultsSharedData& sharedData, const ReplacementShaderInfo& replacement,
                                        const PassContext& passContext, const dynamic_array<RenderObjectData>* objects)
{
    const RenderNodeQueue& queue = sharedData.m_NodeQueue;
    const size_t count = objects != nullptr ? objects->size() : size_t(std::max(0, queue.GetNodeCount()));
    if (count == 0 || replacement.shader == nullptr)
        return nullptr;
    ReplacementPass* pass = EngineNew<ReplacementPass>(kMemTempJobAlloc, &sharedData);
    if (pass == nullptr)
    {
        ErrorString("Replacement rendering: out of memory for the replacement pass");
        return nullptr;
    }
    pass->worldToCamera = CurrentWorldToCamera();
    // This path takes no options, so only the setting and the pass context decide.
    pass->dynamicBatching = DynamicBatchingAllowed(passContext, 0) ? 1 : 0;
    pass->items.reserve(count);
    if (objects != nullptr)
    {
        for (const RenderObjectData& object : *objects)
            if (int32_t(object.nodeIndex) < queue.GetNodeCount())
                AppendReplacementItem(*pass, queue.GetNode(int32_t(object.nodeIndex)), object.nodeIndex,
                                      object.materialIndex, -object.viewDepth, replacement);
    }
    else
    {
        for (int32_t nodeIndex = 0; nodeIndex < queue.GetNodeCount(); ++nodeIndex)
        {
            const RenderNode& node = queue.GetNode(nodeIndex);
            const float viewDepth = ViewDepthOf(pass->worldToCamera, node);
            for (int32_t material = 0; material < node.m_MaterialCount; ++material)
                AppendReplacementItem(*pass, node, uint32_t(nodeIndex), uint32_t(material), viewDepth, replacement);
        }
    }
    return pass;
}

// Starts the sort and then the draw jobs, which wait for its fence, and returns the number of draw
// jobs. It consumes the pass: the caller must not use it afterwards. The sort has to be scheduled
// first, because the fence is passed on by value of its state at the hand-over.
int ExecuteDepthPass(DepthPass& pass, const PassContext& passContext)
{
    ScheduleJob(pass.sortFence, &SortDepthJob, &pass);
    return ExecutePassJobs(pass, &DepthPassJob, passContext);
}

int ExecuteReplacementPass(ReplacementPass& pass, const PassContext& passContext)
{
    ScheduleJob(pass.sortFence, &SortReplacementJob, &pass);
    return ExecutePassJobs(pass, &ReplacementPassJob, passContext);
}

void RenderSceneDepthPass(CullResultsSharedData& sharedData, const ReplacementShaderInfo& replacement, uint32_t options,
                          PassContext& passContext)
{
    if (!IsGfxDevicePresent())
        return;
    if (DepthPass* pass = PrepareDepthPass(sharedData, replacement, options, passContext, nullptr))
        ExecuteDepthPass(*pass, passContext);
}

// The list is read only while the pass is prepared. The items hold copies of its indices and
// depths, so the caller may change or free it once this returns.
void RenderObjectListDepthPass(const dynamic_array<RenderObjectData>& objects, CullResultsSharedData& sharedData,
                               const ReplacementShaderInfo& replacement, uint32_t options, PassContext& passContext)
{
    if (!IsGfxDevicePresent())
        return;
    if (DepthPass* pass = PrepareDepthPass(sharedData, replacement, options, passContext, &objects))
        ExecuteDepthPass(*pass, passContext);
}

void RenderSceneShaderReplacement(CullResultsSharedData& sharedData, Shader* shader, const char* tagName,
                                  PassContext& passContext)
{
    if (!IsGfxDevicePresent() || shader == nullptr)
        return;
    ReplacementShaderInfo replacement;
    replacement.shader = shader;
    // A null or empty tag name gives tag ID 0 instead of looking up a tag.
    replacement.tagID = tagName != nullptr && tagName[0] != '\0' ? GetShaderTagID(tagName).id : 0;
    if (ReplacementPass* pass = PrepareReplacementPass(sharedData, replacement, passContext, nullptr))
        ExecuteReplacementPass(*pass, passContext);
}

void RenderObjectListShaderReplacement(const dynamic_array<RenderObjectData>& objects,
                                       CullResultsSharedData& sharedData, const ReplacementShaderInfo& replacement,
                                       PassContext& passContext)
{
    if (!IsGfxDevicePresent())
        return;
    if (ReplacementPass* pass = PrepareReplacementPass(sharedData, replacement, passContext, &objects))
        ExecuteReplacementPass(*pass, passContext);
}
