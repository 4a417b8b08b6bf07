// The forward light hooks over the current lighting frame.
#include "Runtime/Graphics/Lighting/Forward/ForwardLighting.h"

#include <atomic>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardLightHooks.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLightSelection.h"
#include "Runtime/Graphics/Lighting/Forward/ObjectLightLists.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

namespace
{
// Set on the main thread before a camera's loops run; the loop's jobs only read it.
std::atomic<const ForwardLightingFrame*> s_Frame{nullptr};

// Maps the per-object lighting flags onto the flags light selection takes. The tests are
// independent and their results are ORed, so a vertex-lit object restricted to directional lights
// ends up with kSelectVertexLit, kSelectNoVertexOrSHLights and kSelectNoAdditionalPixelLights
// together.
uint32_t SelectionFlags(uint32_t lightingFlags)
{
    uint32_t flags = 0;
    if ((lightingFlags & kForwardObjectVertexLit) != 0)
        flags |= kSelectVertexLit;
    if ((lightingFlags & kForwardObjectBakedProbeLit) != 0)
        flags |= kSelectUseLightProbes;
    if ((lightingFlags & kForwardObjectNoForwardAdd) != 0)
        flags |= kSelectNoAdditionalPixelLights;
    if ((lightingFlags & kForwardObjectOnlyDirectional) != 0)
        flags |= kSelectNoVertexOrSHLights | kSelectNoAdditionalPixelLights;
    return flags;
}

// Gives back the current frame only when it has lights and was built from the same cull results,
// so callers may dereference frame->lights unchecked. The queue and the lists are not covered by
// this and need their own null tests.
const ForwardLightingFrame* FrameFor(const CullResults* results)
{
    // Acquire pairs with the exchange in SetForwardLightingFrame: a job that sees the pointer also
    // sees the fields written before it was published.
    const ForwardLightingFrame* frame = s_Frame.load(std::memory_order_acquire);
    if (frame == nullptr || frame->lights == nullptr || frame->results != results)
        return nullptr;
    return frame;
}

// The frame's lighting of the node, when there is a frame for it: false (and nothing set) without.
bool FindNodeLights(const ForwardLightAssignment& input, const ForwardLightingFrame*& frame,
                    const LightScoreEntry*& entries, int32_t& count)
{
    frame = FrameFor(input.results);
    entries = nullptr;
    count = 0;
    if (frame == nullptr || input.node == nullptr || frame->queue == nullptr || frame->queue->GetNodeCount() == 0)
        return false;
    const RenderNode* nodes = frame->queue->GetNodes();
    // The index is the node's distance from the queue's first node, so the node has to lie in that
    // queue's array; a node at nodes + 3 reads list 3.
    const ptrdiff_t nodeIndex = input.node - nodes;
    // Without lists, or with an index outside the queue, count stays 0 and the result is still
    // true: the node has a frame but no light entries of its own.
    if (frame->lists != nullptr && nodeIndex >= 0 && nodeIndex < frame->queue->GetNodeCount())
        entries = frame->lists->GetEntries(int32_t(nodeIndex), count);
    return true;
}

// Exactly when AssignLights below takes its no-light branch.
bool ReachedByNoLight(const ForwardLightAssignment& input)
{
    const ForwardLightingFrame* frame = nullptr;
    const LightScoreEntry* entries = nullptr;
    int32_t count = 0;
    // The order matters: frame->lights may be dereferenced only after FindNodeLights has returned
    // true.
    return FindNodeLights(input, frame, entries, count) && IsReachedByNoForwardLight(count, *frame->lights);
}

// Exactly when ReachedByNoLight answers yes for every node: a frame whose lists give no node an
// entry, without a main light that reaches every object.
bool ReachesNoObject(const CullResults* results)
{
    const ForwardLightingFrame* frame = FrameFor(results);
    if (frame == nullptr || frame->queue == nullptr || frame->queue->GetNodeCount() == 0)
        return false;
    // Null lists count as empty ones, because FindNodeLights leaves count at 0 for them too.
    // Passing 0 therefore asks the question each node would ask.
    return (frame->lists == nullptr || frame->lists->entries.empty()) && IsReachedByNoForwardLight(0, *frame->lights);
}

// Appends the node's light block by one of three routes: ambient only without a frame, the short
// unlit block when no light reaches the node, and the full selection otherwise. The second test
// must stay the same as in ReachedByNoLight.
void AssignLights(const ForwardLightAssignment& input, ForwardLightData& lightData)
{
    static const SphericalHarmonicsL2 kNoAmbient{};
    // Both arms are existing objects, so the reference binds without copying the harmonics; that
    // is why the zero ambient is a static and not a temporary.
    const SphericalHarmonicsL2& ambient = input.environment != nullptr ? input.environment->ambient : kNoAmbient;
    const ForwardLightingFrame* frame = nullptr;
    const LightScoreEntry* entries = nullptr;
    int32_t count = 0;
    if (!FindNodeLights(input, frame, entries, count))
    {
        AppendForwardLightsBlock(lightData, ambient, nullptr, 0, 0);
        return;
    }
    const uint32_t flags = SelectionFlags(input.lightingFlags);
    // Most objects of a scene with few lights get none: their block needs neither the object's
    // bounds nor a copy of the settings (the harmonics are most of their bytes).
    if (IsReachedByNoForwardLight(count, *frame->lights))
    {
        // A null result means no block came back, so the plain ambient block is appended in its
        // place.
        if (AppendUnlitForwardLightsBlock(lightData, flags, ambient, nullptr) == nullptr)
            AppendForwardLightsBlock(lightData, ambient, nullptr, 0, 0);
        return;
    }

    ForwardLightObject object;
    // The node is known to be non-null here, since FindNodeLights returns false for a null one.
    object.bounds = input.node->m_WorldBounds;
    object.layer = input.node->m_Layer;
    ForwardLightSelectionSettings settings;
    settings.flags = flags;
    settings.pixelLightCount = input.pixelLightCount;
    settings.ambient = ambient;
    settings.occlusionBias = frame->occlusionBias;
    if (FindForwardLightsForObject(lightData, entries, count, *frame->lights, object, false, settings) == nullptr)
        AppendForwardLightsBlock(lightData, ambient, nullptr, 0, 0);
}

// No cull results are passed in, so only the presence of a frame is tested. The lights come from
// the block; the frame adds its textures.
void SetMainLight(GfxDevice& device, PassContext& context, const ForwardLightsBlock& block)
{
    const ForwardLightingFrame* frame = s_Frame.load(std::memory_order_acquire);
    if (frame != nullptr)
        SetupForwardBaseLights(device, block, context, frame->textures);
}

void SetAdditionalLight(GfxDevice& device, PassContext& context, const ActiveLight& light, float fade, bool)
{
    const ForwardLightingFrame* frame = s_Frame.load(std::memory_order_acquire);
    if (frame != nullptr)
        SetupForwardAddLight(device, light, context, frame->textures, fade);
}

// A null block still sets the vertex light parameters, with a count of 0, while a missing frame
// leaves them untouched.
void SetVertexLights(GfxDevice& device, PassContext& context, const ForwardLightsBlock* block)
{
    if (s_Frame.load(std::memory_order_acquire) == nullptr)
        return;
    if (block == nullptr)
        SetVertexLightParams(device, nullptr, nullptr, 0, context);
    else
        SetupVertexLitLights(device, *block, context);
}

void InstallAtStart(void*)
{
    InstallForwardLightHooks();
}

RegisterRuntimeInitializeAndCleanup s_ForwardLightHooksAtStart(&InstallAtStart, nullptr, 1);
} // namespace

// Exchanges instead of storing, so the caller receives the replaced frame in the same atomic step
// and can put it back later, as EndCameraLightingFrame does.
const ForwardLightingFrame* SetForwardLightingFrame(const ForwardLightingFrame* frame)
{
    return s_Frame.exchange(frame, std::memory_order_acq_rel);
}

const ForwardLightingFrame* GetForwardLightingFrame()
{
    return s_Frame.load(std::memory_order_acquire);
}

void InstallForwardLightHooks()
{
    ForwardLightHooks hooks;
    hooks.assignLights = &AssignLights;
    hooks.reachedByNoLight = &ReachedByNoLight;
    hooks.reachesNoObject = &ReachesNoObject;
    hooks.setMainLight = &SetMainLight;
    hooks.setAdditionalLight = &SetAdditionalLight;
    hooks.setVertexLights = &SetVertexLights;
    SetForwardLightHooks(hooks);
}
