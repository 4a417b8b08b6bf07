/*
 * Copies states to and from fixed-size records matched purely by position, so writer and reader
 * must hold their states in the same order, and the buffer must have room for count records.
 */
#include "Modules/Animation/Legacy/AnimationStateSnapshot.h"

#include <cstring>

#include "Modules/Animation/Legacy/AnimationState.h"

void SerializeAnimationStates(AnimationState* const* states, int count, uint8_t* buffer)
{
    for (int i = 0; i < count; ++i)
    {
        uint8_t* record = buffer + size_t(i) * kAnimationStateSnapshotSize;
        const AnimationState& state = *states[i];
        record[0] = state.IsEnabled() ? 1 : 0;
        const float weight = state.GetWeight();
        // The double time narrows to float here.
        const float time = float(state.GetTime());
        // memcpy lets the record start at any address, aligned for a float or not.
        std::memcpy(record + 4, &weight, 4);
        std::memcpy(record + 8, &time, 4);
    }
}

void DeserializeAnimationStates(AnimationState* const* states, int count, const uint8_t* buffer)
{
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* record = buffer + size_t(i) * kAnimationStateSnapshotSize;
        AnimationState& state = *states[i];
        float weight = 0.0f;
        float time = 0.0f;
        std::memcpy(&weight, record + 4, 4);
        std::memcpy(&time, record + 8, 4);
        state.SetEnabled(record[0] != 0);
        state.AssignWeight(weight);
        state.SetTime(time);
    }
}
