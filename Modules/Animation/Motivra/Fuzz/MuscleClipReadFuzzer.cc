// Reads any bytes as a stored muscle clip (first byte: bit 0 picks the converting reader over the
// binary one), then plays what was accepted: 16 samples forward over its time range, then back.
#include "Modules/Animation/Motivra/Clip/ClipSampling.h"
#include "Modules/Animation/Motivra/TestSupport/MuscleClipHolder.h"

#include <cstddef>
#include <cstdint>

using namespace motivra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    TypeTree tree;
    const bool converting = (data[0] & 1) != 0;
    if (converting)
        testing::MuscleClipHolder::BuildTree(tree);
    testing::MuscleClipHolder holder;
    if (!holder.Read(bytes, converting ? &tree : nullptr, nullptr))
        return 0;
    const ClipMuscleConstant& muscle = *holder.Get();
    const Clip& clip = *muscle.m_Clip;
    // Curves without keys are allowed, so a stored curve count alone can ask for any cache size;
    // the fuzzer plays only clips of a size a clip can have.
    if (uint64_t(clip.m_StreamedClip.m_CurveCount) + clip.m_DenseClip.m_CurveCount > (1u << 16))
        return 0;
    memory::MotivraAllocator allocator(kMemTempAlloc);
    ClipMemory* memory = CreateClipMemory(clip, GetClipCurveCount(clip), allocator);
    ClipOutput* buffer = CreateClipValueBuffer(clip, allocator);
    const float start = muscle.m_StartTime, length = muscle.m_StopTime - muscle.m_StartTime;
    for (int i = 0; i < 32; ++i)
    {
        const int step = i < 16 ? i : 31 - i;
        EvaluateClip(clip, start + length * float(step) / 15.0f, *memory, *buffer);
    }
    DestroyClipValueBuffer(buffer, allocator);
    DestroyClipMemory(memory, allocator);
    return 0;
}
