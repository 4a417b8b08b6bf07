#pragma once
// The legacy animation fuzzer's world and input form. An input is a mode byte, a 16-bit
// little-endian length, that many bytes of a stored Animation component, play bytes, and the rest a
// network snapshot of the component's states.
// Mode bits 0-1: the reader (0 binary, 1 the type-tree reader with the current tree, 2 and 3 the
// type-tree reader with a version-2 tree of the old field names); bits 2-4 what an event handler
// does (AnimationReadHandler); bit 5 awakes the component as a loaded scene object would.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Animation;
class AnimationClip;

enum AnimationReadHandler : uint8_t
{
    kHandlerNone = 0,
    kHandlerSetTime,
    kHandlerSpeedZero,
    kHandlerReverse,
    kHandlerStopAll,
    kHandlerPlayQueued,
};

// The play bytes after the stored component: how the authored clip is started, its speed, then one
// time step per update.
constexpr int kAnimationReadUpdates = 30;
constexpr size_t kAnimationReadPlayBytes = 2 + kAnimationReadUpdates;

void EnsureAnimationFuzzWorld();
// "Sway": loops a turn of the rig's root and a bob of its "arm", with events at 0, 0.5 and 1.
AnimationClip* AuthoredFuzzClip();
// The stored bytes of the component for the reader of the mode.
dynamic_array<uint8_t> WriteFuzzAnimation(Animation& animation, uint8_t mode);
void ReadFuzzAnimation(Animation& animation, uint8_t mode, const uint8_t* bytes, size_t size);
