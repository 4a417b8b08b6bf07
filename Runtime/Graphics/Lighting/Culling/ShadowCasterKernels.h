// Per-caster shadow culling: which cascade a caster's bounding sphere starts in, and whether it lies
// inside the light's caster culling planes. Four-wide kernels with scalar references that match bit for bit.
#pragma once

#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// Bits 0 to 6 of a caster's output byte hold its cascade index, bit 7 says it passed the planes.
constexpr uint8_t kCasterInsidePlanesBit = 0x80;
constexpr uint8_t kCasterCascadeMask = 0x7F;
// The cascade index must fit below the inside bit.
constexpr int kMaxCasterCascadeCount = 127;

enum CasterCullingType
{
    kCasterCullingNone = 0,
    kCasterCullingPlanes = 1,
    kCasterCullingCascades = 2,
    kCasterCullingCascadesAndPlanes = 3,
};

// One batch of casters of a light, as the shadow code prepares it. The kernels write only the output
// bytes of the range they are given, so jobs on disjoint ranges of one item never share a byte.
struct CasterCullingItem
{
    // Centre and radius of each caster, four floats per caster.
    const float* m_Spheres = nullptr;
    Vector3f m_ReferencePoint;
    // Squared split distances, ascending; each repeated in all four floats of its vector. A caster's
    // cascade index counts the splits its sphere reaches beyond, all m_SplitCount of them.
    const float (*m_SplitSqrDistances)[4] = nullptr;
    int m_SplitCount = 0;
    uint8_t* m_Output = nullptr;
    int m_CullingType = kCasterCullingNone;
    // With m_DropBeyondLastCascade, a caster whose cascade index is at least this leaves the planes.
    int m_CascadeCount = 0;
    bool m_DropBeyondLastCascade = false;
};

// Stands in for the planes when the occlusion-culling module decides visibility: it must set `bit` in
// the output byte of every visible caster of the range and, when asked, clear it for the others.
struct CasterOcclusionCuller
{
    void (*m_CullSpheres)(void* userData, const float* spheres, int first, int count, uint8_t* output, uint8_t bit,
                          bool clearOutside) = nullptr;
    void* m_UserData = nullptr;
};

// The light's caster culling volume: a set of planes, or the occlusion culler when it is set.
struct CasterCullingPlanes
{
    const Plane* m_Planes = nullptr;
    int m_PlaneCount = 0;
    const CasterOcclusionCuller* m_Occlusion = nullptr;
};

// Writes each caster's cascade index (the number of splits its squared distance beyond its radius
// exceeds) with bit 7 clear. An item with more cascades than a byte can index is refused: the range is
// written as cascade 0 outside the planes, an error is logged and the result is false.
bool CascadeKernel(const CasterCullingItem& item, int first, int count);
bool CascadeKernelScalar(const CasterCullingItem& item, int first, int count);

// Sets bit 7 of each caster in the range whose sphere is inside every plane, clears it otherwise and
// keeps the cascade bits.
void CasterPlaneKernel(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes);
void CasterPlaneKernelScalar(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes);

// Runs the kernels the item's culling type asks for on the range, then drops casters beyond the last
// cascade when the item says so. False when the item is refused (its range then culls every caster).
bool CullShadowCasters(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes);
bool CullShadowCastersScalar(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes);
