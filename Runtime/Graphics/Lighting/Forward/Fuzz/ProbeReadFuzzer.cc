// Feeds arbitrary bytes to the projector's or the reflection probe's reader, then uses what was read
// the way loading, a camera's node preparation and the probe manager do (consistency checks, the
// projector matrices, the probe's box, texture, resolution, culled data and a renderer's blend), so a value left unchecked after reading shows up as undefined
// behaviour or a read out of range.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Lighting/Forward/Fuzz/ProbeFuzzSupport.h"
#include "Runtime/Graphics/Lighting/Forward/Projector.h"
#include "Runtime/Graphics/Lighting/Forward/ProjectorRendering.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
uint32_t WalkProjector(Projector& projector)
{
    projector.CheckConsistency();
    uint32_t sink = projector.GetMaterial() != nullptr ? 1u : 0u;
    // The settings the matrices divide by are usable after the check.
    if (!(projector.GetFarClipPlane() - projector.GetNearClipPlane() > 0.0f) || projector.GetFarClipPlane() == 0.0f ||
        !(projector.GetAspectRatio() > 0.0f))
        __builtin_trap();
    ProjectorNodeData data;
    ComputeProjectorMatrices(projector, nullptr, data);
    for (const Matrix4x4f* m : {&data.projectionMatrix, &data.distanceMatrix, &data.clipMatrix, &data.viewProjectionMatrix})
        for (int e = 0; e < 16; ++e)
            sink += std::isfinite((*m)[e]) ? 1u : 0u;
    sink += uint32_t(WriteObjectBytes(projector, 0).size());
    return sink;
}

uint32_t WalkReflectionProbe(ReflectionProbe& probe)
{
    probe.CheckConsistency();
    uint32_t sink = GetProbeTexture(probe) != nullptr ? 1u : 0u;
    const AABB bounds = GetProbeBounds(probe);
    sink += bounds.m_Extent.x >= 0.0f ? 1u : 0u;
    ReflectionProbeManager& manager = *GetReflectionProbeManager();
    sink += uint32_t(manager.GetProbeResolution(probe));
    manager.AddProbe(probe);
    manager.Cull();
    ReflectionProbeCullResults snapshot;
    manager.CopyCullResults(snapshot);
    ReflectionProbeBlend blend;
    for (uint32_t usage = 1; usage <= 3; ++usage)
    {
        ReflectionProbeManager::ComputeBlend(snapshot, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)),
                                             -1, -1, usage, blend);
        sink += blend.weight > 0.5f ? 1u : 0u;
    }
    manager.RemoveProbe(probe);
    sink += uint32_t(WriteObjectBytes(probe, 0).size());
    return sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static ProbeFuzzScope* scope = new ProbeFuzzScope();
    const uint8_t mode = data[0];
    const bool safe = (mode & 1) != 0;
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    uint32_t sink = 0;
    if (((mode >> 2) & 1) == kProbeFuzzReflectionProbe)
    {
        ReflectionProbe* probe = scope->NewReflectionProbe();
        ReadObjectBytes(*probe, data + 1, size - 1, safe, flags);
        sink = WalkReflectionProbe(*probe);
        scope->Destroy(probe);
    }
    else
    {
        Projector* projector = scope->NewProjector();
        ReadObjectBytes(*projector, data + 1, size - 1, safe, flags);
        sink = WalkProjector(*projector);
        scope->Destroy(projector);
    }
    volatile uint32_t keep = sink;
    (void)keep;
    return 0;
}
