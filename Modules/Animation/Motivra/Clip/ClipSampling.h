#pragma once
// Sampling a clip at a clip time into a value buffer. `ClipMemory` remembers where the streamed
// sampler stands (each streamed curve's current segment, the last time, the next unread frame), so
// forward playback costs only the frames crossed; a time below the last one starts over from the
// first frame. Everything is allocated up front from the caller's allocator; sampling allocates
// nothing. The clip must be sound (`IsClipSound`); the sampler also never reads past the stream.
#include "Modules/Animation/Motivra/Clip/Clip.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"

#include <cstdint>

namespace motivra
{

// One streamed curve's current segment: its start time and coefficients c0..c3.
struct StreamedCacheEntry
{
    float time;
    float coefficients[4];
};

struct ClipMemory
{
    StreamedCacheEntry* m_StreamedCache;
    uint32_t m_StreamedCurveCount;
    float m_LastTime;
    uint32_t m_StreamOffset;
    uint32_t m_ConstantCount;
};

struct ClipOutput
{
    float* m_Values;
};

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t valueCount, memory::Allocator& allocator);
// The same sizes with a fresh cache: the clone starts over from the first frame.
ClipMemory* CloneClipMemory(const ClipMemory& memory, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);

// One zeroed float per value of the clip; no array for a clip without values.
ClipOutput* CreateClipValueBuffer(const Clip& clip, memory::Allocator& allocator);
void DestroyClipValueBuffer(ClipOutput* buffer, memory::Allocator& allocator);

void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& buffer);

} // namespace motivra
