#pragma once
// The depth and shader-replacement passes: a camera's render nodes drawn again, either with each
// material's shadow-caster pass (the camera depth texture) or with the sub-shader of another shader
// that a tag picks (the depth-normals texture, replacement rendering). Each is one asynchronous
// device command over sorted items, split into jobs of consecutive items like the forward loop.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"

class CullResultsSharedData;
struct CullResults;
class RenderNodeQueue;
class RenderTexture;
class RuntimePass;
class Shader;
class SharedMaterialData;
struct RenderNode;

struct DepthPassItem
{
    uint64_t sortKey;
    uint32_t nodeIndex;
    uint32_t subShaderIndex;
    Shader* shader; // the replacement shader when the camera has one, else the material's
    uint32_t materialIndex;
};

struct ReplacementPassItem
{
    uint64_t sortKey;
    uint32_t nodeIndex;
    uint32_t subShaderIndex; // of the replacement shader
    Shader* shader;          // the replacement shader
    uint32_t materialIndex;
    float lodFade;
    uint32_t sortingKey;
    uint32_t sortingGroupWord;
    uint16_t uiDrawOrder;
};

enum : uint32_t
{
    // Option bit of the depth entry points: no dynamic batching.
    kDepthPassNoDynamicBatching = 1u << 0,
    // Only materials of queues up to this one get depth.
    kDepthPassLastQueue = 2500,
};

// The depth pass's data, shared read-only by its jobs. Counted; holds a reference on the shared
// render data whose node queue the items index.
struct DepthPass : GfxDeviceAsyncCommandArg
{
    explicit DepthPass(CullResultsSharedData* sharedData);
    ~DepthPass() override;

    CullResultsSharedData* sharedData;
    dynamic_array<DepthPassItem> items;
    JobFence sortFence;
    Matrix4x4f worldToCamera;
    int32_t shadowProjection = 0;
    uint8_t dynamicBatching = 0;
    uint8_t instancing = 1;
};

struct ReplacementPass : GfxDeviceAsyncCommandArg
{
    explicit ReplacementPass(CullResultsSharedData* sharedData);
    ~ReplacementPass() override;

    CullResultsSharedData* sharedData;
    dynamic_array<ReplacementPassItem> items;
    JobFence sortFence;
    Matrix4x4f worldToCamera;
    uint8_t dynamicBatching = 0;
};

// One job's range of items with its own copy of the pass context.
struct DepthOrReplacementPassScratch : GfxDeviceAsyncCommandScratch
{
    DepthOrReplacementPassScratch();

    PassContext passContext{kMemTempJobAlloc};
    uint8_t unused = 0;
    uint32_t firstItem = 0;
    uint32_t itemCount = 0;
};

// The entry points. The depth passes draw every node of the shared data's queue (or the listed
// objects) that casts shadows into the camera, with its materials' shadow-caster passes; the
// replacement passes every node (shadows-only ones too) with the replacement shader's sub-shader
// that the tag selects. Nothing happens for an empty queue or list.
void RenderSceneDepthPass(CullResultsSharedData& sharedData, const ReplacementShaderInfo& replacement, uint32_t options,
                          PassContext& passContext);
void RenderObjectListDepthPass(const dynamic_array<RenderObjectData>& objects, CullResultsSharedData& sharedData,
                               const ReplacementShaderInfo& replacement, uint32_t options, PassContext& passContext);
void RenderSceneShaderReplacement(CullResultsSharedData& sharedData, Shader* shader, const char* tagName,
                                  PassContext& passContext);
void RenderObjectListShaderReplacement(const dynamic_array<RenderObjectData>& objects,
                                       CullResultsSharedData& sharedData, const ReplacementShaderInfo& replacement,
                                       PassContext& passContext);
// The scene loop's step that adds the forward objects (a deferred path's leftovers or the
// transparent ones) to the camera's depth and depth-normals textures, on the global pass context.
// Option bit 0 as above.
void RenderDepthTexturesForForwardObjects(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                                          CullResults& results, bool depthTargetWhole, RenderTexture* depthTexture,
                                          RenderTexture* depthNormalsTexture, uint32_t options, bool fromDeferredPath);
// Plugs the step above and the motion vectors into the scene loop.
void InstallDepthAndMotionVectorSteps();

// The halves of the passes, for tests and the light pre-pass. Null when no item was made.
DepthPass* PrepareDepthPass(CullResultsSharedData& sharedData, const ReplacementShaderInfo& replacement,
                            uint32_t options, const PassContext& passContext,
                            const dynamic_array<RenderObjectData>* objects);
ReplacementPass* PrepareReplacementPass(CullResultsSharedData& sharedData, const ReplacementShaderInfo& replacement,
                                        const PassContext& passContext, const dynamic_array<RenderObjectData>* objects);
// Sorts (as a job on the pass's fence), runs the jobs through the device and drops the pass.
// Return the number of jobs.
int ExecuteDepthPass(DepthPass& pass, const PassContext& passContext);
int ExecuteReplacementPass(ReplacementPass& pass, const PassContext& passContext);

// The sort key: sub-shader, static batch group, view-depth bucket, material, first sub-mesh and
// batch group, from the top bit down.
uint64_t MakeDepthPassSortKey(uint32_t subShaderIndex, const RenderNode& node, float viewDepth,
                              uint32_t materialSortID);
// The sub-mesh a node draws a material with: past a static batch's sub-meshes, its last one.
int32_t DepthPassSubMeshIndex(const RenderNode& node, uint32_t materialIndex);
// min(the device's job count, items / 256 + 1), at least 1.
int ComputeDepthPassJobCount(int itemCount, int deviceJobCount);
// The orders: sort key then material index; sorting key, sort key, then UI draw order descending.
bool DepthPassItemLess(const DepthPassItem& a, const DepthPassItem& b);
bool ReplacementPassItemLess(const ReplacementPassItem& a, const ReplacementPassItem& b);
// Depth items by DepthPassItemLess, stable: items equal under it keep their order.
void SortDepthPassItems(DepthPassItem* items, size_t count);
// The same, the array possibly taking the sorted items' buffer.
void SortDepthPassItems(dynamic_array<DepthPassItem>& items);
void SortReplacementPassItems(ReplacementPassItem* items, size_t count);

// What a depth draw shares with the previous one for the applied pass to stay.
struct DepthDrawState
{
    const SharedMaterialData* material = nullptr;
    const RuntimePass* pass = nullptr;
    // Sub-shader index in bits 0-14, bit 15 mirrored, bit 16 LOD fading, bit 17 negative fade.
    uint32_t flags = 0;
};
// 0 when equal; else 3 material, 4 pass, 5 winding, 6 bit 18, 1 another flag.
int CompareDepthDrawState(const DepthDrawState& a, const DepthDrawState& b);

// The build setting that allows dynamic batching; the player installs its reader (unset: on).
typedef bool (*DynamicBatchingSettingFunc)();
DynamicBatchingSettingFunc SetDynamicBatchingSetting(DynamicBatchingSettingFunc function);
bool IsDynamicBatchingSettingOn();
