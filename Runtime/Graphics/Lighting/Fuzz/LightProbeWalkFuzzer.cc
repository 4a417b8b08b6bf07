// Reads light probes from arbitrary bytes and lights points from them the way renderers and proxy volumes
// do: the cell walk from every cell, at the probes, beyond the hull and at points that are not numbers, and
// a proxy volume filled over the probes. The walk follows the stored indices without looking, so anything
// the reader lets through shows up here as a read out of range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "Runtime/Graphics/Lighting/Probes/LightProbeContext.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeInterpolation.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeProxyVolumeManager.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Graphics/Settings/Fuzz/LightingDataFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
bool Supported(bool& packing)
{
    packing = true;
    return true;
}

float Light(const LightProbeContext& context, const Vector3f& position, int32_t hint)
{
    SphericalHarmonicsL2 sh;
    float occlusion[4];
    context.Interpolate(position, hint, sh, occlusion);
    return sh.sh[0] + sh.sh[26] + occlusion[3];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static LightingDataFuzzScope* scope = new LightingDataFuzzScope();
    LightProbes* probes = scope->NewLightProbes();
    ReadObjectBytes(*probes, data + 1, size - 1, (data[0] & 1) != 0, (data[0] & 2) ? 0x200u : 0u);
    LightProbeContext context;
    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    context.Init(probes, ambient);
    float sink = 0.0f;
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3f odd[] = {Vector3f::zero, Vector3f(1e30f, -1e30f, 5.0f), Vector3f(inf, 0.0f, 0.0f),
                            Vector3f(std::nanf(""), 1.0f, 2.0f), Vector3f(-3.0f, 7.0f, 0.5f)};
    const int32_t cells = context.cells.tetrahedronCount;
    const int32_t probeCount = probes->GetProbeCount();
    for (int32_t hint = -1; hint <= cells && hint < 64; ++hint)
        for (const Vector3f& p : odd)
            sink += Light(context, p, hint);
    for (int32_t i = 0; i < probeCount && i < 64; ++i)
    {
        const Vector3f p = probes->GetData().m_Positions[size_t(i)];
        sink += Light(context, p, 0);
        sink += Light(context, p * 3.0f + Vector3f(1.0f, 2.0f, 3.0f), i);
    }

    // A proxy volume over the probes, lit cell by cell.
    LightProbeProxyVolumeHooks& hooks = GetLightProbeProxyVolumeHooks();
    hooks.isSupported = &Supported;
    LightProbeProxyVolumeManager manager;
    LightProbeProxyVolume volume;
    volume.boundingBoxMode = kProxyVolumeBoundsCustom;
    volume.boxSize = Vector3f(4.0f, 4.0f, 4.0f);
    volume.resolutionMode = 1;
    for (int32_t& axis : volume.customResolution)
        axis = 3;
    manager.AddVolume(volume);
    manager.Update(context, probes->HasProbes());
    for (const Vector4f& texel : volume.coefficients)
        sink += texel.x;
    hooks.isSupported = nullptr;
    scope->Destroy(probes);
    (void)sink;
    return 0;
}
