#pragma once
// The network snapshot of a component's states: 12 bytes per state in native byte order (enabled
// byte, three unwritten bytes, weight, time as float).
#include <cstddef>
#include <cstdint>

class AnimationState;

constexpr size_t kAnimationStateSnapshotSize = 12;

// Writes count records for the first count states, in order.
void SerializeAnimationStates(AnimationState* const* states, int count, uint8_t* buffer);
// Reads count records back: enabled, weight, then the time as SetTime sets it.
void DeserializeAnimationStates(AnimationState* const* states, int count, const uint8_t* buffer);
