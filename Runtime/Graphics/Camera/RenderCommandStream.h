#pragma once
// The byte layout of a command buffer's stream: a 32-bit kind at a 4-byte boundary, then its
// payload (at an 8-byte boundary for the kinds that carry addresses), the next record at the next
// 4-byte boundary. Whatever records buffers must write exactly this; the executor reads it checked.
#include <cstddef>
#include <cstdint>

enum RenderCommandKind : int32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandDrawMeshInstanced = 4,
    kRenderCommandDrawMeshInstancedIndirect = 5,
    kRenderCommandSetComputeValueParam = 6,
    kRenderCommandSetComputeTextureParam = 7,
    kRenderCommandSetComputeBufferParam = 8,
    kRenderCommandDispatchCompute = 9,
    kRenderCommandCopyBufferCounter = 10,
    kRenderCommandSetRenderTarget = 11,
    kRenderCommandSetRenderTargetMulti = 12,
    kRenderCommandSetRandomWriteTarget = 13,
    kRenderCommandSetRandomWriteBuffer = 14,
    kRenderCommandClearRandomWriteTargets = 15,
    kRenderCommandSetViewport = 16,
    kRenderCommandCopyTexture = 17,
    kRenderCommandBlit = 18,
    kRenderCommandClearRenderTarget = 19,
    kRenderCommandGetTempRT = 20,
    kRenderCommandReleaseTempRT = 21,
    kRenderCommandSetGlobalFloat = 22,
    kRenderCommandSetGlobalVector = 23,
    kRenderCommandSetGlobalMatrix = 24,
    kRenderCommandSetGlobalTexture = 25,
    kRenderCommandSetGlobalBuffer = 26,
    kRenderCommandSetGlobalFloatArray = 27,
    kRenderCommandSetGlobalVectorArray = 28,
    kRenderCommandSetGlobalMatrixArray = 29,
    kRenderCommandSetKeyword = 30,
    kRenderCommandSetViewProjectionMatrices = 31,
    kRenderCommandSetDepthBias = 32,
    kRenderCommandSetShadowSamplingMode = 33,
    kRenderCommandPluginEvent = 34,
    kRenderCommandBeginMarker = 35,
    kRenderCommandEndMarker = 36,
    kRenderCommandPluginEventAndData = 37,
    kRenderCommandPluginCustomBlit = 38,
    kRenderCommandPluginTextureUpdate = 39,
    kRenderCommandKindCount = 40,
};

enum : int32_t
{
    // At most this many colour targets in one multi-target record.
    kRenderCommandMaxColorTargets = 8,
    // DrawRenderer's pass field (the high half of its second word) for every pass.
    kRenderCommandAllPasses16 = 0xFFFF,
};

// Kinds whose payload holds addresses: it starts at an 8-byte boundary.
inline bool IsAddressRenderCommand(int32_t kind)
{
    return kind == kRenderCommandCopyBufferCounter || kind == kRenderCommandSetRandomWriteBuffer ||
           (kind >= kRenderCommandPluginEvent && kind <= kRenderCommandPluginTextureUpdate);
}

// The payload size of a kind without a counted tail; for the counted kinds (6, 27, 28, 29) the
// size of the head before the tail, and the size of one tail element through `elementSize`.
inline size_t RenderCommandPayloadSize(int32_t kind, size_t& elementSize)
{
    static const uint16_t kSizes[kRenderCommandKindCount] = {
        12, 80, 88, 88, 16, 24, 12, 24, 16, 28, 24, 24,  124, 8,  16, 0, 16, 68, 48, 28,
        56, 4,  8,  20, 68, 16, 8,  8,  8,  8,  8,  132, 8,   16, 16, 8, 8,  24, 48, 16,
    };
    switch (kind)
    {
    case kRenderCommandSetComputeValueParam:
        elementSize = 1;
        break;
    case kRenderCommandSetGlobalFloatArray:
        elementSize = 4;
        break;
    case kRenderCommandSetGlobalVectorArray:
        elementSize = 16;
        break;
    case kRenderCommandSetGlobalMatrixArray:
        elementSize = 64;
        break;
    default:
        elementSize = 0;
        break;
    }
    return kSizes[kind];
}

// Offset of the counted tail's element count within the head of a counted kind.
inline size_t RenderCommandCountOffset(int32_t kind)
{
    return kind == kRenderCommandSetComputeValueParam ? 8 : 4;
}

inline size_t AlignRenderCommandOffset(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}
