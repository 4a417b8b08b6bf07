// The light pre-pass path: the sort, the base pass, the final pass, the whole path and its
// registration in the scene loop's steps.
#include "Runtime/Graphics/Camera/RenderLoops/LegacyDeferredLighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/CombineDepthNormals.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredFrameTextures.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightPasses.h"
#include "Runtime/Graphics/Camera/RenderLoops/LODFadeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/LightmapScaleOffsetState.h"
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"
#include "Runtime/Graphics/Camera/RenderLoops/PrePassTargets.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/RenderLoops/SHState.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/WorldTransformSign.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLighting.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
// Built-in keywords are registered first, in their fixed order.
constexpr int kInstancingOnKeyword = 25;
// The largest value that fits the 15 sub-shader bits of DrawStateWord. Callers test for it before
// drawing, so it must not reach DrawPrePassPasses.
constexpr int kNoSubShader = 0x7FFF;
constexpr float kReceiverMargin = 0.01f;

// Looks at the static index in the low half alone; 0xFFFE and 0xFFFF there mean no lightmap. A
// word of 0x0003FFFF has a dynamic index of 3 but still counts as not lightmapped.
bool IsPrePassLightmapped(const RenderNode& node)
{
    return (node.m_LightmapIndices & 0xFFFFu) < 0xFFFEu;
}

// A static lightmap wins over probes. Without one, the node needs probes in the environment and
// either a probe usage other than off or the fixed-probe flag.
bool IsPrePassProbeLit(const RenderNode& node, const LightingEnvironment& environment)
{
    if (IsPrePassLightmapped(node))
        return false;
    const uint32_t usage = (node.m_RendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift;
    return environment.hasProbes && (usage != kLightProbeUsageOff || (node.m_RendererFlags & kRendererFixedLightProbe));
}

// Null is a valid answer, for a node without materials or an index past its list; IsPassUsable and
// the draw state comparison both accept it.
const SharedMaterialData* PrePassMaterialOf(const RenderNode& node, uint32_t materialIndex)
{
    if (node.m_Materials == nullptr || int32_t(materialIndex) >= node.m_MaterialCount)
        return nullptr;
    return node.m_Materials[materialIndex].m_MaterialData;
}

// The object's sub-shader: its own, or the shader's pre-pass one; kNoSubShader for none.
int PrePassSubShader(const RenderObjectData& object)
{
    const RuntimeShader* shader = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
    if (shader == nullptr)
        return kNoSubShader;
    // An explicit index past the shader's sub-shaders gives kNoSubShader and does not fall back to
    // the pre-pass one. Only a negative index or kNoSubShader itself leads to the lookup below.
    if (object.subShaderIndex >= 0 && object.subShaderIndex != kNoSubShader)
        return object.subShaderIndex < shader->GetSubShaderCount() ? object.subShaderIndex : kNoSubShader;
    const int index = shader->GetRenderPathSubShader(kRenderPathPrepass);
    return index >= 0 ? index : kNoSubShader;
}

// The light mode must match exactly. A material can also switch a pass off through its light mode
// tag; a null material or an empty disabled list skips that test.
bool IsPassUsable(const RuntimePass& pass, int lightMode, const SharedMaterialData* material)
{
    if (pass.GetLightMode() != lightMode)
        return false;
    if (material != nullptr && !material->disabledPasses.empty())
    {
        const ShaderTag tag = pass.GetTag(GetBuiltinShaderTags().lightMode);
        if (tag.IsValid() && material->IsPassDisabled(tag.id))
            return false;
    }
    return true;
}

// What the base and final passes compare to keep a pass applied.
struct PrePassDrawState
{
    const SharedMaterialData* material = nullptr;
    const RuntimePass* pass = nullptr;
    uint32_t state = 0; // sub-shader in bits 0-14, winding bit 15, LOD fade bits 16-17
    uint32_t lightmapIndices = 0;
    uint32_t stencil = 0;
};

// Returns 0 when the applied pass can stay, else the cause handed to the batcher's Flush. The
// tests run in a fixed order, so the first difference found names the cause even when several
// fields differ.
int ComparePrePassPassState(const PrePassDrawState& a, const PrePassDrawState& b)
{
    if (a.material != b.material)
        return 3;
    if (a.pass != b.pass)
        return 4;
    // XOR leaves just the bits that changed. 0x8002 against 0x0002 leaves bit 15, a winding
    // change, and returns 5; 0x10002 against 0x30002 leaves bit 17, a change of fade direction,
    // and returns 1.
    const uint32_t differing = a.state ^ b.state;
    if ((differing & (1u << 15)) != 0)
        return 5;
    if (differing != 0)
        return 1;
    if (a.lightmapIndices != b.lightmapIndices)
        return 15;
    return 0;
}

// Adds the stencil value to the pass comparison, for the base pass. Marks 128 and 160 differ in
// the shadow distance bit and give 8; 128 and 130 differ in a layer bit and give 9; 128 and 192
// differ in the lightmap bit and give 1.
int ComparePrePassDrawState(const PrePassDrawState& a, const PrePassDrawState& b)
{
    const int cause = ComparePrePassPassState(a, b);
    if (cause != 0)
        return cause;
    const uint32_t differing = a.stencil ^ b.stencil;
    if (differing == 0)
        return 0;
    if ((differing & kPrePassStencilBeyondShadowDistance) != 0)
        return 8;
    if ((differing & 0x0Fu) != 0)
        return 9;
    return 1;
}

// Packs what forces a new pass application into one word. Sub-shader 2 on a mirrored node with a
// fade of -0.25 gives 0x2 | 0x8000 | 0x10000 | 0x20000 = 0x38002. The fade amount is left out:
// nodes fading in the same direction compare equal here, and the passes hand the amount to
// LODFadeState.
uint32_t DrawStateWord(int subShader, const RenderNode& node)
{
    uint32_t state = uint32_t(subShader) & 0x7FFFu;
    if ((node.m_TransformType & kOddNegativeScaleTransform) != 0)
        state |= 1u << 15;
    if (node.m_LODFade != 0.0f)
        state |= (1u << 16) | (node.m_LODFade < 0.0f ? 1u << 17 : 0u);
    return state;
}

// Reads back the fade bits of DrawStateWord: 0 without a fade, else the sign of the fade. Bit 17
// means something only when bit 16 is set.
int FadeSign(uint32_t state)
{
    if ((state & (1u << 16)) == 0)
        return 0;
    return (state & (1u << 17)) != 0 ? -1 : 1;
}

// The state of one pass walk over the objects: the last draw state applied.
struct PrePassPassWalk
{
    RenderNodeBatcher& batcher;
    PassContext& passContext;
    GfxDevice& device;
    // Holds a real state only once anyApplied is true; until then the first pass is applied
    // without comparing.
    PrePassDrawState previous;
    bool anyApplied = false;
};

// The object's passes of the light mode through the batcher. A pass is applied again when the draw
// state differs (with the stencil value when compareStencil) or the batcher's joining test refuses
// the node; onApply runs after each application. Returns the number of passes drawn.
template <class OnApply>
int DrawPrePassPasses(PrePassPassWalk& walk, const RenderObjectData& object, const RenderNode& node, int subShaderIndex,
                      int lightMode, uint32_t stencil, bool compareStencil, OnApply onApply)
{
    // The shader and index are used unchecked, so the caller must have got the index from
    // PrePassSubShader for this same object and skipped kNoSubShader.
    const RuntimeSubShader& subShader = *object.shader->GetRuntimeShader()->GetSubShader(subShaderIndex);
    const SharedMaterialData* material = PrePassMaterialOf(node, object.materialIndex);
    int drawn = 0;
    for (int passIndex = 0; passIndex < subShader.GetPassCount(); ++passIndex)
    {
        const RuntimePass* pass = subShader.GetPass(passIndex);
        if (!IsPassUsable(*pass, lightMode, material))
            continue;
        PrePassDrawState current;
        current.material = material;
        current.pass = pass;
        current.state = DrawStateWord(subShaderIndex, node);
        current.lightmapIndices = node.m_LightmapIndices;
        current.stencil = stencil;
        // The first pass of a walk takes cause 1, since previous is still the default and a match
        // with it would leave nothing applied.
        int cause = !walk.anyApplied ? 1
                    : compareStencil ? ComparePrePassDrawState(current, walk.previous)
                                     : ComparePrePassPassState(current, walk.previous);
        // The batcher is asked only when the state already matches; it can still refuse the node
        // for reasons the draw state does not hold.
        if (cause == 0)
            cause = walk.batcher.GetBatchBreakCause(node, node.m_BatchingKey[0]);
        if (cause != 0)
        {
            // Flushing comes first: the waiting nodes belong to the pass applied before, and the
            // keywords, transform sign and shader pass set below would otherwise change under
            // them.
            walk.batcher.Flush(cause);
            walk.previous = current;
            walk.anyApplied = true;
            SetLODFadeKeywords(walk.passContext, FadeSign(current.state));
            SetWorldTransformSign(walk.device, (current.state & (1u << 15)) != 0);
            const RenderNodePassSelection selection =
                MakeRenderNodePassSelection(material, object.shader, pass, nullptr);
            walk.batcher.ApplyShaderPass(walk.passContext, selection, passIndex, node.m_BatchingKey[0], false);
            onApply();
        }
        // Runs for a joined node as well as after a fresh application. The node waits in the
        // batcher, so per-object values it depends on must be set before this call.
        walk.batcher.Add(object.nodeIndex, object.subMeshIndex);
        // Counts passes the object went into, not applications, so an object that joined a running
        // batch still reports itself as drawn.
        ++drawn;
    }
    return drawn;
}

// The names are registered once here; the path looks them up by name (the registry may be
// started again, as tests do).
void RegisterPropertyNames(void*)
{
    for (const char* name : {"_LightPos", "_LightDir", "_LightColor", "_LightTexture0", "_LightBuffer", "_LightAsQuad",
                             "_ShadowMapTexture"})
        GetPropertyNameID(name);
    InstallLegacyDeferredLightingStep();
}

void CleanupPrePass(void*)
{
    ForgetPrePassLightingMaterial();
    ForgetCombineDepthNormalsMaterial();
    // The step is cleared only while it still points at this path, so a different function
    // installed there is left alone.
    SceneRenderLoopSteps& steps = GetSceneRenderLoopSteps();
    if (steps.legacyDeferredLighting == &RenderLightPrePass)
        steps.legacyDeferredLighting = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_PrePassAtStart(&RegisterPropertyNames, &CleanupPrePass, 2);
} // namespace

// Grows the box on each side. The infinities it starts from lose against finite bounds, so the
// first merge takes over the object's box as it is, and IsEmpty turns false.
void PrePassReceivers::Merge(const AABB& bounds)
{
    const Vector3f low = bounds.GetMin();
    const Vector3f high = bounds.GetMax();
    min = Vector3f(std::min(min.x, low.x), std::min(min.y, low.y), std::min(min.z, low.z));
    max = Vector3f(std::max(max.x, high.x), std::max(max.y, high.y), std::max(max.z, high.z));
}

PrePassContext::PrePassContext() : order(kMemTempJobAlloc) {}

void InstallLegacyDeferredLightingStep()
{
    GetSceneRenderLoopSteps().legacyDeferredLighting = &RenderLightPrePass;
}

// Linear conversion touches r, g and b; alpha passes through in both cases. In a gamma colour
// space the colour is returned unchanged.
ColorRGBA PrePassAmbientColor(const ColorRGBA& ambient, bool linearColorSpace)
{
    if (!linearColorSpace)
        return ambient;
    return ColorRGBA(GammaToLinearSpaceForDecode(ambient.r), GammaToLinearSpaceForDecode(ambient.g),
                     GammaToLinearSpaceForDecode(ambient.b), ambient.a);
}

// Used as the std::sort predicate, so it must stay a strict weak ordering: objects equal in all
// keys have to give false both ways. The sorting key and the render queue come first because they
// fix the draw order; the later keys mainly bring objects with similar state together.
bool ComparePrePassObjects(const RenderObjectData& a, const RenderObjectData& b, const RenderNodeQueue& queue,
                           bool distanceSort)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;
    const RenderNode& na = queue.GetNode(int32_t(a.nodeIndex));
    const RenderNode& nb = queue.GetNode(int32_t(b.nodeIndex));
    const bool batchedA = na.m_SubMeshCount != 0, batchedB = nb.m_SubMeshCount != 0;
    // Nodes with a sub-mesh count compare by sort key, batch group and sub-mesh start, which keeps
    // a group's members next to each other in sub-mesh order. Distance and lightmaps are not
    // looked at for such a pair.
    if (batchedA && batchedB)
    {
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        if (na.m_BatchGroupKey != nb.m_BatchGroupKey)
            return na.m_BatchGroupKey < nb.m_BatchGroupKey;
        return na.m_SubMeshStart < nb.m_SubMeshStart;
    }
    // Exactly one of the two has a sub-mesh count, and that one goes first. This keeps the two
    // kinds in separate runs, so the different key lists above and below are never mixed within a
    // run.
    if (batchedA != batchedB)
        return batchedA;
    if (distanceSort)
    {
        // The top byte of a float is its sign and the upper seven exponent bits, so this sorts
        // into coarse ranges, each four times as wide as the one before. -3 and -7 both give 0xC0
        // and go on to the state keys below, while -10 gives 0xC1 and sorts after them. Coarse
        // ranges leave room for grouping by lightmap and sort key inside each one.
        uint32_t bitsA, bitsB;
        std::memcpy(&bitsA, &a.sortDistance, 4);
        std::memcpy(&bitsB, &b.sortDistance, 4);
        if ((bitsA >> 24) != (bitsB >> 24))
            return (bitsA >> 24) < (bitsB >> 24);
    }
    // Dynamic lightmap index in the high half, static in the low: the node's word as it is.
    if (na.m_LightmapIndices != nb.m_LightmapIndices)
        return na.m_LightmapIndices < nb.m_LightmapIndices;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    // From here on the larger value comes first, unlike the keys above.
    if (a.groupWord != b.groupWord)
        return a.groupWord > b.groupWord;
    // The full distance decides only between objects whose state keys all match. For negative
    // values it agrees with the coarse test: -3 comes before -7.
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return na.m_SortingValue > nb.m_SortingValue;
}

void SortPrePassObjects(dynamic_array<RenderObjectData>& objects, const RenderNodeQueue& queue, bool distanceSort)
{
    // std::sort is an introsort that finishes short ranges by insertion sort, as the depth passes do.
    std::sort(objects.begin(), objects.end(),
              [&](const RenderObjectData& a, const RenderObjectData& b)
              { return ComparePrePassObjects(a, b, queue, distanceSort); });
}

// Walks the sorted objects once and does three jobs together: it draws the pre-pass ones with
// their stencil marks, hands the others to the forward list, and gathers the bounds that the later
// shadow caster culling uses.
RenderTexture* RenderPrePassBasePass(PrePassContext& prepass, RenderTexture* cameraTarget,
                                     dynamic_array<RenderObjectData>& forward, bool& forwardShadows,
                                     PrePassReceivers& receivers)
{
    RenderLoopContext& context = *prepass.context;
    Camera& camera = *context.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassContext& passContext = *prepass.passContext;
    const RenderNodeQueue& queue = *context.m_NodeQueue;

    RenderTexture* normals = GetDeferredFrameTexture(kPrePassNormalsBuiltin, -1, -1, 0,
                                                     device.GetDefaultRenderTextureFormat(), 0, "Deferred NormalsSpec");
    // A camera that clears nothing keeps the depth and stencil already in its target. The normals
    // colour is cleared either way, because the temporary texture may hold old contents.
    const bool clearsNothing = camera.GetClearFlags() == Camera::kClearNothing;
    ActivatePrePassTarget(normals, cameraTarget, clearsNothing ? 4u : 12u);
    ClearRenderTarget(clearsNothing ? kClearTargetColor : kClearTargetColor | kClearTargetDepth | kClearTargetStencil,
                      ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 0, passContext, 1.0f);

    device.SetViewMatrix(context.m_WorldToCamera);
    FireDeferredCameraEvent(context.m_Camera, &context, kPrePassEventBeforeBasePass);

    GfxDeviceState& builtins = device.GetBuiltinState();
    RenderNodeBatcher batcher(builtins, queue, false, true, passContext.jobifiedRendering != 0);
    LODFadeState lodFade(batcher, builtins);
    WriteBuiltinVector(device, "orvix_LODFade", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    const float shadowDistance = GetForwardShadowQuality().shadowDistance;
    // Elements 2, 6 and 10 are the third row of the column-major matrix: the view's depth axis in
    // world space. Only absolute values of it are used below, so its sign does not matter.
    const Vector3f viewAxis(context.m_WorldToCamera[2], context.m_WorldToCamera[6], context.m_WorldToCamera[10]);
    const DeviceStencilState* stencilState = nullptr;
    PrePassPassWalk walk{batcher, passContext, device, PrePassDrawState(), false};
    dynamic_array<RenderObjectData>& objects = *prepass.objects;
    for (uint32_t index : prepass.order)
    {
        const RenderObjectData& object = objects[index];
        if (int32_t(object.nodeIndex) >= queue.GetNodeCount())
            continue;
        const RenderNode& node = queue.GetNode(int32_t(object.nodeIndex));
        // Projects the box's half size onto the depth axis, giving how far the box reaches before
        // and behind its centre. An axis of (0, 0, 1) with an extent of (1, 2, 3) gives 3.
        const Vector3f extent = node.m_WorldBounds.GetExtent();
        const float projected =
            std::fabs(extent.x * viewAxis.x) + std::fabs(extent.y * viewAxis.y) + std::fabs(extent.z * viewAxis.z);
        // The near side of the box counts, not just the object's depth: at depth 52 with a reach
        // of 3 and a shadow distance of 50, 49 is within range and the object can still receive
        // shadows.
        const bool withinShadowDistance =
            object.viewDepth <= shadowDistance || object.viewDepth - projected <= shadowDistance;
        const bool receivesShadows = withinShadowDistance && (node.m_RendererFlags & kRendererReceiveShadows) != 0;

        const int subShaderIndex = PrePassSubShader(object);
        // Such objects still widen the receiver bounds, since they are drawn forward with the same
        // shadows. The final pass makes the same test and skips them, which keeps them from being
        // drawn twice.
        if (subShaderIndex == kNoSubShader)
        {
            forward.push_back(object);
            if (receivesShadows)
            {
                receivers.Merge(node.m_WorldBounds);
                forwardShadows = true;
            }
            continue;
        }
        // Has to come before the draw below, which puts the node into the batcher under the
        // current fade value.
        lodFade.Set(node.m_LODFade);

        // Unlit means neither a static lightmap nor probes; the mark lets the light passes tell
        // these pixels apart.
        const bool unlit = !IsPrePassLightmapped(node) && !IsPrePassProbeLit(node, prepass.environment);
        uint32_t stencil = kPrePassStencilCovered;
        if (unlit)
            stencil |= kPrePassStencilNoLightmap;
        if (!withinShadowDistance)
            stencil |= kPrePassStencilBeyondShadowDistance;
        // A negative table entry means the layer has no stencil bit. For an unlit object beyond
        // the shadow distance whose layer has bit 1, the whole value is 128 + 64 + 32 + 2 = 226; a
        // lit one in range without a layer bit gets plain 128.
        if (node.m_Layer >= 0 && node.m_Layer < kDeferredLayerCount && prepass.layers.stencilBit[node.m_Layer] >= 0)
            stencil |= 1u << prepass.layers.stencilBit[node.m_Layer];

        // The stencil takes part in the comparison because its reference value is device state set
        // only on application: an object with other marks that joined the batch would write the
        // marks of the object before it.
        const int drawn = DrawPrePassPasses(
            walk, object, node, subShaderIndex, kPassLightModePrepassBase, stencil, true,
            [&]
            {
                // The state object is the same for the whole pass and is fetched on first use;
                // only the reference value changes. The mask 0xEF is every bit except bit 4, which
                // belongs to the light volumes.
                if (stencilState == nullptr)
                    stencilState = MakePrePassStencil(device, true, 0xFF, 0xEF, kPrePassCompareAlways,
                                                      kPrePassStencilReplace, kPrePassStencilKeep, kPrePassStencilKeep);
                device.SetStencilState(stencilState, int(stencil));
            });
        // An object whose passes are all missing or disabled put nothing on screen and does not
        // widen the bounds.
        if (drawn > 0 && receivesShadows)
            receivers.Merge(node.m_WorldBounds);
    }
    // Ends the batch while the base pass state is still in place, before the keyword is dropped
    // and the event can run other commands.
    batcher.End();
    passContext.keywords.Disable(kInstancingOnKeyword);
    FireDeferredCameraEvent(context.m_Camera, &context, kPrePassEventAfterBasePass);
    return normals;
}

void RenderPrePassFinalPass(PrePassContext& prepass, RenderTexture* cameraTarget, RenderTexture* lightBuffer, bool hdr)
{
    RenderLoopContext& context = *prepass.context;
    Camera& camera = *context.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassContext& passContext = *prepass.passContext;
    const RenderNodeQueue& queue = *context.m_NodeQueue;

    RenderTexture::ActivateAsTarget(cameraTarget);
    camera.Clear(true);
    Texture* buffer = lightBuffer;
    // Without a light buffer the name is still bound, so the shaders do not read a texture left
    // from earlier: black for an HDR target, white otherwise.
    if (buffer == nullptr)
        buffer =
            hdr ? static_cast<Texture*>(GetBuiltinBlackTexture()) : static_cast<Texture*>(GetBuiltinWhiteTexture());
    SetPrePassTexture(passContext, GetPropertyNameID("_LightBuffer"), buffer);
    FireDeferredCameraEvent(context.m_Camera, &context, kPrePassEventBeforeFinalPass);

    GfxDeviceState& builtins = device.GetBuiltinState();
    RenderNodeBatcher batcher(builtins, queue, false, true, passContext.jobifiedRendering != 0);
    LightmapScaleOffsetState lightmapValues(batcher, builtins);
    LODFadeState lodFade(batcher, builtins);
    SHState sh(batcher, builtins);
    PrePassPassWalk walk{batcher, passContext, device, PrePassDrawState(), false};
    dynamic_array<RenderObjectData>& objects = *prepass.objects;
    for (uint32_t index : prepass.order)
    {
        const RenderObjectData& object = objects[index];
        if (int32_t(object.nodeIndex) >= queue.GetNodeCount())
            continue;
        // The choice depends only on the object, so it repeats the base pass's answer and draws
        // exactly the objects that were not handed to the forward list.
        const int subShaderIndex = PrePassSubShader(object);
        if (subShaderIndex == kNoSubShader)
            continue;
        const RenderNode& node = queue.GetNode(int32_t(object.nodeIndex));
        // The lightmap, fade and probe values belong to the node and must be current before
        // DrawPrePassPasses adds it to the batcher.
        lightmapValues.Set(node);
        lodFade.Set(node.m_LODFade);
        // The ambient does not change during the pass, so normally only the first object needs the
        // write.
        if (prepass.environment.ambient != sh.GetLastCoefficients())
            sh.Set(prepass.environment.ambient);
        // This pass sets no stencil: the value is 0, it is left out of the comparison, and nothing
        // runs after an application.
        DrawPrePassPasses(walk, object, node, subShaderIndex, kPassLightModePrepassFinal, 0, false, [] {});
    }
    batcher.End();
    passContext.keywords.Disable(kInstancingOnKeyword);
    FireDeferredCameraEvent(context.m_Camera, &context, kPrePassEventAfterFinalPass);
}

void RenderLightPrePass(RenderLoopContext& context, dynamic_array<RenderObjectData>& opaque, CullResults& results,
                        dynamic_array<RenderObjectData>& forward, DeferredPathOutput& output)
{
    // Reset before the early return, so a caller without a device, camera or node queue gets an
    // empty output and an untouched forward list.
    output = DeferredPathOutput();
    if (!IsGfxDevicePresent() || context.m_Camera == nullptr || context.m_NodeQueue == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *context.m_Camera;
    PassContext* global = GetGlobalPassContext();
    // Stands in when there is no global pass context. The prepass struct keeps a pointer to it, so
    // it has to live until the function returns.
    PassContext fallback(kMemTempJobAlloc);

    PrePassContext prepass;
    prepass.context = &context;
    prepass.objects = &opaque;
    prepass.passContext = global != nullptr ? global : &fallback;
    prepass.hdr = camera.GetTargetIsHDR();
    const ForwardLightingFrame* frame = GetForwardLightingFrame();
    // The lighting frame is used only when it was built from these same cull results. Otherwise
    // the lights stay null and no light is drawn, but the base and final passes still run.
    if (frame != nullptr && frame->results == &results)
    {
        prepass.lights = frame->lights;
        prepass.lightTextures = frame->textures;
    }
    if (RenderSettings* settings = GetRenderSettings())
        prepass.environment.ambient = settings->m_AmbientProbe;

    // 1. Order.
    prepass.order.resize(opaque.size());
    // The order is simply 0 to n-1, because the sort below moves the objects themselves. Both
    // passes go through it, so they visit the objects in the same order.
    for (size_t i = 0; i < opaque.size(); ++i)
        prepass.order[i] = uint32_t(i);
    const int32_t sortMode = camera.GetOpaqueSortMode();
    // No device here removes hidden surfaces itself: mode 0 sorts by distance.
    prepass.distanceSort = sortMode != 0 ? sortMode == 1 : true;
    SortPrePassObjects(opaque, *context.m_NodeQueue, prepass.distanceSort);

    // 2. Fade values of the lightmaps and shadows, from the lighting side.
    const ForwardShadowHooks& fadeHooks = GetForwardShadowHooks();
    // Both hooks are needed. If either is null the centre is not written, and the zero fade from
    // the context's defaults goes to the shaders below.
    if (fadeHooks.getShadowFadeValues != nullptr && fadeHooks.computeShadowFade != nullptr)
    {
        float scale = 0.0f, bias = 0.0f;
        Vector4f centerAndType(0.0f, 0.0f, 0.0f, 0.0f);
        fadeHooks.getShadowFadeValues(context, scale, bias, centerAndType);
        prepass.lightmapFade = fadeHooks.computeShadowFade(context, scale, bias);
        WriteBuiltinVector(device, "orvix_ShadowFadeCenterAndType", centerAndType);
    }
    WriteBuiltinVector(device, "orvix_LightmapFade", prepass.lightmapFade);

    // 3. Ambient.
    if (RenderSettings* settings = GetRenderSettings())
    {
        const ColorRGBA ambient =
            PrePassAmbientColor(settings->GetAmbientSkyColor(), TextureHookActiveColorSpace() == 1);
        WriteBuiltinVector(device, "orvix_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }

    // 4. Target and layers.
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    if (cameraTarget != nullptr)
        cameraTarget->Create();
    // Collects the masks of all the frame's lights, visible or not. The table must be ready before
    // the base pass, which writes the layer bits into the stencil.
    dynamic_array<uint32_t> cullingMasks(kMemTempAlloc);
    if (prepass.lights != nullptr)
        for (const ActiveLight& light : prepass.lights->lights)
            cullingMasks.push_back(light.cullingMask);
    prepass.layers = BuildLayerStencilTable(CollectUnlitLayers(cullingMasks.data(), int(cullingMasks.size())));

    // 5. Base pass.
    PrePassReceivers receivers;
    bool forwardShadows = false;
    RenderTexture* normals = RenderPrePassBasePass(prepass, cameraTarget, forward, forwardShadows, receivers);
    // Widens the box by 0.01 on each side, so receivers lying in one plane still give a volume: a
    // height range of 0 to 0 becomes -0.01 to 0.01. An empty box is left alone, so IsEmpty stays
    // true.
    if (!receivers.IsEmpty())
    {
        const Vector3f margin(kReceiverMargin, kReceiverMargin, kReceiverMargin);
        receivers.min = receivers.min - margin;
        receivers.max = receivers.max + margin;
    }

    // 6. The light list: the visible lights other than the main one, then the main light.
    dynamic_array<PrePassLightEntry> lights(kMemTempJobAlloc);
    const ForwardShadowHooks& shadowHooks = GetForwardShadowHooks();
    const bool shadowsOn = GetPrePassQualityShadows().shadows != 0;
    if (prepass.lights != nullptr)
    {
        const dynamic_array<ActiveLight>& active = prepass.lights->lights;
        // Without a main light the index is one past the end, so the loop skips nothing and the
        // add after it does not happen. Three visible lights go in as 1, 2, 0 with a main light
        // and as 0, 1, 2 without.
        const size_t mainIndex = prepass.lights->hasMainLight != 0 ? 0 : active.size();
        auto add = [&](const ActiveLight& light)
        {
            PrePassLightEntry entry;
            // Points into the frame's own light list, which must not be resized while the entries
            // are in use.
            entry.light = &light;
            const int32_t id = light.light != nullptr ? light.light->m_LightInstanceID : 0;
            entry.cached = context.m_ShadowMapCache != nullptr ? context.m_ShadowMapCache->Find(id) : nullptr;
            // Casters are culled only for a light with shadows, when quality allows them and no
            // cached map exists. The receiver bounds go along, which is why the list is built
            // after the base pass.
            if (entry.cached == nullptr && shadowsOn && light.light != nullptr && light.light->m_Shadows.m_Type != 0 &&
                shadowHooks.cullShadowCasters != nullptr)
                entry.cullingData = shadowHooks.cullShadowCasters(context, light, receivers.ToAABB());
            lights.push_back(entry);
        };
        for (size_t i = 0; i < active.size(); ++i)
            if (i != mainIndex && active[i].visible != 0)
                add(active[i]);
        if (mainIndex < active.size())
            add(active[mainIndex]);
    }

    // 7. Depth for the light passes: on the OpenGL ES 3 devices a copy of the depth the base pass
    // drew into, else the camera's depth texture when it has one.
    RenderTexture* depthTexture = camera.GetDepthTexture();
    const int renderer = device.GetRenderer();
    // The copy has to be taken here, while the depth from the base pass is complete and before the
    // light passes use it. If no texture can be had, the camera's depth texture stays in use and
    // depthTargetWhole stays false.
    if (renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLESAny)
    {
        if (RenderTexture* copy = GetDeferredFrameTexture(kPrePassDepthCopyBuiltin, -1, -1, kPrePassDepthFormat,
                                                          kPrePassDepthColorFormat, 1, "Deferred Depth", 4))
        {
            // The copy's depth surface is the destination when it has one, else its colour
            // surface.
            device.ResolveDepthIntoTexture(copy->GetDepthSurfaceHandle() != nullptr ? copy->GetDepthSurfaceHandle()
                                                                                    : copy->GetColorSurfaceHandle(),
                                           nullptr);
            depthTexture = copy;
            output.depthTargetWhole = true;
        }
    }
    output.depthTexture = depthTexture;

    // 8, 9. Lights and the final pass.
    RenderTexture* lightBuffer = nullptr;
    // The light buffer comes back through the reference; if it is still null, the final pass binds
    // a plain texture in its place.
    RenderPrePassLighting(prepass, lights, cameraTarget, depthTexture, normals, lightBuffer, forwardShadows);
    RenderPrePassFinalPass(prepass, cameraTarget, lightBuffer, prepass.hdr);

    // 10. Depth-normals for the later passes, then the camera target again.
    if ((camera.GetDepthTextureMode() & Camera::kDepthTextureDepthNormals) != 0)
    {
        output.depthNormalsTexture = CombineDepthNormals(*prepass.passContext);
        // Later passes draw into the camera target, so it is made current again after the combine
        // step.
        RenderTexture::ActivateAsTarget(cameraTarget);
    }

    // 11.
    device.SetViewMatrix(context.m_WorldToCamera);
    // Gives back only culling data made for this call: entries with a cached shadow map have none.
    // It must wait until the lighting step has finished with the casters.
    for (PrePassLightEntry& entry : lights)
    {
        if (entry.cullingData != nullptr && shadowHooks.releaseCullingData != nullptr)
            shadowHooks.releaseCullingData(entry.cullingData);
    }
    // Comes last because the steps above still read the normals and the depth copy taken from
    // these frame textures.
    ReleaseDeferredFrameTextures();
}
