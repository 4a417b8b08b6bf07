// The pose algebra. Every operation walks the same parts: five transforms (root, then the goals'
// m_X), the 55 body muscles, each hand's 20 muscles and the eight translations, each with its bit.
// Goal weights, hints, look-at, grab transforms and the trailing hand floats are never touched.
#include "Modules/Animation/Motivra/Human/HumanPose.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"

#include <utility>

namespace motivra::human
{

using namespace math;

namespace
{

// Copies, masks, adds, scales, blends and mirrors human poses, mostly by handing VisitParts one
// small function for transforms, one for muscle values and one for translations. A weighted mix is
// a sequence: ZeroHumanPose, then AccumulateHumanPose for each source, then
// FinishHumanPoseAccumulation with the summed weight, and until that last call the rotations are
// not unit length. SubtractHumanPoses makes a difference relative to a base, which AddHumanPoses
// or AddHumanPoseLayerMasked puts back on top of a base.
const float4 kZero4(0.0f);
const float4 kOne4(1.0f);

// f(destination, source, bit) over every transform, every muscle value (as one float) and every
// translation (as one float4).
template <typename Pose, typename SourcePose, typename OnTransform, typename OnValue, typename OnTranslation>
void VisitParts(Pose& destination, SourcePose& source, OnTransform onTransform, OnValue onValue,
                OnTranslation onTranslation)
{
    // Destination and source may be the same pose, since each call sees the matching part of both
    // and nothing else.
    onTransform(destination.m_RootX, source.m_RootX, kMaskRootBit);
    for (int32_t g = 0; g < kGoalCount; ++g)
        onTransform(destination.m_GoalArray[g].m_X, source.m_GoalArray[g].m_X, kMaskFirstGoalBit + uint32_t(g));
    // Body muscle 54 ends at bit 55, just below the first goal bit, although the goals are visited
    // earlier.
    for (int32_t i = 0; i < kBodyMuscleCount; ++i)
        onValue(destination.m_DoFArray[i], source.m_DoFArray[i], kMaskFirstMuscleBit + uint32_t(i));
    // All values of a hand share one bit, so a mask takes or leaves the hand's muscles as a whole.
    for (int32_t i = 0; i < kHandMuscleCount; ++i)
        onValue(destination.m_LeftHandPose.m_DoFArray[i], source.m_LeftHandPose.m_DoFArray[i], kMaskLeftHandBit);
    for (int32_t i = 0; i < kHandMuscleCount; ++i)
        onValue(destination.m_RightHandPose.m_DoFArray[i], source.m_RightHandPose.m_DoFArray[i], kMaskRightHandBit);
    for (int32_t i = 0; i < kTranslationDoFCount; ++i)
        onTranslation(destination.m_TDoFArray[i], source.m_TDoFArray[i], kMaskFirstTranslationBit + uint32_t(i));
}

bool IsFullMask(const HumanPoseMask& mask)
{
    // 32 + 32 + 6 bits make the 70 parts. A mask with extra high bits fails this test and is
    // handled part by part, with the same result.
    return mask.word0 == 0xFFFFFFFFu && mask.word1 == 0xFFFFFFFFu && mask.word2 == 0x3Fu;
}

// (w·x, w·y, w·z, q.w), normalised: the rotation scaled by the weight.
float4 ScaleRotation(float4 q, float weight)
{
    // Weight 1 keeps the rotation and -1 inverts it. In between, the half angle's tangent is
    // scaled: 60 degrees at weight 0.5 becomes about 32 degrees.
    return Normalize4(q * float4(weight, weight, weight, 1.0f));
}

float4 MirrorTranslation(float4 t)
{
    return float4(-t.x(), t.y(), t.z(), 0.0f);
}

float4 MirrorRotation(float4 q)
{
    // Flips the signs of y and z. Reflection in x keeps a turn about x and reverses turns about y
    // and z: (0, 0.5, 0, 0.866), 60 degrees about y, becomes -60 degrees.
    return q ^ float4::FromBits(0u, 0x80000000u, 0x80000000u, 0u);
}

} // namespace

HumanPose::HumanPose()
{
    m_RootX = xform::Identity();
    m_LookAtPosition = kZero4;
    m_LookAtWeight = kZero4;
    for (HumanGoal& goal : m_GoalArray)
    {
        goal.m_X = xform::Identity();
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintT = kZero4;
        goal.m_HintWeightT = 0.0f;
    }
    for (HandPose* hand : {&m_LeftHandPose, &m_RightHandPose})
    {
        hand->m_GrabX = xform::Identity();
        for (float& value : hand->m_DoFArray)
            value = 0.0f;
        hand->m_Override = 0.0f;
        hand->m_CloseOpen = 0.0f;
        hand->m_InOut = 0.0f;
        hand->m_Grab = 0.0f;
    }
    for (float& value : m_DoFArray)
        value = 0.0f;
    for (float4& t : m_TDoFArray)
        t = kZero4;
}

HumanPoseMask FullHumanPoseMask()
{
    HumanPoseMask mask;
    mask.word0 = 0xFFFFFFFFu;
    mask.word1 = 0xFFFFFFFFu;
    mask.word2 = 0x3Fu;
    return mask;
}

bool MaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskFirstGoalBit + kLeftFootGoal);
}

bool MaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskFirstGoalBit + kRightFootGoal);
}

void ResetHumanPose(HumanPose& pose)
{
    // The pose is passed as its own source just to reuse the walk; the functions ignore the second
    // argument.
    VisitParts(
        pose, pose, [](xform& x, const xform&, uint32_t) { x = xform::Identity(); },
        [](float& v, float, uint32_t) { v = 0.0f; }, [](float4& t, float4, uint32_t) { t = kZero4; });
}

void ZeroHumanPose(HumanPose& pose)
{
    VisitParts(
        pose, pose,
        [](xform& x, const xform&, uint32_t)
        {
            x.t = kZero4;
            // Zero rather than identity, so that the sum holds nothing but the weighted sources.
            // It is no valid rotation until FinishHumanPoseAccumulation normalises it.
            x.q = kZero4;
            // Accumulation leaves scales alone, so the final value has to be set here.
            x.s = kOne4;
        },
        [](float& v, float, uint32_t) { v = 0.0f; }, [](float4& t, float4, uint32_t) { t = kZero4; });
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool skipTransforms)
{
    VisitParts(
        destination, source,
        [skipTransforms](xform& d, const xform& s, uint32_t)
        {
            // Skipping leaves the destination's root and goals as they are, for a caller that has
            // already placed them in another space.
            if (!skipTransforms)
                d = s;
        },
        [](float& d, float s, uint32_t) { d = s; }, [](float4& d, float4 s, uint32_t) { d = s; });
}

void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (IsFullMask(mask))
    {
        CopyHumanPose(destination, source, false);
        return;
    }
    // Parts outside the mask become neutral, unlike in BlendHumanPoseMasked, where the destination
    // keeps its own.
    VisitParts(
        destination, source,
        [&mask](xform& d, const xform& s, uint32_t bit) { d = mask.Test(bit) ? s : xform::Identity(); },
        [&mask](float& d, float s, uint32_t bit) { d = mask.Test(bit) ? s : 0.0f; },
        [&mask](float4& d, float4 s, uint32_t bit) { d = mask.Test(bit) ? s : kZero4; });
}

void ClearHumanPoseOutsideMask(HumanPose& pose, const HumanPoseMask& mask)
{
    VisitParts(
        pose, pose,
        [&mask](xform& d, const xform&, uint32_t bit)
        {
            if (!mask.Test(bit))
                d = xform::Identity();
        },
        [&mask](float& d, float, uint32_t bit)
        {
            if (!mask.Test(bit))
                d = 0.0f;
        },
        [&mask](float4& d, float4, uint32_t bit)
        {
            if (!mask.Test(bit))
                d = kZero4;
        });
}

void AddHumanPoses(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    // Part by part: each reads only the same part of a and b, so destination may be either.
    HumanPose sum = b;
    VisitParts(
        sum, a,
        [](xform& bx, const xform& ax, uint32_t)
        {
            xform r;
            // Ordinary transform composition with a as the outer one: b's translation is scaled
            // and rotated by a before a's is added.
            r.t = ax.t + QuatRotate(ax.q, bx.t * ax.s);
            r.q = QuatMul(ax.q, bx.q);
            r.s = ax.s * bx.s;
            bx = r;
        },
        [](float& bv, float av, uint32_t) { bv = av + bv; }, [](float4& bt, float4 at, uint32_t) { bt = at + bt; });
    // Copying part by part keeps the destination's own goal weights, hints and look-at; assigning
    // the whole record would bring in those of b.
    CopyHumanPose(destination, sum, false);
}

void SubtractHumanPoses(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    // Working on a copy lets the destination be a or b.
    HumanPose difference = a;
    VisitParts(
        difference, b,
        [](xform& ax, const xform& bx, uint32_t)
        {
            const float4 inverse = QuatConj(bx.q);
            // The offset is expressed in b's frame, so AddHumanPoses(b, difference) gives a's
            // translation and rotation back when b's scales are 1. Scales are not differenced but
            // set to 1.
            ax.t = QuatRotate(inverse, ax.t - bx.t);
            ax.q = QuatMul(inverse, ax.q);
            ax.s = kOne4;
        },
        [](float& av, float bv, uint32_t) { av = av - bv; }, [](float4& at, float4 bt, uint32_t) { at = at - bt; });
    CopyHumanPose(destination, difference, false);
}

void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float weight)
{
    const float4 w(weight);
    VisitParts(
        destination, source,
        [w, weight](xform& d, const xform& s, uint32_t)
        {
            d.t = w * s.t;
            // Each part is computed from the same part of the source alone, so scaling in place
            // works.
            d.q = ScaleRotation(s.q, weight);
            d.s = kOne4;
        },
        [weight](float& d, float s, uint32_t) { d = weight * s; }, [w](float4& d, float4 s, uint32_t) { d = w * s; });
}

void AccumulateHumanPose(HumanPose& accumulator, const HumanPose& source, float weight)
{
    const float4 w(weight);
    VisitParts(
        accumulator, source,
        [w](xform& d, const xform& s, uint32_t)
        {
            d.t = d.t + w * s.t;
            // A source on the far side of the running sum is negated, or equal rotations with
            // opposite signs would cancel: 0.5 × (0, 0, 0, 1) plus 0.5 × (0, 0, 0, -1) would be
            // zero. The first source meets a zero sum and keeps its sign.
            const float4 q = Dot4(s.q, d.q).x() < 0.0f ? Negate(s.q) : s.q;
            d.q = d.q + w * q;
        },
        [weight](float& d, float s, uint32_t) { d = d + weight * s; },
        [w](float4& d, float4 s, uint32_t) { d = d + w * s; });
}

void FinishHumanPoseAccumulation(HumanPose& accumulator, float totalWeight)
{
    // Weight short of 1 is made up with identity rotation: a total of 0.6 lends 0.4 to w, and a
    // total of 0 ends as the identity. Totals above 1 lend nothing.
    float missing = 1.0f - totalWeight;
    missing = missing < 0.0f ? 0.0f : (missing > 1.0f ? 1.0f : missing);
    const float4 lend(0.0f, 0.0f, 0.0f, missing);
    // Translations and muscle values are left as summed, so a total of 0.6 already means 60% of
    // the way from zero.
    VisitParts(
        accumulator, accumulator, [lend](xform& d, const xform&, uint32_t) { d.q = Normalize4(d.q + lend); },
        [](float&, float, uint32_t) {}, [](float4&, float4, uint32_t) {});
}

void BlendHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight)
{
    // Zero, negative and NaN weights leave the destination untouched.
    if (!(weight > 0.0f))
        return;
    // Weights of 1 or more copy the masked parts exactly, without overshoot or rounding from the
    // blend.
    if (weight >= 1.0f)
    {
        VisitParts(
            destination, source,
            [&mask](xform& d, const xform& s, uint32_t bit)
            {
                if (mask.Test(bit))
                    d = s;
            },
            [&mask](float& d, float s, uint32_t bit)
            {
                if (mask.Test(bit))
                    d = s;
            },
            [&mask](float4& d, float4 s, uint32_t bit)
            {
                if (mask.Test(bit))
                    d = s;
            });
        return;
    }
    const float4 w(weight);
    const float keep = 1.0f - weight;
    VisitParts(
        destination, source,
        [&mask, w](xform& d, const xform& s, uint32_t bit)
        {
            if (!mask.Test(bit))
                return;
            d.t = d.t + w * (s.t - d.t);
            d.s = d.s + w * (s.s - d.s);
            // Picks the sign of the source that lies nearer to the destination, so the blend takes
            // the shorter arc.
            const float4 q = Dot4(d.q, s.q).x() < 0.0f ? Negate(s.q) : s.q;
            d.q = Normalize4(d.q + w * (q - d.q));
        },
        [&mask, keep, weight](float& d, float s, uint32_t bit)
        {
            if (mask.Test(bit))
                d = keep * d + weight * s;
        },
        [&mask, keep, w](float4& d, float4 s, uint32_t bit)
        {
            if (mask.Test(bit))
                d = float4(keep) * d + w * s;
        });
}

void AddHumanPoseLayerMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight)
{
    if (!(weight > 0.0f))
        return;
    // There is no upper limit here: a weight above 1 exaggerates the layer.
    const float4 w(weight);
    VisitParts(
        destination, source,
        [&mask, w, weight](xform& d, const xform& s, uint32_t bit)
        {
            if (!mask.Test(bit))
                return;
            const float4 t = w * s.t;
            const float4 q = ScaleRotation(s.q, weight);
            // Uses the destination's rotation from before the layer, so it has to come ahead of
            // the next line. The destination's scale applies to the offset and is itself kept.
            d.t = d.t + QuatRotate(d.q, t * d.s);
            d.q = QuatMul(d.q, q);
        },
        [&mask, weight](float& d, float s, uint32_t bit)
        {
            if (mask.Test(bit))
                d = d + weight * s;
        },
        [&mask, w](float4& d, float4 s, uint32_t bit)
        {
            if (mask.Test(bit))
                d = d + w * s;
        });
}

void MirrorHumanPose(HumanPose& pose)
{
    // Spine to upper chest: front-back kept, left-right and twist negated; then neck, head, eyes, jaw.
    static const float kCentreSigns[21] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int32_t i = 0; i < 21; ++i)
        pose.m_DoFArray[i] *= kCentreSigns[i];
    // Limb values change sides without a sign change. These two loops cover 21 to 54, which with
    // the 21 centre values makes all 55.
    for (int32_t i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[37 + i], pose.m_DoFArray[46 + i]);
    for (int32_t i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[21 + i], pose.m_DoFArray[29 + i]);

    // Just the transforms change sides; goal weights and hints stay in their slots.
    std::swap(pose.m_GoalArray[kLeftFootGoal].m_X, pose.m_GoalArray[kRightFootGoal].m_X);
    std::swap(pose.m_GoalArray[kLeftHandGoal].m_X, pose.m_GoalArray[kRightHandGoal].m_X);
    // Half turns about y for the feet and z for the hands, applied in the goal's own frame after
    // the reflection. The reflection reverses them, so mirroring twice cancels them and gives the
    // first rotation back.
    const float4 footTurn(0.0f, 1.0f, 0.0f, 0.0f);
    const float4 handTurn(0.0f, 0.0f, 1.0f, 0.0f);
    for (int32_t g = 0; g < kGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t = MirrorTranslation(x.t);
        x.q = Normalize4(QuatMul(MirrorRotation(x.q), g < kLeftHandGoal ? footTurn : handTurn));
    }
    pose.m_RootX.t = MirrorTranslation(pose.m_RootX.t);
    pose.m_RootX.q = MirrorRotation(pose.m_RootX.q);

    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);

    for (float4& t : pose.m_TDoFArray)
        t = MirrorTranslation(t);
    // Entries 4 to 7 are left and right pairs; 0 to 3 are reflected in place.
    std::swap(pose.m_TDoFArray[4], pose.m_TDoFArray[5]);
    std::swap(pose.m_TDoFArray[6], pose.m_TDoFArray[7]);
}

} // namespace motivra::human
