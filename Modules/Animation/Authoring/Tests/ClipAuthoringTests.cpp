// Authored clips: their float curves and muscle clip sample the keys they were made from, their
// binding table names each curve, and they survive the stored form.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Motivra/Clip/ClipSampling.h"
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

namespace
{
// The world is a fixture member, so each test gets a new one, with the clip classes registered
// before the test body first calls NewObject.
class ClipAuthoringTest : public ::testing::Test
{
protected:
    GameObjectWorld m_World{
        {&kDidModifyMotionMessage, &kDidDeleteMotionMessage}, nullptr, &RegisterClipAuthoringClasses};
};

// Two curves that differ on purpose: a transform component with a path, and a root curve without
// one. The root keys span only 0.25 to 1, so the clip's range of 0 to 1.5 has to come from the
// first curve.
AuthoredClip WalkClip()
{
    AuthoredClip authored;
    authored.loop = true;
    AuthoredCurve alpha;
    alpha.path = "body/arm";
    alpha.attribute = "m_LocalPosition.x";
    alpha.type = Transform::GetClassTypeRecord();
    alpha.keys = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 2.0f, -1.0f, 3.0f}, {1.5f, -1.0f, 0.0f, 0.0f}};
    AuthoredCurve root;
    root.attribute = "RootT.y";
    root.type = GetAnimatorStandInType();
    root.keys = {{0.25f, 1.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 2.0f, 2.0f}};
    authored.curves = {alpha, root};
    return authored;
}

// The cubic Hermite segment between two keys, as a reference for the sampled values.
float Hermite(const AuthoredKey& a, const AuthoredKey& b, float time)
{
    // Slopes are per second while the polynomial runs over t from 0 to 1, so each slope is
    // multiplied by the segment's length. The two keys must have different times, because that
    // length is also a divisor.
    const float dt = b.time - a.time;
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * dt * a.outSlope + (-2 * t3 + 3 * t2) * b.value +
           (t3 - t2) * dt * b.inSlope;
}
} // namespace

TEST_F(ClipAuthoringTest, AuthoredClipsSampleTheirKeys)
{
    const AuthoredClip authored = WalkClip();
    AnimationClip* clip = NewObject<AnimationClip>();
    std::string error;
    // This has to be an ASSERT: the lines below dereference the muscle clip, which a failed
    // authoring need not have made.
    ASSERT_TRUE(AuthorAnimationClip(authored, *clip, &error)) << error;
    ASSERT_TRUE(clip->HasMuscleClip());
    const motivra::ClipMuscleConstant& muscle = *clip->GetMuscleClip();
    EXPECT_EQ(muscle.m_StartTime, 0.0f);
    EXPECT_EQ(muscle.m_StopTime, 1.5f);
    EXPECT_TRUE(clip->IsLooping());
    EXPECT_EQ(muscle.m_IndexArray[8], 1) << "RootT.y is generic slot 8";
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.5f));

    // The clip memory and the value buffer both come from this allocator and are given back to it
    // at the end of the sampling part.
    motivra::memory::MotivraAllocator allocator(kMemTempAlloc);
    const motivra::Clip& data = *muscle.m_Clip;
    motivra::ClipMemory* memory = motivra::CreateClipMemory(data, motivra::GetClipCurveCount(data), allocator);
    motivra::ClipOutput* output = motivra::CreateClipValueBuffer(data, allocator);
    // Output slot c is read for authored curve c, so the compiled clip must keep the authored
    // order. One clip memory serves all samples, and the time jumps back from 1.5 to 0.25 when the
    // second curve begins, so sampling must not depend on time moving forward.
    for (size_t c = 0; c < authored.curves.size(); ++c)
    {
        const std::vector<AuthoredKey>& keys = authored.curves[c].keys;
        for (size_t k = 0; k < keys.size(); ++k)
        {
            SCOPED_TRACE(testing::Message() << "curve " << c << " key " << k);
            motivra::EvaluateClip(data, keys[k].time, *memory, *output);
            EXPECT_NEAR(output->m_Values[c], keys[k].value, 1e-6f);
            EXPECT_NEAR(clip->m_FloatCurves[c].curve.Evaluate(keys[k].time), keys[k].value, 1e-6f);
            // The last key opens no segment, so there is no midpoint to sample after it.
            if (k + 1 < keys.size())
            {
                const float middle = 0.5f * (keys[k].time + keys[k + 1].time);
                motivra::EvaluateClip(data, middle, *memory, *output);
                // Halfway between keys the slopes count as well as the values, so this catches
                // lost or swapped slopes that the samples at the keys cannot show. The tolerance
                // is wider because both sides evaluate a cubic.
                EXPECT_NEAR(output->m_Values[c], Hermite(keys[k], keys[k + 1], middle), 1e-5f);
            }
        }
    }
    motivra::DestroyClipValueBuffer(output, allocator);
    motivra::DestroyClipMemory(memory, allocator);

    const dynamic_array<GenericBinding>& bindings = clip->m_ClipBindingConstant.genericBindings;
    ASSERT_EQ(bindings.size(), 2u);
    // The hash takes an explicit length, which must match the text without its terminator: 8
    // characters here and 17 for the attribute below.
    EXPECT_EQ(bindings[0].path, ComputeCRC32("body/arm", 8));
    EXPECT_EQ(bindings[0].attribute, ComputeCRC32("m_LocalPosition.x", 17));
    EXPECT_EQ(bindings[0].typeID, kClassIDTransform);
    EXPECT_EQ(bindings[0].customType, 0);
    // The root curve is bound by its slot number, the same 8 that indexes the muscle clip's array
    // above, and not by a hash of its name. Its custom type is nonzero, where the plain transform
    // binding has 0.
    EXPECT_EQ(bindings[1].attribute, 8u);
    EXPECT_EQ(bindings[1].customType, 8);
}

TEST_F(ClipAuthoringTest, AuthoredClipsReadBackAndBadKeysAreRefused)
{
    AnimationClip* clip = NewObject<AnimationClip>();
    // The error string is optional: null is passed here.
    ASSERT_TRUE(AuthorAnimationClip(WalkClip(), *clip, nullptr));
    ByteArray bytes = WriteObjectBytes(*clip);
    // Reading into a new object means that nothing found in the copy can be left over from the
    // original.
    AnimationClip* copy = NewObject<AnimationClip>();
    ReadObjectBytes(*copy, bytes);
    ASSERT_TRUE(copy->HasMuscleClip());
    EXPECT_EQ(copy->m_ClipBindingConstant.genericBindings.size(), 2u);
    EXPECT_EQ(copy->m_FloatCurves.size(), 2u);
    // Writing the copy again must give the same number of bytes; the contents themselves are not
    // compared.
    EXPECT_EQ(WriteObjectBytes(*copy).size(), bytes.size());

    // Key times must strictly increase, and a curve needs at least one key. Going from 1 to 0.5
    // and repeating 1 are both refused.
    const struct
    {
        const char* name;
        std::vector<AuthoredKey> keys;
    } cases[] = {
        {"no keys", {}},
        {"keys out of order", {{1.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}}},
        {"two keys at one time", {{1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AuthoredClip bad = WalkClip();
        // Only the second curve is spoiled, so the error has to name that one. The valid curve
        // before it must not be written to the clip before the refusal.
        bad.curves[1].keys = c.keys;
        std::string error;
        EXPECT_FALSE(AuthorAnimationClip(bad, *clip, &error));
        EXPECT_NE(error.find("RootT.y"), std::string::npos) << error;
        EXPECT_EQ(clip->m_FloatCurves.size(), 2u) << "the clip is left as it was";
    }
}

// A legacy clip animates transforms through whole vectors: one path's position components become
// one position curve keyed at every component's key time, Euler components one Euler curve; other
// float curves stay. Expected values are the keys and the Hermite segment between them.
TEST_F(ClipAuthoringTest, LegacyClipsGatherTransformComponentsIntoVectorCurves)
{
    AuthoredClip authored = WalkClip();
    authored.legacy = true;
    AuthoredCurve height;
    height.path = "body/arm";
    height.attribute = "m_LocalPosition.y";
    height.type = Transform::GetClassTypeRecord();
    // This curve has keys only at the ends, so the gathered curve needs a computed y at 0.5, where
    // only x has a key.
    height.keys = {{0.0f, 5.0f, 0.0f, 0.0f}, {1.5f, 6.0f, 0.0f, 0.0f}};
    AuthoredCurve turn;
    turn.path = "body";
    turn.attribute = "m_LocalEuler.z";
    turn.type = Transform::GetClassTypeRecord();
    // Equal slopes of 360 over one second make a straight line, a full turn whose end value must
    // stay 360 and not wrap to 0.
    turn.keys = {{0.0f, 0.0f, 360.0f, 360.0f}, {1.0f, 360.0f, 360.0f, 360.0f}};
    authored.curves.push_back(height);
    authored.curves.push_back(turn);
    AnimationClip* clip = NewObject<AnimationClip>();
    std::string error;
    ASSERT_TRUE(AuthorAnimationClip(authored, *clip, &error)) << error;

    ASSERT_EQ(clip->m_FloatCurves.size(), 1u) << "only the root curve stays a float curve";
    EXPECT_EQ(clip->m_FloatCurves[0].attribute, core::string("RootT.y"));
    ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
    const Vector3Curve& position = clip->m_PositionCurves[0];
    EXPECT_EQ(position.path, core::string("body/arm"));
    ASSERT_EQ(position.curve.GetKeyCount(), 3) << "the key times of x (0, 0.5, 1.5) and y (0, 1.5)";
    const AuthoredKey& y0 = height.keys[0];
    const AuthoredKey& y1 = height.keys[1];
    // Key 1 is the one at 0.5, since the merged times are 0, 0.5 and 1.5 with the shared ends
    // stored once.
    const Vector3f atHalf = position.curve.GetKey(1).value;
    EXPECT_EQ(atHalf.x, 2.0f);
    // With flat slopes and t = 1/3 the blend towards the second key is 3/9 - 2/27 = 7/27, so y is
    // about 5.26 here.
    EXPECT_NEAR(atHalf.y, Hermite(y0, y1, 0.5f), 1e-5f) << "y has no key at 0.5: its value there";
    EXPECT_EQ(atHalf.z, 0.0f) << "an absent component holds 0";
    ASSERT_EQ(clip->m_EulerCurves.size(), 1u);
    EXPECT_EQ(clip->m_EulerCurves[0].curve.GetKey(1).value.z, 360.0f);
    EXPECT_EQ(clip->m_EulerCurves[0].curve.GetKey(1).outSlope.z, 360.0f);
    EXPECT_TRUE(clip->m_ScaleCurves.empty());
}
