#pragma once
// What the forward loop asks of the lighting code: each object's light block, and the light values
// of its draws. Unset hooks give every object an empty block (the ambient probe lighting, no
// lights) and set no light values, so the loop draws unlit until the lighting code installs them.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardDrawItem.h"

class GfxDevice;
class PassContext;
struct CullResults;
struct RenderNode;

// The scene's lighting as a loop takes it at its start.
struct LightingEnvironment
{
    SphericalHarmonicsL2 ambient{}; // the render settings' ambient probe
    bool hasProbes = false;         // the scene's light probes have probes
    bool hasProbeCells = false;     // ... and cells (only with probes)
};

enum ForwardObjectLightingFlags : uint32_t
{
    kForwardObjectLightmapped = 1u << 0,
    kForwardObjectVertexLit = 1u << 1,
    kForwardObjectBakedProbeLit = 1u << 2,
    kForwardObjectNoForwardAdd = 1u << 3,
    kForwardObjectOnlyDirectional = 1u << 4,
};

struct ForwardLightAssignment
{
    const CullResults* results = nullptr;
    const RenderNode* node = nullptr;
    uint32_t objectIndex = 0;
    uint32_t lightingFlags = 0; // ForwardObjectLightingFlags
    const LightingEnvironment* environment = nullptr;
    int32_t pixelLightCount = 0; // most per-pixel lights an object gets
    float fade = 0.0f;
};

// What the loop reads of the current quality level; the defaults are a constructed level's.
struct ForwardQualityValues
{
    int32_t pixelLightCount = 0;
    bool softVegetation = false;
    int32_t shadowmaskMode = 0;
};

struct ForwardLightHooks
{
    // Appends the object's block (ForwardLightsBlock::GetSize bytes, at the buffer's end, which is
    // aligned for a block) to the light-data buffer.
    void (*assignLights)(const ForwardLightAssignment& input, ForwardLightData& lightData) = nullptr;
    // Whether assignLights gives the object the block of no light, whose bits then depend on the
    // assignment's lighting flags and environment alone (not on the node): objects of the same
    // flags in one loop may share one such block. Optional; cheaper than the assignment.
    bool (*reachedByNoLight)(const ForwardLightAssignment& input) = nullptr;
    // Whether reachedByNoLight answers yes for every object of the cull's loops (no light reaches
    // any object of the frame), so that a loop need not ask it per object. Optional.
    bool (*reachesNoObject)(const CullResults* results) = nullptr;
    // The block's main light for a base pass.
    void (*setMainLight)(GfxDevice& device, PassContext& context, const ForwardLightsBlock& block) = nullptr;
    // One additional per-pixel light with its fade, for one draw of an add pass.
    void (*setAdditionalLight)(GfxDevice& device, PassContext& context, const ActiveLight& light, float fade,
                               bool shadowMaskOff) = nullptr;
    // The block's vertex lights; a null block clears them.
    void (*setVertexLights)(GfxDevice& device, PassContext& context, const ForwardLightsBlock* block) = nullptr;
};

ForwardLightHooks& GetForwardLightHooks();
// Returns the previous hooks so that tests can put them back.
ForwardLightHooks SetForwardLightHooks(const ForwardLightHooks& hooks);

// Appends a block with the given lights (their fades all 1) to the buffer; what the assignment
// hook's implementations use to write their blocks. Null (and nothing appended) without memory.
ForwardLightsBlock* AppendForwardLightsBlock(ForwardLightData& lightData, const SphericalHarmonicsL2& sh,
                                             const ActiveLight* const* lights, int32_t addLightCount,
                                             int32_t vertexLightCount);
// The current quality level's values, or the defaults without quality settings.
ForwardQualityValues GetForwardQualityValues();
// What the loop does per object: the hook's block, or an empty one.
void AssignForwardLights(const ForwardLightAssignment& input, ForwardLightData& lightData);
