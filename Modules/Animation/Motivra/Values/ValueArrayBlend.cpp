// The blending rules, written once per element kind and visited by the three forms.
#include "Modules/Animation/Motivra/Values/ValueArrayBlend.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"

namespace motivra
{
namespace
{

using namespace math;

// Element kinds: vectors (positions and scales), rotations, floats, integers.
enum class Kind
{
    kVector,
    kRotation,
    kFloat,
    kInt
};

// One template serves both the three- and four-component storage types, because it asks only for a
// member x that marks where the components start.
template <class S> float4 Load(const S& slot)
{
    return float4::Load(&slot.x);
}
template <class S> void Store(S& slot, float4 value)
{
    value.Store(&slot.x);
}

// q is passed as both arguments, so the result depends on q alone and no identity rotation is
// supplied as a substitute here.
float4 NormalizeRotation(float4 q)
{
    return Normalize4Or(q, q);
}

// Shortest arc: q negated when the sign bit of dot(reference, q) is set.
float4 Align(float4 q, float4 reference)
{
    // q and -q describe the same rotation, but adding them cancels out, so signs must agree before
    // any weighted sum. With reference (0, 0, 0, 1) and q (0, 0, 0, -1) the dot is -1 and q
    // becomes (0, 0, 0, 1).
    return MulSign(q, Dot4(reference, q));
}

// --- accumulate -------------------------------------------------------------------------------------

template <class S>
void AccumulateVector(const S& source, S& destination, bool& flag, float& total, float w, bool rotation)
{
    // A clear flag means the destination and total still hold leftovers, so the first contribution
    // zeroes both. Callers therefore need to clear only the mask before a new accumulation, not
    // the values or weights.
    if (!flag)
    {
        Store(destination, float4(0.0f));
        total = 0.0f;
        flag = true;
    }
    // The total is kept beside the sum and never divided out here; the complete step uses it to
    // find the missing share. Inputs x = 4 at weight 0.25 and x = 2 at 0.5 leave x = 2 and a total
    // of 0.75.
    total += w;
    float4 value = Load(source);
    const float4 sum = Load(destination);
    // Alignment is against the running sum, so each rotation joins the hemisphere of those before
    // it. On the first contribution the sum is zero, and either sign would do, as both give the
    // same rotation.
    if (rotation)
        value = Align(value, sum);
    Store(destination, sum + float4(w) * value);
}

void AccumulateFloat(float source, float& destination, bool& flag, float& total, float w)
{
    // Same first-write reset as for vectors. A contribution of weight 0 still sets the flag,
    // leaving the value 0 with a total of 0, which the complete step then fills entirely from the
    // defaults.
    if (!flag)
    {
        destination = 0.0f;
        total = 0.0f;
        flag = true;
    }
    total += w;
    destination += w * source;
}

// Integers cannot be mixed, so the input with the largest weight wins outright. For them the total
// holds the highest weight seen so far, not a sum.
void AccumulateInt(int32_t source, int32_t& destination, bool& flag, float& total, float w)
{
    if (!flag)
    {
        destination = 0;
        // Starting below zero lets a first input of weight 0 still win and deliver its value;
        // starting at 0 would leave the destination at 0.
        total = -1.0f;
        flag = true;
    }
    // The strict comparison makes the earlier input win a tie: 5 at 0.3, then 7 at 0.5, then 9 at
    // 0.5 ends with 7.
    if (w > total)
    {
        total = w;
        destination = source;
    }
}

void AccumulateFloats(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                      ValueArrayMask& destinationMask, ValueArrayWeight& weights, float w)
{
    // The destination's count drives the loop, so the source, both masks and the weights need at
    // least that many floats.
    for (uint32_t i = 0; i < destination.m_FloatCount; ++i)
        if (sourceMask.m_FloatValues[i])
            AccumulateFloat(source.m_FloatValues[i], destination.m_FloatValues[i], destinationMask.m_FloatValues[i],
                            weights.m_FloatValues[i], w);
}

// --- complete ---------------------------------------------------------------------------------------

template <class S> void CompleteVector(const S* fallback, float total, S& destination, bool rotation)
{
    // Adds the share of the default that the inputs did not cover. An accumulated x = 2 with a
    // total of 0.75 and a default x = 8 gives 2 + 0.25 * 8 = 4. A total of 1 or more adds nothing,
    // and a sum above 1 is not scaled back down.
    float4 value = Load(destination);
    if (fallback != nullptr && total < 1.0f)
    {
        // The default is flipped to match the accumulated rotation, not the reverse, so it adds to
        // the sum without pulling against it.
        float4 other = Load(*fallback);
        if (rotation)
            other = Align(other, value);
        value = value + float4(1.0f - total) * other;
    }
    // A weighted sum of unit quaternions is generally not of unit length, so this runs even
    // without a fallback or with a full total.
    if (rotation)
        value = NormalizeRotation(value);
    Store(destination, value);
}

void CompleteFloats(const ValueArray* defaults, const ValueArrayMask& mask, const ValueArrayWeight& weights,
                    ValueArray& destination)
{
    // Without defaults a float sum is already final. Rotations differ: they still need
    // normalizing, which is why the vector version has no such early exit.
    if (defaults == nullptr)
        return;
    for (uint32_t i = 0; i < destination.m_FloatCount; ++i)
        if (mask.m_FloatValues[i] && weights.m_FloatValues[i] < 1.0f)
            destination.m_FloatValues[i] += (1.0f - weights.m_FloatValues[i]) * defaults->m_FloatValues[i];
}

// --- blend layer ------------------------------------------------------------------------------------

template <class S> void LayerVector(const S& source, const S& base, bool additive, float w, S& destination)
{
    // Three outcomes: additive adds the weighted source to the base, a weight below 1
    // interpolates, and anything from 1 up copies the source exactly, so overriding never
    // overshoots it. With base 2, source 6 and weight 0.25, additive gives 3.5 and override gives
    // 3.
    const float4 s = Load(source);
    const float4 b = Load(base);
    if (additive)
        Store(destination, float4(w) * s + b);
    else if (w < 1.0f)
        Store(destination, b + float4(w) * (s - b));
    else
        Store(destination, s);
}

template <class S> void LayerRotation(const S& source, const S& base, bool additive, float w, S& destination)
{
    float4 s = Load(source);
    const float4 b = Load(base);
    if (additive)
    {
        // Only x, y and z are scaled; the fourth component stays, and normalizing then turns the
        // result into a smaller rotation of the same axis. At weight 0, (0, 0, 0.6, 0.8) becomes
        // (0, 0, 0, 0.8) and then (0, 0, 0, 1), which leaves the base unchanged.
        const float4 scaled = NormalizeRotation(Select(float4::FromBits(~0u, ~0u, ~0u, 0u), float4(w) * s, s));
        // Quaternion products do not commute. The base stands on the left to match
        // SubtractRotation, whose result multiplied onto its reference from the right restores the
        // original value.
        Store(destination, QuatMul(b, scaled));
    }
    else if (w < 1.0f)
    {
        // Aligning must come before the difference is taken, or the interpolation could go the
        // long way round or pass near zero length.
        s = Align(s, b);
        Store(destination, NormalizeRotation(b + float4(w) * (s - b)));
    }
    else
        Store(destination, s);
}

// The scalar counterpart of LayerVector. With source 10, base 4 and weight 0.25, additive gives
// 6.5 and override gives 2.5 + 3 = 5.5. The base arrives by value, so writing the destination
// cannot disturb it.
void LayerFloat(float source, float base, bool additive, float w, float& destination)
{
    if (additive)
        destination = source * w + base;
    else if (w < 1.0f)
        destination = source * w + (1.0f - w) * base;
    else
        destination = source;
}

// The base element: the destination's where set, else the default (or the destination without defaults).
template <class T> const T& BaseOf(bool flag, const T& destination, const OffsetPtr<T>* defaults, uint32_t i)
{
    // The defaults are read only when the flag is clear and they exist, so null is acceptable. The
    // returned reference may be the destination element itself, so each caller copies it before
    // writing.
    return flag || defaults == nullptr ? destination : (*defaults)[i];
}

void LayerFloats(const ValueArray* defaults, const ValueArray& source, const ValueArrayMask& sourceMask, bool additive,
                 ValueArray& destination, ValueArrayMask& destinationMask, float w)
{
    // Layers are driven by the source's count, unlike accumulation, so the destination and its
    // mask must be at least as long as the source.
    for (uint32_t i = 0; i < source.m_FloatCount; ++i)
        if (sourceMask.m_FloatValues[i])
        {
            const float base = BaseOf(destinationMask.m_FloatValues[i], destination.m_FloatValues[i],
                                      defaults ? &defaults->m_FloatValues : nullptr, i);
            LayerFloat(source.m_FloatValues[i], base, additive, w, destination.m_FloatValues[i]);
            // Set only after the base has been chosen; set earlier, it would make BaseOf pick the
            // destination's leftover value over the default. From now on, later layers build on
            // this result.
            destinationMask.m_FloatValues[i] = true;
        }
}

// --- subtract and add difference --------------------------------------------------------------------

float4 SubtractRotation(float4 reference, float4 value)
{
    // Yields the rotation that, multiplied onto the reference from the right, gives the value
    // back. The conjugate equals the inverse only for unit quaternions, so the reference is
    // expected to be normalized.
    return NormalizeRotation(QuatMul(QuatConj(reference), value));
}

float4 AddRotationDifference(float4 a, float4 b, float4 destination, float w)
{
    // The rotation leading from b to a, built in the same order as SubtractRotation. When a equals
    // b and both are unit length it is the identity, and the destination is merely normalized.
    const float4 d = QuatMul(QuatConj(b), a);
    // Weights the difference as LayerRotation weights an additive source: scale x, y, z, keep the
    // fourth component, then normalize.
    const float4 s = NormalizeRotation(Select(float4::FromBits(~0u, ~0u, ~0u, 0u), float4(w) * d, d));
    return NormalizeRotation(QuatMul(destination, s));
}

// Works in place, turning absolute values into offsets from the reference, the form the additive
// branch of LayerFloat expects. Unmasked floats keep their absolute value.
void SubtractFloats(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values)
{
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
}

void AddFloatDifferences(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask, ValueArray& destination,
                         float w)
{
    // With a = 5, b = 3 and weight 0.5, a destination of 10 becomes 11. The destination's own mask
    // is not consulted, so its value must already be meaningful.
    for (uint32_t i = 0; i < destination.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            destination.m_FloatValues[i] += (a.m_FloatValues[i] - b.m_FloatValues[i]) * w;
}

} // namespace

// Adds one weighted input to a running blend. Clear the destination mask, call this once per
// input, then call ValueArrayComplete a single time; until then rotations are unnormalized sums.
// Elements the source did not write add neither value nor weight, so totals may differ from
// element to element. Bools are left out, as masks and weights have no array for them.
void ValueArrayAccumulate(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                          ValueArrayMask& destinationMask, ValueArrayWeight& weights, float weight)
{
    for (uint32_t i = 0; i < destination.m_PositionCount; ++i)
        if (sourceMask.m_PositionValues[i])
            AccumulateVector(source.m_PositionValues[i], destination.m_PositionValues[i],
                             destinationMask.m_PositionValues[i], weights.m_PositionValues[i], weight, false);
    for (uint32_t i = 0; i < destination.m_QuaternionCount; ++i)
        if (sourceMask.m_QuaternionValues[i])
            AccumulateVector(source.m_QuaternionValues[i], destination.m_QuaternionValues[i],
                             destinationMask.m_QuaternionValues[i], weights.m_QuaternionValues[i], weight, true);
    for (uint32_t i = 0; i < destination.m_ScaleCount; ++i)
        if (sourceMask.m_ScaleValues[i])
            AccumulateVector(source.m_ScaleValues[i], destination.m_ScaleValues[i], destinationMask.m_ScaleValues[i],
                             weights.m_ScaleValues[i], weight, false);
    AccumulateFloats(source, sourceMask, destination, destinationMask, weights, weight);
    for (uint32_t i = 0; i < destination.m_IntCount; ++i)
        if (sourceMask.m_IntValues[i])
            AccumulateInt(source.m_IntValues[i], destination.m_IntValues[i], destinationMask.m_IntValues[i],
                          weights.m_IntValues[i], weight);
}

// Runs the same float pass as the full form, so both give identical floats; the other kinds and
// their flags stay as they were.
void ValueArrayAccumulateFloats(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                                ValueArrayMask& destinationMask, ValueArrayWeight& weights, float weight)
{
    AccumulateFloats(source, sourceMask, destination, destinationMask, weights, weight);
}

void ValueArrayAccumulateRoot(ValueArrayRootIndices indices, const ValueArray& source, const ValueArrayMask& sourceMask,
                              ValueArray& destination, ValueArrayMask& destinationMask, ValueArrayWeight& weights,
                              float weight)
{
    // The index test comes first so that kNoRootIndex never reaches the mask array. Any other
    // index is used unchecked and must lie within the arrays.
    if (const uint32_t i = indices.position; i != kNoRootIndex && sourceMask.m_PositionValues[i])
        AccumulateVector(source.m_PositionValues[i], destination.m_PositionValues[i],
                         destinationMask.m_PositionValues[i], weights.m_PositionValues[i], weight, false);
    if (const uint32_t i = indices.rotation; i != kNoRootIndex && sourceMask.m_QuaternionValues[i])
        AccumulateVector(source.m_QuaternionValues[i], destination.m_QuaternionValues[i],
                         destinationMask.m_QuaternionValues[i], weights.m_QuaternionValues[i], weight, true);
    if (const uint32_t i = indices.scale; i != kNoRootIndex && sourceMask.m_ScaleValues[i])
        AccumulateVector(source.m_ScaleValues[i], destination.m_ScaleValues[i], destinationMask.m_ScaleValues[i],
                         weights.m_ScaleValues[i], weight, false);
}

// Finishes an accumulation in place. Elements no input wrote are skipped and receive no default
// here. The weights are not raised to 1, so a second call would add the default's share again.
// Integers are absent because their winner was taken whole.
void ValueArrayComplete(const ValueArray* defaults, const ValueArrayMask& destinationMask,
                        const ValueArrayWeight& weights, ValueArray& destination)
{
    // A null set of defaults is turned into a null element pointer before any indexing, and
    // CompleteVector then skips the fill.
    for (uint32_t i = 0; i < destination.m_PositionCount; ++i)
        if (destinationMask.m_PositionValues[i])
            CompleteVector(defaults ? &defaults->m_PositionValues[i] : nullptr, weights.m_PositionValues[i],
                           destination.m_PositionValues[i], false);
    for (uint32_t i = 0; i < destination.m_QuaternionCount; ++i)
        if (destinationMask.m_QuaternionValues[i])
            CompleteVector(defaults ? &defaults->m_QuaternionValues[i] : nullptr, weights.m_QuaternionValues[i],
                           destination.m_QuaternionValues[i], true);
    for (uint32_t i = 0; i < destination.m_ScaleCount; ++i)
        if (destinationMask.m_ScaleValues[i])
            CompleteVector(defaults ? &defaults->m_ScaleValues[i] : nullptr, weights.m_ScaleValues[i],
                           destination.m_ScaleValues[i], false);
    CompleteFloats(defaults, destinationMask, weights, destination);
}

// Belongs after ValueArrayAccumulateFloats, with the same mask and weights; with null defaults it
// changes nothing.
void ValueArrayCompleteFloats(const ValueArray* defaults, const ValueArrayMask& destinationMask,
                              const ValueArrayWeight& weights, ValueArray& destination)
{
    CompleteFloats(defaults, destinationMask, weights, destination);
}

// Finishes only the root elements, so it pairs with ValueArrayAccumulateRoot. Using it together
// with the full form on the same arrays would apply the default's share to the root twice.
void ValueArrayCompleteRoot(ValueArrayRootIndices indices, const ValueArray* defaults,
                            const ValueArrayMask& destinationMask, const ValueArrayWeight& weights,
                            ValueArray& destination)
{
    if (const uint32_t i = indices.position; i != kNoRootIndex && destinationMask.m_PositionValues[i])
        CompleteVector(defaults ? &defaults->m_PositionValues[i] : nullptr, weights.m_PositionValues[i],
                       destination.m_PositionValues[i], false);
    if (const uint32_t i = indices.rotation; i != kNoRootIndex && destinationMask.m_QuaternionValues[i])
        CompleteVector(defaults ? &defaults->m_QuaternionValues[i] : nullptr, weights.m_QuaternionValues[i],
                       destination.m_QuaternionValues[i], true);
    if (const uint32_t i = indices.scale; i != kNoRootIndex && destinationMask.m_ScaleValues[i])
        CompleteVector(defaults ? &defaults->m_ScaleValues[i] : nullptr, weights.m_ScaleValues[i],
                       destination.m_ScaleValues[i], false);
}

namespace
{
// One position, rotation or scale element laid over the destination.
template <class S>
void LayerElement(const OffsetPtr<S>* defaults, const S& source, bool additive, float w, S& destination, bool& flag,
                  uint32_t i, bool rotation)
{
    // Copied by value because BaseOf may return the destination, which is about to be overwritten.
    // The flag is raised last, since BaseOf depends on its old state.
    const S base = BaseOf(flag, destination, defaults, i);
    if (rotation)
        LayerRotation(source, base, additive, w, destination);
    else
        LayerVector(source, base, additive, w, destination);
    flag = true;
}
} // namespace

// Lays one source over what earlier layers left, so call order matters. From a default of 2,
// overriding with 6 at weight 0.5 gives 4, and then 10 at 0.5 gives 7. No completing step follows,
// as each call already blends against its base. Elements the source did not write keep both value
// and flag.
void ValueArrayBlendLayer(const ValueArray* defaults, const ValueArray& source, const ValueArrayMask& sourceMask,
                          bool additive, ValueArray& destination, ValueArrayMask& destinationMask, float weight)
{
    for (uint32_t i = 0; i < source.m_PositionCount; ++i)
        if (sourceMask.m_PositionValues[i])
            LayerElement(defaults ? &defaults->m_PositionValues : nullptr, source.m_PositionValues[i], additive, weight,
                         destination.m_PositionValues[i], destinationMask.m_PositionValues[i], i, false);
    for (uint32_t i = 0; i < source.m_QuaternionCount; ++i)
        if (sourceMask.m_QuaternionValues[i])
            LayerElement(defaults ? &defaults->m_QuaternionValues : nullptr, source.m_QuaternionValues[i], additive,
                         weight, destination.m_QuaternionValues[i], destinationMask.m_QuaternionValues[i], i, true);
    for (uint32_t i = 0; i < source.m_ScaleCount; ++i)
        if (sourceMask.m_ScaleValues[i])
            LayerElement(defaults ? &defaults->m_ScaleValues : nullptr, source.m_ScaleValues[i], additive, weight,
                         destination.m_ScaleValues[i], destinationMask.m_ScaleValues[i], i, false);
    LayerFloats(defaults, source, sourceMask, additive, destination, destinationMask, weight);
    for (uint32_t i = 0; i < source.m_IntCount; ++i)
        if (sourceMask.m_IntValues[i])
        {
            bool& flag = destinationMask.m_IntValues[i];
            const int32_t base =
                BaseOf(flag, destination.m_IntValues[i], defaults ? &defaults->m_IntValues : nullptr, i);
            // Integers switch instead of mixing: a weight of exactly 0.5 still keeps the base, and
            // the additive setting plays no part.
            const bool take = weight > 0.5f;
            destination.m_IntValues[i] = take ? source.m_IntValues[i] : base;
            flag = take;
        }
}

void ValueArrayBlendLayerFloats(const ValueArray* defaults, const ValueArray& source, const ValueArrayMask& sourceMask,
                                bool additive, ValueArray& destination, ValueArrayMask& destinationMask, float weight)
{
    LayerFloats(defaults, source, sourceMask, additive, destination, destinationMask, weight);
}

// The destination mask comes after the weight here, unlike in the other two layer forms. Floats
// and integers are not touched.
void ValueArrayBlendLayerRoot(ValueArrayRootIndices indices, const ValueArray* defaults, const ValueArray& source,
                              const ValueArrayMask& sourceMask, bool additive, ValueArray& destination, float weight,
                              ValueArrayMask& destinationMask)
{
    if (const uint32_t i = indices.position; i != kNoRootIndex && sourceMask.m_PositionValues[i])
        LayerElement(defaults ? &defaults->m_PositionValues : nullptr, source.m_PositionValues[i], additive, weight,
                     destination.m_PositionValues[i], destinationMask.m_PositionValues[i], i, false);
    if (const uint32_t i = indices.rotation; i != kNoRootIndex && sourceMask.m_QuaternionValues[i])
        LayerElement(defaults ? &defaults->m_QuaternionValues : nullptr, source.m_QuaternionValues[i], additive, weight,
                     destination.m_QuaternionValues[i], destinationMask.m_QuaternionValues[i], i, true);
    if (const uint32_t i = indices.scale; i != kNoRootIndex && sourceMask.m_ScaleValues[i])
        LayerElement(defaults ? &defaults->m_ScaleValues : nullptr, source.m_ScaleValues[i], additive, weight,
                     destination.m_ScaleValues[i], destinationMask.m_ScaleValues[i], i, false);
}

// Makes the values relative to a reference, in place, ready for additive layering. Scales are
// subtracted like positions, not divided, which fits the plain addition in LayerVector. Integers
// stay absolute.
void ValueArraySubtract(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values)
{
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            Store(values.m_PositionValues[i], Load(values.m_PositionValues[i]) - Load(reference.m_PositionValues[i]));
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
            Store(values.m_QuaternionValues[i],
                  SubtractRotation(Load(reference.m_QuaternionValues[i]), Load(values.m_QuaternionValues[i])));
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            Store(values.m_ScaleValues[i], Load(values.m_ScaleValues[i]) - Load(reference.m_ScaleValues[i]));
    SubtractFloats(reference, mask, values);
}

void ValueArraySubtractFloats(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values)
{
    SubtractFloats(reference, mask, values);
}

// No mask is taken: a valid index alone decides that the element is changed, so the root values
// must already be set.
void ValueArraySubtractRoot(ValueArrayRootIndices indices, const xform& reference, ValueArray& values)
{
    if (const uint32_t i = indices.position; i != kNoRootIndex)
        Store(values.m_PositionValues[i], Load(values.m_PositionValues[i]) - reference.t);
    if (const uint32_t i = indices.rotation; i != kNoRootIndex)
        Store(values.m_QuaternionValues[i], SubtractRotation(reference.q, Load(values.m_QuaternionValues[i])));
    if (const uint32_t i = indices.scale; i != kNoRootIndex)
        Store(values.m_ScaleValues[i], Load(values.m_ScaleValues[i]) - reference.s);
}

// Adds the weighted change from b to a onto the destination. One mask covers all three sets, so a
// marked element has to hold valid data in a, b and the destination. Integers are not changed.
void ValueArrayAddDifference(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                             ValueArray& destination, float weight)
{
    // A four-lane copy of the weight for the position and scale arithmetic; rotations and floats
    // take the plain scalar.
    const float4 w(weight);
    for (uint32_t i = 0; i < destination.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            Store(destination.m_PositionValues[i], Load(destination.m_PositionValues[i]) +
                                                       (Load(a.m_PositionValues[i]) - Load(b.m_PositionValues[i])) * w);
    for (uint32_t i = 0; i < destination.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
            Store(destination.m_QuaternionValues[i],
                  AddRotationDifference(Load(a.m_QuaternionValues[i]), Load(b.m_QuaternionValues[i]),
                                        Load(destination.m_QuaternionValues[i]), weight));
    for (uint32_t i = 0; i < destination.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            Store(destination.m_ScaleValues[i],
                  Load(destination.m_ScaleValues[i]) + (Load(a.m_ScaleValues[i]) - Load(b.m_ScaleValues[i])) * w);
    AddFloatDifferences(a, b, mask, destination, weight);
}

void ValueArrayAddDifferenceFloats(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                                   ValueArray& destination, float weight)
{
    AddFloatDifferences(a, b, mask, destination, weight);
}

// Takes the two root poses as whole transforms, so no mask is needed, and an index of kNoRootIndex
// simply drops that part of the difference.
void ValueArrayAddDifferenceRoot(ValueArrayRootIndices indices, const xform& a, const xform& b, ValueArray& destination,
                                 float weight)
{
    const float4 w(weight);
    if (const uint32_t i = indices.position; i != kNoRootIndex)
        Store(destination.m_PositionValues[i], Load(destination.m_PositionValues[i]) + (a.t - b.t) * w);
    if (const uint32_t i = indices.rotation; i != kNoRootIndex)
        Store(destination.m_QuaternionValues[i],
              AddRotationDifference(a.q, b.q, Load(destination.m_QuaternionValues[i]), weight));
    if (const uint32_t i = indices.scale; i != kNoRootIndex)
        Store(destination.m_ScaleValues[i], Load(destination.m_ScaleValues[i]) + (a.s - b.s) * w);
}

} // namespace motivra
