/*
 * Moves animation values between a clip's flat array of floats, the typed value arrays and
 * skeleton poses. Index tables connect them, and -1 says that a slot has no counterpart. From a
 * clip, a slot gets its sample or a default, plus a mark that tells whether it was bound; clip
 * deltas are spread through the same tables into start, stop and reference arrays. Between values
 * and poses, one binding per node names its position, rotation and scale slots. Rotation curves
 * may be quaternions or Euler degrees, and both end up as quaternions.
 */
#include "Modules/Animation/Motivra/Controller/ValueBindings.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <cmath>
#include <cstring>

namespace motivra
{

namespace
{

// The pointer to member chooses which of the mask's arrays is consulted, so one helper serves the
// different kinds of value. A null mask lets everything through.
bool Reads(const ValueArrayMask* mask, OffsetPtr<bool> ValueArrayMask::*array, uint32_t i)
{
    return mask == nullptr || (mask->*array)[i];
}

// Sine of a quarter turn offset t (in turns), as a polynomial.
float TurnSine(float t)
{
    // An odd polynomial in Horner form, good for t from -0.25 to 0.25, the range HalfAngleCosSin
    // folds its arguments into. At 0.25 it gives 1; further out it drifts away from the sine.
    const float t2 = t * t;
    return t * (6.283185f + t2 * (-41.34166f + t2 * (81.60182f + t2 * (-76.56862f + t2 * 39.657032f))));
}

// Halves the angle and expresses it in turns, drops whole turns and uses that the cosine of h is
// the sine of a quarter turn minus |h|. For 90 degrees h is 0.125, so both results are the sine of
// 0.125 turns, about 0.7071.
void HalfAngleCosSin(float degrees, float& c, float& s)
{
    const float h = degrees * 0.017453292f * 0.5f * 0.15915494f;
    c = TurnSine(0.25f - std::fabs(h - std::nearbyint(h)));
    // The sine is the cosine a quarter turn earlier, and the folding keeps its sign: -90 degrees
    // gives q = -0.375 and a folded argument of -0.125, hence about -0.7071.
    const float q = h - 0.25f;
    s = TurnSine(0.25f - std::fabs(q - std::nearbyint(q)));
}

float4 NormalizedQuaternion(const float* q)
{
    const float4 value(q[0], q[1], q[2], q[3]);
    const float lengthSquared = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // A length close to zero leaves no direction to keep, so the identity is returned. The
    // comparison is negated so that a NaN length ends here as well.
    if (!(lengthSquared > 1e-30f))
        return float4(0.0f, 0.0f, 0.0f, 1.0f);
    return value * Rsqrt(float4(lengthSquared));
}

template <class T> void StoreVector(T& slot, const float4& value)
{
    // All four components are stored, so for a position or scale the vector's w lands in the
    // fourth float of the slot.
    alignas(16) float components[4];
    value.Store(components);
    slot = T{components[0], components[1], components[2], components[3]};
}

// A position or scale: three sampled floats (fourth component 0) or the default.
void CopyTriple(uint32_t i, const OffsetPtr<Float3Storage>& defaults, const float* sampled, const int16_t* indices,
                const OffsetPtr<Float3Storage>& values, const OffsetPtr<bool>& written, bool notBoundMark)
{
    // The index names the first of three consecutive floats: 6 stands for samples 6, 7 and 8.
    const int16_t index = indices[i];
    if (index == -1)
        values[i] = defaults[i];
    else
        values[i] = Float3Storage{sampled[index], sampled[index + 1], sampled[index + 2], 0.0f};
    // The caller chooses what an unbound slot reports. With notBoundMark true, a slot filled from
    // the defaults counts as written too.
    written[i] = index == -1 ? notBoundMark : true;
}

void CopyTriples(uint32_t count, const OffsetPtr<Float3Storage>& defaults, const float* sampled, const int16_t* indices,
                 const OffsetPtr<Float3Storage>& values, const OffsetPtr<bool>& written, bool notBoundMark,
                 const ValueArrayMask* readMask, OffsetPtr<bool> ValueArrayMask::*readArray)
{
    // A slot the mask hides keeps both its value and its mark, whereas one that is read but
    // unbound receives the default.
    for (uint32_t i = 0; i < count; ++i)
        if (Reads(readMask, readArray, i))
            CopyTriple(i, defaults, sampled, indices, values, written, notBoundMark);
}

// A rotation: the normalised quaternion, else the converted Euler angles, else the default.
void CopyRotation(uint32_t i, const ValueArray& defaults, const float* sampled, const ClipBindings& bindings,
                  ValueArray& values, ValueArrayMask& written, bool notBoundMark)
{
    // A slot has an entry in both tables, and the quaternion wins when both are set. Sampled
    // quaternion components need not have unit length, so they are normalised before they are
    // stored.
    const int16_t quaternion = bindings.m_QuaternionIndex[i];
    const int16_t euler = bindings.m_EulerIndex[i];
    if (quaternion == -1 && euler == -1)
        values.m_QuaternionValues[i] = defaults.m_QuaternionValues[i];
    else if (quaternion != -1)
        StoreVector(values.m_QuaternionValues[i], NormalizedQuaternion(sampled + quaternion));
    else
        StoreVector(values.m_QuaternionValues[i],
                    EulerDegreesToQuaternion(sampled + euler, uint32_t(bindings.m_RotationOrder[i])));
    written.m_QuaternionValues[i] = quaternion == -1 && euler == -1 ? notBoundMark : true;
}

void CopyFloats(const ValueArray& defaults, const float* sampled, const ClipBindings& bindings, ValueArray& values,
                ValueArrayMask& written, bool notBoundMark, const ValueArrayMask* readMask)
{
    // The bound is the slot count of the destination, so the index table, the defaults and the
    // marks need at least as many entries.
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        if (!Reads(readMask, &ValueArrayMask::m_FloatValues, i))
            continue;
        const int16_t index = bindings.m_FloatIndex[i];
        values.m_FloatValues[i] = index == -1 ? defaults.m_FloatValues[i] : sampled[index];
        written.m_FloatValues[i] = index == -1 ? notBoundMark : true;
    }
}

// A clip's per-curve floats of one kind (delta start, delta stop or reference pose).
struct CurveFloats
{
    // Held by reference, so the clip has to outlive this view. The views made here are used up
    // within one call.
    const ClipMuscleConstant& clip;
    enum Kind
    {
        kStart,
        kStop,
        kReference
    } kind;

    // Lets a curve number act like an index into a flat float array, so the templates below need
    // not know whether they read start, stop or reference values.
    float operator[](int32_t curve) const
    {
        if (kind == kReference)
            return clip.m_ValueArrayReferencePose[curve];
        const ValueDelta& delta = clip.m_ValueArrayDelta[curve];
        return kind == kStart ? delta.m_Start : delta.m_Stop;
    }
};

template <class Floats> Float3Storage TripleAt(const Floats& floats, int32_t index)
{
    return Float3Storage{floats[index], floats[index + 1], floats[index + 2], 0.0f};
}

// A delta rotation: the quaternion floats as stored, or the Euler angles converted.
template <class Floats> float4 DeltaRotation(const Floats& floats, const ClipBindings& bindings, uint32_t i)
{
    // Requires that HasRotationCurve holds for the slot; with both tables at -1 the Euler branch
    // would index the floats at -1. The quaternion is not normalised here, unlike a sampled one.
    const int16_t quaternion = bindings.m_QuaternionIndex[i];
    if (quaternion != -1)
        return float4(floats[quaternion], floats[quaternion + 1], floats[quaternion + 2], floats[quaternion + 3]);
    const int16_t euler = bindings.m_EulerIndex[i];
    const float degrees[3] = {floats[euler], floats[euler + 1], floats[euler + 2]};
    return EulerDegreesToQuaternion(degrees, uint32_t(bindings.m_RotationOrder[i]));
}

bool HasRotationCurve(const ClipBindings& bindings, uint32_t i)
{
    return bindings.m_QuaternionIndex[i] != -1 || bindings.m_EulerIndex[i] != -1;
}

// Writes only slots that are both read and bound. The others keep what the array held and no marks
// are made, so a caller that needs defined values in them has to fill the array beforehand.
template <class Floats>
void WriteDeltaValues(const Floats& floats, const ClipBindings& bindings, const ValueArrayMask* readMask,
                      ValueArray& out, bool floatsOnly)
{
    if (!floatsOnly)
    {
        for (uint32_t i = 0; i < out.m_PositionCount; ++i)
            if (Reads(readMask, &ValueArrayMask::m_PositionValues, i) && bindings.m_PositionIndex[i] != -1)
                out.m_PositionValues[i] = TripleAt(floats, bindings.m_PositionIndex[i]);
        for (uint32_t i = 0; i < out.m_QuaternionCount; ++i)
            if (Reads(readMask, &ValueArrayMask::m_QuaternionValues, i) && HasRotationCurve(bindings, i))
                StoreVector(out.m_QuaternionValues[i], DeltaRotation(floats, bindings, i));
        for (uint32_t i = 0; i < out.m_ScaleCount; ++i)
            if (Reads(readMask, &ValueArrayMask::m_ScaleValues, i) && bindings.m_ScaleIndex[i] != -1)
                out.m_ScaleValues[i] = TripleAt(floats, bindings.m_ScaleIndex[i]);
    }
    // Runs in both modes; floatsOnly leaves out just the three transform kinds above.
    for (uint32_t i = 0; i < out.m_FloatCount; ++i)
        if (Reads(readMask, &ValueArrayMask::m_FloatValues, i) && bindings.m_FloatIndex[i] != -1)
            out.m_FloatValues[i] = floats[bindings.m_FloatIndex[i]];
}

void CopyDeltas(const ClipMuscleConstant& clip, const ClipBindings& bindings, const ValueArrayMask* readMask,
                ValueArray& start, ValueArray& stop, ValueArray& reference, bool floatsOnly)
{
    const CurveFloats startFloats{clip, CurveFloats::kStart};
    WriteDeltaValues(startFloats, bindings, readMask, start, floatsOnly);
    WriteDeltaValues(CurveFloats{clip, CurveFloats::kStop}, bindings, readMask, stop, floatsOnly);
    // Without a stored reference pose the start values take its place, so the reference array is
    // filled for the same slots as the start array.
    const bool hasReference = clip.m_ValueArrayReferencePoseCount != 0;
    WriteDeltaValues(hasReference ? CurveFloats{clip, CurveFloats::kReference} : startFloats, bindings, readMask,
                     reference, floatsOnly);
}

// One transform of the delta values: zero translation, identity rotation and scale without a curve.
template <class Floats>
void WriteRootDelta(const Floats& floats, const ClipBindings& bindings, const ValueArrayMask* readMask,
                    int32_t position, int32_t rotation, int32_t scale, ValueArray& out)
{
    // Unlike WriteDeltaValues, a masked or unbound slot is written as well, with a neutral value,
    // so the chosen slot is defined whatever the array held before. An index of -1 leaves that
    // part out altogether.
    if (position != -1)
        out.m_PositionValues[position] =
            Reads(readMask, &ValueArrayMask::m_PositionValues, position) && bindings.m_PositionIndex[position] != -1
                ? TripleAt(floats, bindings.m_PositionIndex[position])
                : Float3Storage{0.0f, 0.0f, 0.0f, 0.0f};
    if (rotation != -1)
        StoreVector(out.m_QuaternionValues[rotation], Reads(readMask, &ValueArrayMask::m_QuaternionValues, rotation) &&
                                                              HasRotationCurve(bindings, uint32_t(rotation))
                                                          ? DeltaRotation(floats, bindings, uint32_t(rotation))
                                                          : float4(0.0f, 0.0f, 0.0f, 1.0f));
    // Neutral for a scale is one on each axis, because scales multiply where translations add.
    if (scale != -1)
        out.m_ScaleValues[scale] =
            Reads(readMask, &ValueArrayMask::m_ScaleValues, scale) && bindings.m_ScaleIndex[scale] != -1
                ? TripleAt(floats, bindings.m_ScaleIndex[scale])
                : Float3Storage{1.0f, 1.0f, 1.0f, 0.0f};
}

// The three parts are decided separately, so a node can take its rotation from the values and its
// position from the default pose. Each load starts at x and covers four floats, which is why the
// slots carry a fourth one.
void NodeFromValues(uint32_t node, const SkeletonPose& defaultPose, const ValueArray& values,
                    const TransformBinding* bindings, SkeletonPose& pose)
{
    const TransformBinding& binding = bindings[node];
    const xform& fallback = defaultPose.m_Transforms[node];
    xform& out = pose.m_Transforms[node];
    out.t =
        binding.m_PositionIndex == -1 ? fallback.t : float4::Load(&values.m_PositionValues[binding.m_PositionIndex].x);
    out.q = binding.m_RotationIndex == -1 ? fallback.q
                                          : float4::Load(&values.m_QuaternionValues[binding.m_RotationIndex].x);
    out.s = binding.m_ScaleIndex == -1 ? fallback.s : float4::Load(&values.m_ScaleValues[binding.m_ScaleIndex].x);
}

// The way back has no fallback: an unbound part of the pose is dropped and no slot changes. When
// two nodes share a slot, the one visited later wins.
void NodeToValues(uint32_t node, const SkeletonPose& pose, const TransformBinding* bindings, ValueArray& values)
{
    const TransformBinding& binding = bindings[node];
    const xform& in = pose.m_Transforms[node];
    if (binding.m_PositionIndex != -1)
        StoreVector(values.m_PositionValues[binding.m_PositionIndex], in.t);
    if (binding.m_RotationIndex != -1)
        StoreVector(values.m_QuaternionValues[binding.m_RotationIndex], in.q);
    if (binding.m_ScaleIndex != -1)
        StoreVector(values.m_ScaleValues[binding.m_ScaleIndex], in.s);
}

// Visits `node`'s ancestors from the topmost down, then the node; the walk stops below `stopNode`
// (not visited) and at a parent of -1. A chain longer than the skeleton (a parent loop) is cut.
template <class Visit>
void WalkChainFromTop(const Skeleton& skeleton, int32_t node, int32_t stopNode, const Visit& visit, uint32_t depth = 0)
{
    // The unsigned comparison also turns away negative indices other than -1. With a stopNode of
    // -1 the walk goes on up to the root.
    if (node == -1 || node == stopNode || uint32_t(node) >= skeleton.m_NodeCount || depth >= skeleton.m_NodeCount)
        return;
    // Recursing before the visit gives the parents-first order: for a chain 0, 2, 5 with stopNode
    // 0, starting at 5 visits 2 and then 5.
    WalkChainFromTop(skeleton, skeleton.m_Nodes[node].m_ParentIndex, stopNode, visit, depth + 1);
    visit(uint32_t(node));
}

} // namespace

// The rotation orders share the same products of half-angle terms and differ only in signs, so a
// row is just two sign vectors. The table is static, so the returned reference stays valid after
// the call.
const EulerRotationOrderRow& GetEulerRotationOrderRow(uint32_t order)
{
    static const EulerRotationOrderRow rows[6] = {
        {float4(1, 1, 1, 1), float4(-1, 1, -1, 1)}, {float4(1, 1, 1, 1), float4(1, 1, -1, -1)},
        {float4(1, -1, 1, 1), float4(-1, 1, 1, 1)}, {float4(1, 1, 1, 1), float4(-1, 1, 1, -1)},
        {float4(1, -1, 1, 1), float4(1, 1, -1, 1)}, {float4(1, -1, 1, 1), float4(1, 1, 1, -1)},
    };
    // An order above 5 takes row 0, so a stray stored number cannot index past the table.
    return rows[order < 6 ? order : 0];
}

// Expects the angles as x, y, z whatever the order; the order only selects signs. With x at 90
// degrees and the others at 0, u is (0.7071, 0, 0, 0.7071) and v is zero, which gives the quarter
// turn about x.
float4 EulerDegreesToQuaternion(const float* degrees, uint32_t order)
{
    float cx, sx, cy, sy, cz, sz;
    HalfAngleCosSin(degrees[0], cx, sx);
    HalfAngleCosSin(degrees[1], cy, sy);
    HalfAngleCosSin(degrees[2], cz, sz);
    const EulerRotationOrderRow& row = GetEulerRotationOrderRow(order);
    // The products are grouped by the half angle of y: each term of u contains its cosine and each
    // term of v its sine.
    const float4 u(sx * cy * cz, sx * cy * sz, cx * cy * sz, cx * cy * cz);
    const float4 v(cx * sy * sz, cx * sy * cz, sx * sy * cz, sx * sy * sz);
    return row.a * u + row.b * v;
}

void CopyClipValues(const ValueArray& defaults, const float* sampled, const ClipBindings& bindings,
                    uint32_t integerStride, ValueArray& values, ValueArrayMask& written, bool notBoundMark,
                    const ValueArrayMask* readMask)
{
    CopyTriples(values.m_PositionCount, defaults.m_PositionValues, sampled, bindings.m_PositionIndex,
                values.m_PositionValues, written.m_PositionValues, notBoundMark, readMask,
                &ValueArrayMask::m_PositionValues);
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (Reads(readMask, &ValueArrayMask::m_QuaternionValues, i))
            CopyRotation(i, defaults, sampled, bindings, values, written, notBoundMark);
    CopyTriples(values.m_ScaleCount, defaults.m_ScaleValues, sampled, bindings.m_ScaleIndex, values.m_ScaleValues,
                written.m_ScaleValues, notBoundMark, readMask, &ValueArrayMask::m_ScaleValues);
    for (uint32_t i = 0; i < values.m_IntCount; ++i)
    {
        const int16_t index = bindings.m_IntIndex[i];
        bool bound = index != -1;
        int32_t value = defaults.m_IntValues[i];
        if (bound)
        {
            // The sample names a table entry; one outside the table (or no number) keeps the default.
            const float sample = sampled[index];
            // The offset is in bytes: sample 3 with a stride of 4 reads bytes 12 to 15, and a
            // fraction is cut off. The range is tested before the cast because converting NaN or a
            // number out of range to an integer is undefined; NaN fails the first comparison.
            const uint64_t offset =
                sample >= 0.0f && sample < 4294967296.0f ? uint64_t(sample) * integerStride : UINT64_MAX;
            // The marker for no entry has to be excluded before the size test, since adding four
            // to it wraps round to 3. The copy through memcpy asks for no alignment of the entry.
            if (bindings.m_IntegerCurveValues != nullptr && offset != UINT64_MAX &&
                offset + sizeof(int32_t) <= bindings.m_IntegerCurveValuesSize)
                std::memcpy(&value, reinterpret_cast<const uint8_t*>(bindings.m_IntegerCurveValues) + offset,
                            sizeof(int32_t));
        }
        values.m_IntValues[i] = value;
        // A bound slot counts as written even when its sample led to no table entry and the
        // default stayed.
        written.m_IntValues[i] = bound ? true : notBoundMark;
    }
    CopyFloats(defaults, sampled, bindings, values, written, notBoundMark, readMask);
}

// Leaves transforms and integers alone, along with their marks, so it can refresh the floats of
// arrays that are already filled.
void CopyClipFloatValues(const ValueArray& defaults, const float* sampled, const ClipBindings& bindings,
                         ValueArray& values, ValueArrayMask& written, bool notBoundMark, const ValueArrayMask* readMask)
{
    CopyFloats(defaults, sampled, bindings, values, written, notBoundMark, readMask);
}

// Handles one transform given by its slot numbers and consults no read mask, so each slot that is
// present gets a sample or its default. The position slot is handed back unchanged, so -1 says
// there was none.
int32_t CopyClipRootValues(int32_t positionIndex, int32_t rotationIndex, int32_t scaleIndex, const ValueArray& defaults,
                           const float* sampled, const ClipBindings& bindings, ValueArray& values,
                           ValueArrayMask& written, bool notBoundMark)
{
    if (positionIndex != -1)
        CopyTriple(uint32_t(positionIndex), defaults.m_PositionValues, sampled, bindings.m_PositionIndex,
                   values.m_PositionValues, written.m_PositionValues, notBoundMark);
    if (rotationIndex != -1)
        CopyRotation(uint32_t(rotationIndex), defaults, sampled, bindings, values, written, notBoundMark);
    if (scaleIndex != -1)
        CopyTriple(uint32_t(scaleIndex), defaults.m_ScaleValues, sampled, bindings.m_ScaleIndex, values.m_ScaleValues,
                   written.m_ScaleValues, notBoundMark);
    return positionIndex;
}

void CopyClipDeltaValues(const ClipMuscleConstant& clip, const ClipBindings& bindings, const ValueArrayMask* readMask,
                         ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    CopyDeltas(clip, bindings, readMask, start, stop, reference, false);
}

// Shares the reference fallback of the full copy but does not touch the transforms in any of the
// three arrays.
void CopyClipDeltaFloatValues(const ClipMuscleConstant& clip, const ClipBindings& bindings,
                              const ValueArrayMask* readMask, ValueArray& start, ValueArray& stop,
                              ValueArray& reference)
{
    CopyDeltas(clip, bindings, readMask, start, stop, reference, true);
}

// Makes the same three passes as CopyDeltas, including the fallback to the start values, for the
// slots of one transform. Slots without a readable curve get neutral values here, so these need no
// filling beforehand.
void CopyClipRootDeltaValues(const ClipMuscleConstant& clip, const ClipBindings& bindings,
                             const ValueArrayMask* readMask, int32_t positionIndex, int32_t rotationIndex,
                             int32_t scaleIndex, ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    const CurveFloats startFloats{clip, CurveFloats::kStart};
    WriteRootDelta(startFloats, bindings, readMask, positionIndex, rotationIndex, scaleIndex, start);
    WriteRootDelta(CurveFloats{clip, CurveFloats::kStop}, bindings, readMask, positionIndex, rotationIndex, scaleIndex,
                   stop);
    const bool hasReference = clip.m_ValueArrayReferencePoseCount != 0;
    WriteRootDelta(hasReference ? CurveFloats{clip, CurveFloats::kReference} : startFloats, bindings, readMask,
                   positionIndex, rotationIndex, scaleIndex, reference);
}

// The skip array has one entry per node, and only -1 lets the node be written; any other number
// keeps what the pose holds. A firstNode of 1 keeps node 0 in the same way.
void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                          const TransformBinding* bindings, SkeletonPose& pose, const int32_t* skip, uint32_t firstNode)
{
    for (uint32_t node = firstNode; node < skeleton.m_NodeCount; ++node)
        if (skip == nullptr || skip[node] == -1)
            NodeFromValues(node, defaultPose, values, bindings, pose);
}

// Takes a bare count instead of a skeleton, so the caller has to ensure that the pose and the
// bindings both have that many nodes.
void SkeletonPoseToValues(uint32_t nodeCount, const SkeletonPose& pose, const TransformBinding* bindings,
                          ValueArray& values)
{
    for (uint32_t node = 0; node < nodeCount; ++node)
        NodeToValues(node, pose, bindings, values);
}

// Writes `node` and its ancestors below `stopNode`, which keeps its pose like the nodes outside
// the chain. Nothing is written when `node` is -1 or equals `stopNode`.
void ValuesToSkeletonPoseChain(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                               const TransformBinding* bindings, SkeletonPose& pose, int32_t node, int32_t stopNode)
{
    WalkChainFromTop(skeleton, node, stopNode,
                     [&](uint32_t n) { NodeFromValues(n, defaultPose, values, bindings, pose); });
}

// Covers the same nodes as ValuesToSkeletonPoseChain for equal arguments, so a chain can be taken
// out into a pose, changed and put back. Slots bound to nodes outside the chain alone stay as they
// are.
void SkeletonPoseChainToValues(const Skeleton& skeleton, const SkeletonPose& pose, const TransformBinding* bindings,
                               ValueArray& values, int32_t node, int32_t stopNode)
{
    WalkChainFromTop(skeleton, node, stopNode, [&](uint32_t n) { NodeToValues(n, pose, bindings, values); });
}

} // namespace motivra
