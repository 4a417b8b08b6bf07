#pragma once
// Where the per-object built-in value caches write: the batcher they sit beside (which must draw
// what it holds before a value changes under it) and the device's built-in value block. A value
// goes into the block, marked changed, and into the batcher's per-draw block under its built-in
// ID, so that batched and single draws both see it.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Graphics/Shaders/DynamicPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

// What a cache needs of its batcher; the render-node batcher answers it for its own job.
class PerObjectValueBatcher
{
public:
    virtual bool HasPendingNodes() const = 0;
    // Draws the pending nodes now; the reason names the value that forced it.
    virtual void Flush(int reason) = 0;
    // The applied pass draws instanced: per-object values travel with the instances instead.
    virtual bool IsInstancing() const = 0;
    virtual DynamicPropertySheet& GetPerDrawBlock() = 0;
    // The device (or job) block the batcher draws with.
    virtual GfxDeviceState& GetBuiltinValues() = 0;

protected:
    ~PerObjectValueBatcher() = default;
};

enum PerObjectFlushReason
{
    kPerObjectFlushValueChanged = 1,
    kPerObjectFlushProbeLighting = 16,
    kPerObjectFlushReflectionProbes = 17,
};

// Indices into the device's built-in tables of the values the caches write.
enum PerObjectBuiltinIndex
{
    kBuiltinVecProbesOcclusion = 46,
    kBuiltinVecLODFade = 63,
    kBuiltinVecSHAr = 66, // SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC follow in that order
    kBuiltinVecSpecCube0HDR = 97,
    kBuiltinVecSpecCube1HDR = 101, // each probe: HDR, BoxMax, BoxMin, ProbePosition
    kBuiltinVecProbeVolumeMin = 108,
    kBuiltinVecProbeVolumeSizeInv = 109,
    kBuiltinVecProbeVolumeParams = 110,
    kBuiltinMatProbeVolumeWorldToObject = 18,
    kBuiltinTexSpecCube0 = 20,
    kBuiltinTexSpecCube1 = 21,
    kBuiltinTexProbeVolumeSH = 22,
};

// The property IDs of built-in values: the table in the top two bits, the index below.
constexpr int32_t BuiltinVectorPropertyID(int index)
{
    return kPropertyNameBuiltinVector | index;
}
constexpr int32_t BuiltinMatrixPropertyID(int index)
{
    return kPropertyNameBuiltinMatrix | index;
}
constexpr int32_t BuiltinTexturePropertyID(int index)
{
    return kPropertyNameBuiltinTexture | index;
}

// Into the block only (initial values, and values instanced passes read from the block).
inline void WriteBlockVector(GfxDeviceState& block, int index, const Vector4f& value)
{
    block.vectors[index] = value;
    block.builtinsDirty = 1;
}
inline void WriteBlockMatrix(GfxDeviceState& block, int index, const Matrix4x4f& value)
{
    block.matrices[index] = value;
    block.builtinsDirty = 1;
}
inline void WriteBlockTexture(GfxDeviceState& block, int index, int32_t textureID, int32_t dimension)
{
    block.textures[index].texture = textureID;
    block.textures[index].word1 = dimension;
    block.builtinsDirty = 1;
}

// Into the block and, when there is one, the per-draw block; an entry already in the per-draw
// block is overwritten.
inline void WritePerObjectVector(GfxDeviceState& block, DynamicPropertySheet* perDraw, int index, const Vector4f& value)
{
    WriteBlockVector(block, index, value);
    if (perDraw != nullptr)
        perDraw->SetVector(BuiltinVectorPropertyID(index), value, 0);
}
inline void WritePerObjectMatrix(GfxDeviceState& block, DynamicPropertySheet* perDraw, int index,
                                 const Matrix4x4f& value)
{
    WriteBlockMatrix(block, index, value);
    if (perDraw != nullptr)
        perDraw->SetMatrix(BuiltinMatrixPropertyID(index), value, 0);
}
inline void WritePerObjectTexture(GfxDeviceState& block, DynamicPropertySheet* perDraw, int index, int32_t textureID,
                                  int32_t dimension)
{
    WriteBlockTexture(block, index, textureID, dimension);
    if (perDraw != nullptr)
        perDraw->SetTextureByID(BuiltinTexturePropertyID(index), textureID, dimension, 0);
}
