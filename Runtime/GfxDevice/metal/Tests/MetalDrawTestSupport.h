#pragma once
// Draw helpers of the Metal device tests: programs bound with a vertex-stage layout,
// translations, and matrices read back from constant bytes compared by value (an
// inverse may hold -0 where 0 is expected).
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

// A bound vertex and fragment program with the layout on the vertex stage and its values from the source (or none).
inline void MetalTestBindLayout(GfxDeviceMetal& device, GpuProgram& vertex, GpuProgram& fragment,
                                const GpuProgramParameters& layout, const GpuProgramPropertySource* source)
{
    GpuProgram* programs[kShaderStageCount] = {};
    programs[kShaderVertex] = &vertex;
    programs[kShaderFragment] = &fragment;
    const GpuProgramParameters* layouts[kShaderStageCount] = {};
    layouts[kShaderVertex] = &layout;
    dynamic_array<uint8_t> prepared;
    const uint8_t* values[kShaderStageCount] = {};
    if (source)
    {
        layout.PrepareValues(source, nullptr, prepared);
        values[kShaderVertex] = prepared.data();
    }
    device.SetShadersThreadable(programs, layouts, values);
}

inline Matrix4x4f MetalTestTranslation(float x, float y, float z)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

inline bool MetalTestMatrixAt(const uint8_t* bytes, size_t offset, const Matrix4x4f& expected)
{
    float stored[16];
    std::memcpy(stored, bytes + offset, 64);
    for (int i = 0; i < 16; ++i)
        if (stored[i] != expected.GetPtr()[i])
            return false;
    return true;
}
