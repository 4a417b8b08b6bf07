#pragma once
// Blending of value sets: weighted accumulation of inputs, completion of a partial sum with defaults,
// layering one input over a result (override or additive), and the two halves of additive animation
// (subtracting a reference, adding a weighted difference). Each comes in a full form (every typed
// array; booleans are never touched), a float form and a root form (one position, rotation and scale
// given by element index, kNoRootIndex for none). Counts come from the destination, except that
// layering takes them from the source. Positions and scales combine all four components; rotations
// take the shorter arc against what they meet and are normalised as each rule says (a zero-length
// one is left as it is); integers are chosen, never averaged.
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"
#include "Modules/Animation/Motivra/Values/ValueArray.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

namespace motivra
{

struct ValueArrayRootIndices
{
    uint32_t position = kNoRootIndex;
    uint32_t rotation = kNoRootIndex;
    uint32_t scale = kNoRootIndex;
};

void ValueArrayAccumulate(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                          ValueArrayMask& destinationMask, ValueArrayWeight& weights, float weight);
void ValueArrayAccumulateFloats(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                                ValueArrayMask& destinationMask, ValueArrayWeight& weights, float weight);
void ValueArrayAccumulateRoot(ValueArrayRootIndices indices, const ValueArray& source, const ValueArrayMask& sourceMask,
                              ValueArray& destination, ValueArrayMask& destinationMask, ValueArrayWeight& weights,
                              float weight);

// defaults may be null: the sum is then only normalised (rotations).
void ValueArrayComplete(const ValueArray* defaults, const ValueArrayMask& destinationMask,
                        const ValueArrayWeight& weights, ValueArray& destination);
void ValueArrayCompleteFloats(const ValueArray* defaults, const ValueArrayMask& destinationMask,
                              const ValueArrayWeight& weights, ValueArray& destination);
void ValueArrayCompleteRoot(ValueArrayRootIndices indices, const ValueArray* defaults,
                            const ValueArrayMask& destinationMask, const ValueArrayWeight& weights,
                            ValueArray& destination);

// The base of an element is the destination's where its flag is set, else the default's (the
// destination's own when defaults are null).
void ValueArrayBlendLayer(const ValueArray* defaults, const ValueArray& source, const ValueArrayMask& sourceMask,
                          bool additive, ValueArray& destination, ValueArrayMask& destinationMask, float weight);
void ValueArrayBlendLayerFloats(const ValueArray* defaults, const ValueArray& source, const ValueArrayMask& sourceMask,
                                bool additive, ValueArray& destination, ValueArrayMask& destinationMask, float weight);
void ValueArrayBlendLayerRoot(ValueArrayRootIndices indices, const ValueArray* defaults, const ValueArray& source,
                              const ValueArrayMask& sourceMask, bool additive, ValueArray& destination, float weight,
                              ValueArrayMask& destinationMask);

void ValueArraySubtract(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values);
void ValueArraySubtractFloats(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values);
void ValueArraySubtractRoot(ValueArrayRootIndices indices, const xform& reference, ValueArray& values);

void ValueArrayAddDifference(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                             ValueArray& destination, float weight);
void ValueArrayAddDifferenceFloats(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                                   ValueArray& destination, float weight);
void ValueArrayAddDifferenceRoot(ValueArrayRootIndices indices, const xform& a, const xform& b, ValueArray& destination,
                                 float weight);

} // namespace motivra
