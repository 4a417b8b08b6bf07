#pragma once
// The fixed-function render state of one stored pass: blending per render target, depth, culling,
// stencil, fog, the pass's name, tags and level of detail. Each setting is a fixed number or the
// name of a material property that supplies the number when the pass is set up.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedRecordTraits.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedTagMap.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

// One setting: val, unless name names a property (streams spell "no property" as "<noninit>").
struct SerializedShaderFloatValue
{
    SerializedShaderFloatValue() = default;
    explicit SerializedShaderFloatValue(float value) : val(value) {}

    float val = 0.0f;
    FastPropertyName name;
    static const char* GetTypeString() { return "SerializedShaderFloatValue"; }
    template <class V> void Transfer(V& transfer);
};

struct SerializedShaderRTBlendState
{
    SerializedShaderFloatValue srcBlend{1.0f};
    SerializedShaderFloatValue destBlend{0.0f};
    SerializedShaderFloatValue srcBlendAlpha{1.0f};
    SerializedShaderFloatValue destBlendAlpha{0.0f};
    SerializedShaderFloatValue blendOp{0.0f};
    SerializedShaderFloatValue blendOpAlpha{0.0f};
    SerializedShaderFloatValue colMask{15.0f};
    static const char* GetTypeString() { return "SerializedShaderRTBlendState"; }
    template <class V> void Transfer(V& transfer);
};

struct SerializedStencilOp
{
    SerializedShaderFloatValue pass;
    SerializedShaderFloatValue fail;
    SerializedShaderFloatValue zFail;
    SerializedShaderFloatValue comp;
    static const char* GetTypeString() { return "SerializedStencilOp"; }
    template <class V> void Transfer(V& transfer);
};

struct SerializedShaderVectorValue
{
    SerializedShaderFloatValue x;
    SerializedShaderFloatValue y;
    SerializedShaderFloatValue z;
    SerializedShaderFloatValue w;
    // The property that supplies the whole vector.
    FastPropertyName name;
    static const char* GetTypeString() { return "SerializedShaderVectorValue"; }
    template <class V> void Transfer(V& transfer);
};

struct SerializedShaderState
{
    static const int kRenderTargetCount = 8;

    core::string m_Name;
    SerializedShaderRTBlendState rtBlend[kRenderTargetCount];
    // False: rtBlend[0] serves every render target.
    bool rtSeparateBlend = false;
    SerializedShaderFloatValue zClip;
    SerializedShaderFloatValue zTest;
    SerializedShaderFloatValue zWrite;
    SerializedShaderFloatValue culling;
    SerializedShaderFloatValue offsetFactor;
    SerializedShaderFloatValue offsetUnits;
    SerializedShaderFloatValue alphaToMask;
    SerializedStencilOp stencilOp;
    SerializedStencilOp stencilOpFront;
    SerializedStencilOp stencilOpBack;
    SerializedShaderFloatValue stencilReadMask;
    SerializedShaderFloatValue stencilWriteMask;
    SerializedShaderFloatValue stencilRef;
    SerializedShaderFloatValue fogStart;
    SerializedShaderFloatValue fogEnd;
    SerializedShaderFloatValue fogDensity;
    SerializedShaderVectorValue fogColor;
    int32_t fogMode = -1;
    int32_t gpuProgramID = -1;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    // Without a light-mode tag, the built pass is tagged as a per-vertex lit one.
    bool lighting = false;

    static const char* GetTypeString() { return "SerializedShaderState"; }
    template <class V> void Transfer(V& transfer);
};

// A value is 4 bytes of val and a string (4 bytes at least).
SERIALIZED_RECORD_TRAITS(SerializedShaderFloatValue, 8)
SERIALIZED_RECORD_TRAITS(SerializedShaderRTBlendState, 7 * 8)
SERIALIZED_RECORD_TRAITS(SerializedStencilOp, 4 * 8)
SERIALIZED_RECORD_TRAITS(SerializedShaderVectorValue, 4 * 8 + 4)
SERIALIZED_RECORD_TRAITS(SerializedShaderState, 4 + 8 * 7 * 8 + 4 + 7 * 8 + 3 * 4 * 8 + 6 * 8 + 36 + 4 + 4 + 4 + 4 + 4)
