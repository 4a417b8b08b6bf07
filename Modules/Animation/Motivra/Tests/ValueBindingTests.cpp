// Clip samples into value arrays (Euler rows, quaternion normalisation, unbound defaults, integer
// tables) and value arrays into skeleton poses.
#include "Modules/Animation/Motivra/Controller/ValueBindings.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace motivra;
using namespace motivra::memory;

// Double-precision reference, kept apart from the library's own vector types so that the expected
// values do not come from the code under test.
struct Quat
{
    double x, y, z, w;
};

// Hamilton product with w last. Rotating a vector by a·b applies b first and then a.
Quat Mul(const Quat& a, const Quat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

TEST(ValueBindings, EachEulerRowIsItsComposedAxisRotations)
{
    // Three unequal angles of mixed sign, so that swapping two axes or losing a sign changes the
    // result.
    const float degrees[3] = {30.0f, -75.0f, 140.0f};
    const double pi = 3.14159265358979;
    auto axis = [&](int i)
    {
        // Half the angle in radians, hence 360 and not 180: 30 degrees gives about 0.2618.
        const double h = degrees[i] * pi / 360.0;
        Quat q{0, 0, 0, std::cos(h)};
        (i == 0 ? q.x : i == 1 ? q.y : q.z) = std::sin(h);
        return q;
    };
    const Quat X = axis(0), Y = axis(1), Z = axis(2);
    // Order 0 is Z·Y·X, 1 Y·Z·X, 2 X·Z·Y, 3 Z·X·Y, 4 Y·X·Z, 5 X·Y·Z.
    const Quat expected[6] = {Mul(Mul(Z, Y), X), Mul(Mul(Y, Z), X), Mul(Mul(X, Z), Y),
                              Mul(Mul(Z, X), Y), Mul(Mul(Y, X), Z), Mul(Mul(X, Y), Z)};
    // Row 0, Z·Y·X, turns about x first and about z last; the other rows read from right to left
    // in the same way.
    for (uint32_t order = 0; order < 6; ++order)
    {
        // The alignment suits a vector store of four floats.
        alignas(16) float q[4];
        EulerDegreesToQuaternion(degrees, order).Store(q);
        // Compares the components as they are, so the sign of the whole quaternion has to agree
        // too, although q and -q turn alike.
        EXPECT_NEAR(q[0], expected[order].x, 1e-4) << order;
        EXPECT_NEAR(q[1], expected[order].y, 1e-4) << order;
        EXPECT_NEAR(q[2], expected[order].z, 1e-4) << order;
        EXPECT_NEAR(q[3], expected[order].w, 1e-4) << order;
    }
}

// One value of each kind the copy writes: position, rotation, scale, float, int.
struct ValueBindingFixture : ::testing::Test
{
    // Must be declared before the pointers below, whose initialisers allocate from it.
    ChainedAllocator arena{kMemTempAlloc};
    // Runs while the fixture is still being built, so CreateLayout may use only the arena. The
    // arrays that follow are sized from this layout and must come after it.
    ValueArrayConstant* constant = CreateLayout();
    ValueArray* defaults = CreateValueArray(*constant, arena);
    ValueArray* values = CreateValueArray(*constant, arena);
    ValueArrayMask* written = CreateValueArrayMask(*constant, arena);
    // Curve index for each value, where -1 means no curve. The rotation order is not an index: 0
    // selects the first Euler row.
    int16_t position = -1, quaternion = -1, euler = -1, order = 0, scale = -1, floating = -1, integer = -1;
    int32_t table[3] = {10, 20, 30};
    ClipBindings bindings;

    // Puts each type in once, so every value sits at index 0 of its own array. IDs run from 1 to
    // 5.
    ValueArrayConstant* CreateLayout()
    {
        ValueArrayConstant* layout = new (arena.Allocate(sizeof(ValueArrayConstant), 8)) ValueArrayConstant();
        OffsetPtrArrayResize(layout->m_Count, layout->m_ValueArray, 5u, &arena);
        const uint32_t types[5] = {kPositionType, kQuaternionType, kScaleType, kFloatType, kInt32Type};
        for (uint32_t i = 0; i < 5; ++i)
            layout->m_ValueArray[i] = ValueConstant{i + 1, types[i], 0};
        return layout;
    }
    // Points the bindings at the fixture's members and copies one set of samples. As the bindings
    // hold pointers, a test can change an index afterwards and later calls see it, even those that
    // do not go through here.
    void Copy(const float* sampled, bool notBoundMark)
    {
        bindings.m_PositionIndex = &position;
        bindings.m_QuaternionIndex = &quaternion;
        bindings.m_EulerIndex = &euler;
        bindings.m_RotationOrder = &order;
        bindings.m_ScaleIndex = &scale;
        bindings.m_FloatIndex = &floating;
        bindings.m_IntIndex = &integer;
        bindings.m_IntegerCurveValues = table;
        // The size is in bytes, so the three entries give 12; an element count would cut the table
        // short.
        bindings.m_IntegerCurveValuesSize = sizeof(table);
        CopyClipValues(*defaults, sampled, bindings, 4, *values, *written, notBoundMark);
    }
};

TEST_F(ValueBindingFixture, UnboundValuesTakeDefaultsAndTheMark)
{
    defaults->m_FloatValues[0] = 7.0f;
    defaults->m_IntValues[0] = 9;
    // Differs from the default 7, so the check below shows that the unbound value was really
    // overwritten.
    values->m_FloatValues[0] = -1.0f;
    const float sampled[1] = {0.0f};
    // The mark decides only what the written flags become. The defaults are copied in both rounds.
    for (bool mark : {false, true})
    {
        Copy(sampled, mark);
        EXPECT_EQ(values->m_FloatValues[0], 7.0f);
        EXPECT_EQ(values->m_IntValues[0], 9);
        EXPECT_EQ(values->m_QuaternionValues[0].w, 1.0f);
        EXPECT_EQ(written->m_FloatValues[0], mark);
        EXPECT_EQ(written->m_PositionValues[0], mark);
        EXPECT_EQ(written->m_QuaternionValues[0], mark);
        EXPECT_EQ(written->m_IntValues[0], mark);
    }
}

TEST_F(ValueBindingFixture, BoundValuesFromTheSamples)
{
    // position 0-2, quaternion 3-6 (zero), scale 7-9, float 10, int 11
    float sampled[12] = {1, 2, 3, 0, 0, 0, 0, 4, 5, 6, 0.5f, 1.0f};
    // A binding names the first curve of its value and the rest follow on: position takes samples
    // 0 to 2, the rotation 3 to 6.
    position = 0;
    quaternion = 3;
    scale = 7;
    floating = 10;
    integer = 11;
    Copy(sampled, false);
    EXPECT_EQ(values->m_PositionValues[0].z, 3.0f);
    EXPECT_EQ(values->m_PositionValues[0].w, 0.0f);
    EXPECT_EQ(values->m_QuaternionValues[0].x, 0.0f);
    EXPECT_EQ(values->m_QuaternionValues[0].w, 1.0f); // a zero sample gives the identity
    EXPECT_EQ(values->m_ScaleValues[0].y, 5.0f);
    EXPECT_EQ(values->m_FloatValues[0], 0.5f);
    // A bound value counts as written even though the mark passed in is false.
    EXPECT_TRUE(written->m_ScaleValues[0]);

    // The length of (0, 0, 3, 4) is 5, so normalising gives 0.6 and 0.8.
    sampled[3] = 0.0f, sampled[4] = 0.0f, sampled[5] = 3.0f, sampled[6] = 4.0f;
    Copy(sampled, false);
    EXPECT_NEAR(values->m_QuaternionValues[0].z, 0.6f, 1e-6f);
    EXPECT_NEAR(values->m_QuaternionValues[0].w, 0.8f, 1e-6f);

    // Integer samples name table entries; outside the table (or negative) the default stays.
    defaults->m_IntValues[0] = -5;
    const struct
    {
        float sample;
        int32_t value;
    } integers[] = {{0.0f, 10}, {2.0f, 30}, {3.0f, -5}, {1e9f, -5}, {-1.0f, -5}};
    // With three entries, 2 is the last valid index and 3 the first one outside. The default -5
    // does not occur in the table, so a fallback cannot be mistaken for a lookup.
    for (const auto& test : integers)
    {
        sampled[11] = test.sample;
        Copy(sampled, false);
        EXPECT_EQ(values->m_IntValues[0], test.value) << test.sample;
        // Set even for an index outside the table: the curve is bound, and only the value falls
        // back.
        EXPECT_TRUE(written->m_IntValues[0]);
    }
}

TEST_F(ValueBindingFixture, SkeletonPoseFromValuesKeepsTheRootFromNodeOne)
{
    // The first field is the parent index, with -1 for the root. Parents come before their
    // children.
    SkeletonNode nodes[2] = {{-1, -1}, {0, -1}};
    Skeleton skeleton{};
    skeleton.m_NodeCount = 2;
    skeleton.m_Nodes.Set(nodes);
    xform defaultTransforms[2] = {xform::Identity(), xform::Identity()};
    xform transforms[2] = {xform::Identity(), xform::Identity()};
    // A marker on the root, which must survive the first call because that call starts at node 1.
    transforms[0].t = float4(9.0f, 9.0f, 9.0f, 0.0f);
    SkeletonPose defaultPose{2, {}}, pose{2, {}};
    defaultPose.m_Transforms.Set(defaultTransforms);
    pose.m_Transforms.Set(transforms);
    values->m_PositionValues[0] = Float3Storage{1.0f, 2.0f, 3.0f, 0.0f};
    // Position, rotation and scale value of each node, -1 for none. Both nodes share position 0,
    // which also decides the last check of this test.
    const TransformBinding bindings[2] = {{0, -1, -1}, {0, -1, -1}};
    ValuesToSkeletonPose(skeleton, defaultPose, *values, bindings, pose, nullptr, 1);
    EXPECT_EQ(transforms[0].t.x(), 9.0f);
    EXPECT_EQ(transforms[1].t.y(), 2.0f);
    // With no rotation bound, the node takes the default pose's identity.
    EXPECT_EQ(transforms[1].q.w(), 1.0f);
    // A node on the skip list stays; from node 0 the root is written.
    const int32_t skip[2] = {-1, 0};
    transforms[1].t = float4(5.0f, 5.0f, 5.0f, 0.0f);
    // The skip array has one element per node: -1 lets node 0 be written and 0 holds node 1 back
    // at 5.
    ValuesToSkeletonPose(skeleton, defaultPose, *values, bindings, pose, skip, 0);
    EXPECT_EQ(transforms[0].t.x(), 1.0f);
    EXPECT_EQ(transforms[1].t.x(), 5.0f);

    SkeletonPoseToValues(2, pose, bindings, *values);
    // Both nodes write to the same value, node 0 with 1 and then node 1 with 5. Nodes go in
    // ascending order, so the last one stays.
    EXPECT_EQ(values->m_PositionValues[0].x, 5.0f);
}

TEST_F(ValueBindingFixture, RootValuesCopyOnlyTheNamedTransform)
{
    const float sampled[10] = {1, 2, 3, 0, 0, 0, 2, 4, 5, 6};
    position = 0;
    quaternion = 3;
    scale = 7;
    // Needed before the root copies, since it also sets up the bindings. The lines after it plant
    // values that only a real write can change.
    Copy(sampled, false);
    values->m_PositionValues[0] = Float3Storage{9.0f, 9.0f, 9.0f, 0.0f};
    values->m_QuaternionValues[0] = Float4Storage{0.0f, 1.0f, 0.0f, 0.0f};
    written->m_QuaternionValues[0] = false;
    // Rotation skipped: it keeps what it held and stays unwritten.
    EXPECT_EQ(CopyClipRootValues(0, -1, 0, *defaults, sampled, bindings, *values, *written, false), 0);
    EXPECT_EQ(values->m_PositionValues[0].x, 1.0f);
    EXPECT_EQ(values->m_ScaleValues[0].z, 6.0f);
    EXPECT_EQ(values->m_QuaternionValues[0].y, 1.0f);
    EXPECT_FALSE(written->m_QuaternionValues[0]);
    // Names the rotation alone. The call returns -1 here and 0 above, where position and scale
    // were named.
    EXPECT_EQ(CopyClipRootValues(-1, 0, -1, *defaults, sampled, bindings, *values, *written, false), -1);
    // The sample (0, 0, 0, 2) comes out with length 1.
    EXPECT_EQ(values->m_QuaternionValues[0].w, 1.0f); // normalised
    EXPECT_TRUE(written->m_QuaternionValues[0]);
}

TEST_F(ValueBindingFixture, DeltaValuesFromTheClipsStartStopAndReference)
{
    // Curves: position 0-2, quaternion 3-6 (stored unnormalised), float 7; the scale is not animated.
    ValueDelta deltas[8];
    float reference[8];
    for (int i = 0; i < 8; ++i)
    {
        // The number tells where a value came from: starts are 0 to 7, stops 10 to 17 and
        // references 20 to 27. A 12 is therefore the stop of curve 2.
        deltas[i] = ValueDelta{float(i), float(10 + i)};
        reference[i] = float(20 + i);
    }
    ClipMuscleConstant clip;
    clip.m_ValueArrayDeltaCount = 8;
    clip.m_ValueArrayDelta.Set(deltas);
    position = 0;
    quaternion = 3;
    floating = 7;
    const float sampled[8] = {};
    // Called for the bindings it sets up; the samples themselves do not matter to the delta
    // copies.
    Copy(sampled, false);
    ValueArray* stop = CreateValueArray(*constant, arena);
    ValueArray* referenceValues = CreateValueArray(*constant, arena);
    // A marker for the scale, which has no curve and must still read 7 after the full copies.
    values->m_ScaleValues[0] = Float3Storage{7.0f, 7.0f, 7.0f, 0.0f};
    const struct
    {
        bool withReference;
        float referenceFirst;
    } clips[] = {{false, 0.0f}, {true, 20.0f}};
    for (const auto& c : clips)
    {
        // Without a reference pose, count and pointer are both cleared, and the reference values
        // come out as 0. With one, position x is 20 + 0.
        clip.m_ValueArrayReferencePoseCount = c.withReference ? 8 : 0;
        clip.m_ValueArrayReferencePose.Set(c.withReference ? reference : nullptr);
        CopyClipDeltaValues(clip, bindings, nullptr, *values, *stop, *referenceValues);
        EXPECT_EQ(values->m_PositionValues[0].y, 1.0f);
        EXPECT_EQ(stop->m_PositionValues[0].z, 12.0f);
        EXPECT_EQ(referenceValues->m_PositionValues[0].x, c.referenceFirst);
        // Deltas skip the normalising that sampled rotations get: the start stays (3, 4, 5, 6).
        EXPECT_EQ(values->m_QuaternionValues[0].w, 6.0f); // as stored
        EXPECT_EQ(stop->m_QuaternionValues[0].x, 13.0f);
        EXPECT_EQ(values->m_FloatValues[0], 7.0f);
        EXPECT_EQ(stop->m_FloatValues[0], 17.0f);
        EXPECT_EQ(values->m_ScaleValues[0].x, 7.0f); // not animated: not written
    }

    // A clear read-mask entry leaves the value; the float-only form touches nothing else.
    ValueArrayMask* mask = CreateValueArrayMask(*constant, arena);
    ValueArrayMaskFill(*mask, true);
    mask->m_FloatValues[0] = false;
    // Markers that no stop value equals, so an untouched slot can be told from a written one.
    stop->m_FloatValues[0] = -1.0f;
    stop->m_PositionValues[0].x = -1.0f;
    // Passes no mask, so the float is written as 17 while the position keeps its marker.
    CopyClipDeltaFloatValues(clip, bindings, nullptr, *values, *stop, *referenceValues);
    EXPECT_EQ(stop->m_FloatValues[0], 17.0f);
    EXPECT_EQ(stop->m_PositionValues[0].x, -1.0f);
    stop->m_FloatValues[0] = -1.0f;
    // Now the mask applies: the float flag is clear and -1 stays, while the position, whose flag
    // is set, becomes 10.
    CopyClipDeltaValues(clip, bindings, mask, *values, *stop, *referenceValues);
    EXPECT_EQ(stop->m_FloatValues[0], -1.0f);
    EXPECT_EQ(stop->m_PositionValues[0].x, 10.0f);

    // One transform: without a curve (or with its mask entry clear) zero, identity, unit scale.
    mask->m_PositionValues[0] = false;
    // The single-transform form treats a clear flag differently from the full one: it writes the
    // neutral value instead of leaving the old one. The position stop goes from 10 to 0, and the
    // scale marker 7 becomes 1.
    CopyClipRootDeltaValues(clip, bindings, mask, 0, 0, 0, *values, *stop, *referenceValues);
    EXPECT_EQ(stop->m_PositionValues[0].x, 0.0f);
    // Rotation y is curve 4, so its stop is 14 and its reference 24.
    EXPECT_EQ(stop->m_QuaternionValues[0].y, 14.0f);
    EXPECT_EQ(referenceValues->m_QuaternionValues[0].y, 24.0f);
    EXPECT_EQ(values->m_ScaleValues[0].x, 1.0f);
    // Takes effect without another Copy because the bindings point at this member. The rotation
    // now has no curve, and the identity must replace the 14 from the call before.
    quaternion = -1;
    CopyClipRootDeltaValues(clip, bindings, nullptr, 0, 0, -1, *values, *stop, *referenceValues);
    EXPECT_EQ(values->m_PositionValues[0].x, 0.0f);
    EXPECT_EQ(stop->m_QuaternionValues[0].y, 0.0f);
    EXPECT_EQ(stop->m_QuaternionValues[0].w, 1.0f);
}

TEST_F(ValueBindingFixture, ChainsRunFromTheTopmostAncestorToTheNode)
{
    // 0 root; 1 under 0; 2 under 1; 3 under 0.
    SkeletonNode nodes[4] = {{-1, -1}, {0, -1}, {1, -1}, {0, -1}};
    Skeleton skeleton{};
    skeleton.m_NodeCount = 4;
    skeleton.m_Nodes.Set(nodes);
    xform defaultTransforms[4], transforms[4];
    // Every lane of the translation holds the node's own index, so a written transform shows which
    // node it came from.
    for (int i = 0; i < 4; ++i)
        defaultTransforms[i] = xform{float4(float(i)), float4(0.0f, 0.0f, 0.0f, 1.0f), float4(1.0f)};
    SkeletonPose defaultPose{4, {}}, pose{4, {}};
    defaultPose.m_Transforms.Set(defaultTransforms);
    pose.m_Transforms.Set(transforms);
    // An empty-initialised binding has to mean no value at all. If it meant index 0, the nodes
    // would take the bound values instead of the default pose.
    const TransformBinding unbound[4] = {};
    // The stop node is excluded: from 2 with stop 0 only nodes 1 and 2 are written, and with stop
    // -1 the root is included. A node equal to its stop, or a node of -1, writes nothing.
    const struct
    {
        int32_t node, stop;
        bool written[4];
    } chains[] = {
        {2, -1, {true, true, true, false}},     {2, 0, {false, true, true, false}},
        {3, -1, {true, false, false, true}},    {2, 2, {false, false, false, false}},
        {-1, -1, {false, false, false, false}},
    };
    for (const auto& chain : chains)
    {
        // Resets every transform to 9, which is no node's index, so writes from the previous chain
        // cannot pass for new ones.
        for (xform& x : transforms)
            x = xform{float4(9.0f), float4(0.0f, 0.0f, 0.0f, 1.0f), float4(1.0f)};
        ValuesToSkeletonPoseChain(skeleton, defaultPose, *values, unbound, pose, chain.node, chain.stop);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(transforms[i].t.x(), chain.written[i] ? float(i) : 9.0f) << chain.node << chain.stop << i;
    }

    // Nodes 1 and 2 bind the same value: the node itself is written last.
    const TransformBinding shared[4] = {{-1, -1, -1}, {0, -1, -1}, {0, -1, -1}, {-1, -1, -1}};
    for (int i = 0; i < 4; ++i)
        transforms[i].t = float4(float(10 + i));
    // Node 1 stores 11 and then node 2 stores 12 over it. Walking from the node up to the root
    // would leave 11.
    SkeletonPoseChainToValues(skeleton, pose, shared, *values, 2, -1);
    EXPECT_EQ(values->m_PositionValues[0].x, 12.0f);
    // The chain ends at node 1, so node 2 has no say although it binds the same value.
    SkeletonPoseChainToValues(skeleton, pose, shared, *values, 1, -1);
    EXPECT_EQ(values->m_PositionValues[0].x, 11.0f);
}

} // namespace
