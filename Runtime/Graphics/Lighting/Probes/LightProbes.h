#pragma once
// The baked light probes of a scene (class 258): probe positions, the tetrahedral cells that interpolation walks,
// probe sets by hash, baked lighting and shadow-mask occlusion per probe. Every change is announced to listeners.
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Math/Matrix3x4.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

// One cell of the probe space. indices[3] < 0 marks an outer cell beyond the hull triangle of corners 0 to 2,
// open along their hull rays: -1 solves a cubic in the ray parameter, other negative values a quadratic.
struct Tetrahedron
{
    int32_t indices[4] = {};
    // The cell across the face opposite each corner (negative: none).
    int32_t neighbors[4] = {};
    // Inner cell: maps (p - corner 3) to the weights of corners 0 to 2. Outer cell: the equation's coefficients.
    Matrix3x4f matrix;

    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class V> void Transfer(V& transfer);
};

struct ProbeSetTetrahedralization
{
    ProbeSetTetrahedralization();

    dynamic_array<Tetrahedron> m_Tetrahedra;
    // One outward ray per probe on the hull of the probe cloud.
    dynamic_array<Vector3f> m_HullRays;

    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template <class V> void Transfer(V& transfer);
};

// A contiguous run of probes that the realtime GI addresses by hash.
struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template <class V> void Transfer(V& transfer);
};

// Probe sets outside the tetrahedralization, by hash: an ordered map kept as a sorted vector of pairs.
class ProbeSetIndexMap : public dynamic_array<std::pair<Hash128, int32_t>, 16>
{
public:
    ProbeSetIndexMap() : dynamic_array<std::pair<Hash128, int32_t>, 16>(kMemGI) {}
    // Sorts by hash and keeps the first of equal hashes, as a map read in stream order would.
    void SortAndRemoveDuplicates();
};

struct LightProbeData
{
    LightProbeData();

    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets;
    dynamic_array<Vector3f> m_Positions;
    ProbeSetIndexMap m_NonTetrahedralizedProbeSetIndexMap;

    static const char* GetTypeString() { return "LightProbeData"; }
    template <class V> void Transfer(V& transfer);
};

// Four fixed slots that serialize as a counted list; a stored list never fills more than the four.
template <class T> struct OcclusionSlots
{
    enum
    {
        kCount = 4
    };
    T values[kCount];

    T& operator[](int i) { return values[i]; }
    const T& operator[](int i) const { return values[i]; }
};

// Baked occlusion of up to four shadow-mask lights at one probe.
struct LightProbeOcclusion
{
    LightProbeOcclusion();

    OcclusionSlots<int32_t> m_ProbeOcclusionLightIndex; // -1: no light
    OcclusionSlots<float> m_Occlusion;                  // 1: unoccluded
    OcclusionSlots<int8_t> m_OcclusionMaskChannel;      // -1: no channel

    static const char* GetTypeString() { return "LightProbeOcclusion"; }
    template <class V> void Transfer(V& transfer);
};

// Probe sets sorted by hash, for the realtime GI's lookups.
struct ProbeSetLookupEntry
{
    Hash128 key;
    ProbeSetIndex value;
};
typedef dynamic_array<ProbeSetLookupEntry> ProbeSetLookup;

// Empties the table (keeping its storage) and fills it from the data's probe sets, sorted by hash.
void BuildProbeSetLookup(const LightProbeData& data, ProbeSetLookup& lookup);
// The first probe index of the set with this hash, or -1.
int32_t FindProbeSetOffset(const ProbeSetLookup& lookup, const Hash128& hash);

class LightProbes : public NamedObject
{
    DECLARE_OBJECT_CLASS(LightProbes)
public:
    LightProbes(MemoryLabel label, ObjectCreationMode mode);
    // Every transfer, of any kind, ends by announcing the probes changed. A read whose cells point outside
    // the positions or cells is reported and leaves the asset empty.
    DECLARE_OBJECT_SERIALIZE()

    int GetProbeCount() const { return int(m_Data.m_Positions.size()); }
    int GetTetrahedraCount() const { return int(m_Data.m_Tetrahedralization.m_Tetrahedra.size()); }
    bool HasProbes() const { return !m_Data.m_Positions.empty(); }
    bool HasTetrahedra() const { return !m_Data.m_Tetrahedralization.m_Tetrahedra.empty(); }

    const LightProbeData& GetData() const { return m_Data; }
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }
    const dynamic_array<LightProbeOcclusion>& GetBakedLightOcclusion() const { return m_BakedLightOcclusion; }
    // Null until the realtime GI hands over its solution.
    const dynamic_array<SphericalHarmonicsL2>* GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }

    // Replaces the whole baked content (tools and tests) and announces it; refused with an error, leaving the
    // asset as it was, when the arrays do not fit together.
    bool SetBakedData(const LightProbeData& data, const dynamic_array<SphericalHarmonicsL2>& coefficients,
                      const dynamic_array<LightProbeOcclusion>& occlusion);

    // The realtime GI's coefficients, one per probe; not owned. An array of another size is ignored without a
    // word; null always clears. The device finishes its pending jobs before the swap, which is announced.
    void SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients);

    // Whether every cell's corners lie inside the positions and its neighbours inside the cells, and the
    // per-probe arrays have one entry per position. Stored data is checked with this once, after each read.
    static bool IsConsistent(const LightProbeData& data, size_t coefficientCount, size_t occlusionCount);

protected:
    ~LightProbes() override = default;

private:
    void AfterRead();
    void Clear();

    LightProbeData m_Data;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;
    dynamic_array<LightProbeOcclusion> m_BakedLightOcclusion;
    const dynamic_array<SphericalHarmonicsL2>* m_RealtimeCoefficients = nullptr;
};

// Registers the class on the process-wide type registry (RegisterAllClasses runs it).
void RegisterLightProbesClass();
