#pragma once
// The two reflection probes the object being drawn blends between: their cubemaps, decode
// values and boxes in the built-in values. The loops compare the probes; every Set writes.
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"

// One probe as the blend of an object hands it over.
struct ReflectionProbeValues
{
    AABB box = AABB::zero;
    int32_t cubemap = 0; // device texture ID
    Vector4f hdrDecode = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4f position = Vector4f(0.0f, 0.0f, 0.0f, 0.0f); // w as the probe producer gives it

    bool operator==(const ReflectionProbeValues& other) const
    {
        return box == other.box && cubemap == other.cubemap && hdrDecode == other.hdrDecode &&
               position == other.position;
    }
    bool operator!=(const ReflectionProbeValues& other) const { return !(*this == other); }
};

struct ReflectionProbePair
{
    ReflectionProbeValues probes[2];
    float blendWeight = 0.0f; // of the first probe

    bool operator==(const ReflectionProbePair& other) const
    {
        return probes[0] == other.probes[0] && probes[1] == other.probes[1] && blendWeight == other.blendWeight;
    }
    bool operator!=(const ReflectionProbePair& other) const { return !(*this == other); }
};

class ReflectionProbeState
{
public:
    // Starts the block at a pair without probes: both cubemaps the black default cube.
    ReflectionProbeState(PerObjectValueBatcher& batcher, GfxDeviceState& block);

    void Set(const ReflectionProbePair& probes);
    const ReflectionProbePair& GetLast() const { return m_Last; }

private:
    PerObjectValueBatcher& m_Batcher;
    GfxDeviceState& m_Block;
    ReflectionProbePair m_Last;
};
