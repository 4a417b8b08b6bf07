// The shape module: its defaults, checks and property table, placement on the primitive shapes,
// its running phases, the fast functions it places with, and its bounds. Expected values are the
// worked cases of the module's description unless a case says otherwise.
#include <cmath>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/Modules/ShapeMath.h"
#include "Modules/ParticleSystem/ParticleEmission.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"

namespace
{
const float kPi = 3.14159265f;

// A system whose new particles start at the origin with speed 1 and are left where the shape puts
// them (no time passes after their birth).
ParticleSystem* NewShapeSystem(int32_t kind)
{
    // The order of the set-up matters: the seed has to be in the settings before ReseedRandom
    // reads them, otherwise the shape's generator would start from another seed. Tests that change
    // more of the shape do so after this call and before EmitNow.
    ParticleSystem* system = ParticleTestWorld::NewSystemOnGameObject(true);
    // With speed 1 the start velocity equals the unit direction the shape gave, so tests can
    // compare velocities with directions without dividing by a speed.
    system->GetModules().initial.startSpeed.SetScalar(1.0f);
    system->GetModules().shape.type = kind;
    system->GetSettings().randomSeed = 1234;
    system->GetModules().shape.ReseedRandom(system->GetSettings());
    // A clear emission state goes together with the zero times in EmitNow. At speed 1, any time
    // passed since birth would carry a particle off the place the shape gave it, and the exact
    // position checks would fail.
    system->GetState().emission.interval = 0.0f;
    system->GetState().emission.accumulator = 0.0f;
    return system;
}

// Emits count particles in one call, through update data built from the system as it is at that
// moment. Shape settings and phases must therefore be in place beforehand. The count is also the
// batch size that BatchSpread divides the arc by.
void EmitNow(ParticleSystem& system, uint32_t count)
{
    ParticleSystemUpdateData* data = ParticleSystemUpdateData::Create(system);
    Emit(*data, system.GetParticleBuffer(), 0, count, 0.0f, 0.0f, 0.0f);
    // Releases what Create made; the particles stay in the system's own buffer, where the tests
    // read them.
    ParticleSystemUpdateData::Destroy(data);
}

Vector3f PositionOf(const ParticleBuffer& buffer, size_t i)
{
    return Vector3f(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
}

Vector3f VelocityOf(const ParticleBuffer& buffer, size_t i)
{
    return Vector3f(buffer.velocity.x[i], buffer.velocity.y[i], buffer.velocity.z[i]);
}

// Gives the angle of a point in the xy plane, counted from +x towards +y; z is ignored. The result
// runs from about 0 to 360 so that it can be compared with arc angles.
float AngleDegrees(const Vector3f& p)
{
    float degrees = std::atan2(p.y, p.x) * 180.0f / kPi;
    // atan2 answers between -180 and 180, so (0, -1) comes out as -90 and is turned into 270. The
    // small margin keeps a rounding error below zero, such as -0.001, next to 0 instead of moving
    // it to 359.999, which would fail a comparison with 0.
    return degrees < -0.01f ? degrees + 360.0f : degrees;
}
} // namespace

// Other cases lean on these defaults without setting them: the cone's bounds start from radius 1,
// the looping line runs from -1 to 1, and the donut's bounds add its 0.2. Changing a default moves
// those expectations as well.
TEST_F(ParticleSystemTest, ANewShapeModuleIsAnEnabledCone)
{
    ParticleSystem* system = NewSystem();
    const ShapeModule& shape = system->GetModules().shape;
    EXPECT_TRUE(shape.enabled);
    EXPECT_EQ(shape.type, kShapeCone);
    EXPECT_EQ(shape.angle, 25.0f);
    EXPECT_EQ(shape.radius.value, 1.0f);
    EXPECT_EQ(shape.arc.value, 360.0f);
    EXPECT_EQ(shape.length, 5.0f);
    EXPECT_EQ(shape.radiusThickness, 1.0f);
    EXPECT_EQ(shape.donutRadius, 0.2f);
    EXPECT_EQ(shape.m_Scale, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(shape.m_UseMeshColors);
    EXPECT_EQ(shape.radius.speed.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(shape.arc.speed.scalar, 1.0f);
    EXPECT_EQ(shape.m_MeshBounds.GetExtent(), Vector3f(0.0f, 0.0f, 0.0f));
    Destroy(system);
}

// Puts out-of-range values straight into the fields, writes the system to bytes and reads them
// into a second one. The expected values show the limits: some fields have a range with two ends,
// others just a lower end.
TEST_F(ParticleSystemTest, ShapeSettingsAreCheckedAfterARead)
{
    ParticleSystem* written = NewSystem();
    ShapeModule& out = written->GetModules().shape;
    // Radius and donut radius have a floor of 0.01 instead of 0, so the 0 here and the -3 below
    // both read back as 0.01.
    out.radius.value = 0.0f;
    out.angle = 120.0f;
    out.arc.value = -10.0f;
    out.length = -1.0f;
    // The scale is limited per axis and just from below: -1 becomes 0 while 2 stays. Box thickness
    // is held between 0 and 1 on each axis, so its 3 becomes 1.
    out.m_Scale = Vector3f(-1.0f, 2.0f, 0.0f);
    // A kind past the end of the range is brought to the donut; it does not fall back to the
    // default cone.
    out.type = 25;
    out.donutRadius = -3.0f;
    out.randomDirectionAmount = 2.0f;
    out.randomPositionAmount = -1.0f;
    out.boxThickness = Vector3f(-1.0f, 0.5f, 3.0f);
    out.placementMode = 7;
    ByteArray bytes = WriteObjectBytes(*written);
    ParticleSystem* read = NewSystem();
    ReadObjectBytes(*read, bytes);
    const ShapeModule& in = read->GetModules().shape;
    EXPECT_EQ(in.radius.value, 0.01f);
    EXPECT_EQ(in.angle, 90.0f);
    EXPECT_EQ(in.arc.value, 0.0f);
    EXPECT_EQ(in.length, 0.0f);
    EXPECT_EQ(in.m_Scale, Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(in.type, kShapeDonut);
    EXPECT_EQ(in.donutRadius, 0.01f);
    EXPECT_EQ(in.randomDirectionAmount, 1.0f);
    EXPECT_EQ(in.randomPositionAmount, 0.0f);
    EXPECT_EQ(in.boxThickness, Vector3f(0.0f, 0.5f, 1.0f));
    EXPECT_EQ(in.placementMode, 2);
    // Not-a-number stays in a ranged field and becomes 0 in a positive-or-zero one.
    out.angle = std::nanf("");
    out.length = std::nanf("");
    // The first read left the angle at 90, so finding not-a-number there afterwards shows that the
    // second read replaced the value and that the range check let it through.
    bytes = WriteObjectBytes(*written);
    ReadObjectBytes(*read, bytes);
    EXPECT_TRUE(std::isnan(read->GetModules().shape.angle));
    EXPECT_EQ(read->GetModules().shape.length, 0.0f);
    Destroy(written);
    Destroy(read);
}

// Addresses the module's fields by their position in the enumerated table. The numbers used below
// are those positions, so adding or moving an entry shifts the ones after it and this test has to
// follow.
TEST_F(ParticleSystemTest, TheShapePropertyTable)
{
    ParticleSystem* system = NewSystem();
    ShapeModulePropertyBindings table;
    dynamic_array<ParticlePropertyEntry> entries(kMemTempAlloc);
    table.EnumerateProperties(entries);
    // With 32 entries the valid indices are 0 to 31, which makes 32 the first one outside the
    // table.
    ASSERT_EQ(entries.size(), 32u);
    EXPECT_EQ(entries[17].valueKind, kParticlePropertyBool);
    EXPECT_EQ(entries[15].valueKind, kParticlePropertyFloat);
    ShapeModule& shape = system->GetModules().shape;
    // Index 0 is a switch driven by a float. A value as close to zero as 0.0005 counts as off, and
    // since the module starts enabled, the change proves that the write arrived.
    table.SetFloatValue(*system, 0, 0.0005f);
    EXPECT_FALSE(shape.enabled);
    // This entry is announced as a float but lands in an integer field. The fraction is cut off,
    // not rounded: 2.9 is stored as 2 and reads back as 2.0.
    table.SetFloatValue(*system, 15, 2.9f);
    EXPECT_EQ(shape.m_MeshMaterialIndex, 2);
    EXPECT_EQ(table.GetFloatValue(*system, 15), 2.0f);
    table.SetFloatValue(*system, 31, 4.0f);
    EXPECT_EQ(shape.m_Scale.z, 4.0f);
    table.SetFloatValue(*system, 26, -90.0f);
    EXPECT_EQ(shape.m_Rotation.x, -90.0f);
    // Writes are stored as given: the checks run after reads only.
    table.SetFloatValue(*system, 6, 120.0f);
    EXPECT_EQ(shape.angle, 120.0f);
    // The scale's z is the last entry, number 31, and holds 4 here. If an index past the end were
    // pulled back to the last entry, the write of 9 would show up in it; instead the write is
    // dropped and the read gives 0.
    const float before = shape.m_Scale.z;
    table.SetFloatValue(*system, 32, 9.0f);
    EXPECT_EQ(table.GetFloatValue(*system, 32), 0.0f);
    EXPECT_EQ(shape.m_Scale.z, before);
    Destroy(system);
}

// The scale is the full size of the box, so a scale of (2, 1, 1) allows half of that to either
// side: 1 along x and 0.5 along y and z. Directions are not scaled, hence the exact (0, 0, 1) for
// every particle.
TEST_F(ParticleSystemTest, ABoxPlacesInsideItsScaledSizeAndLeavesAlongZ)
{
    ParticleSystem* system = NewShapeSystem(kShapeBox);
    system->GetModules().shape.m_Scale = Vector3f(2.0f, 1.0f, 1.0f);
    EmitNow(*system, 64);
    const ParticleBuffer& buffer = system->GetParticleBuffer();
    ASSERT_EQ(buffer.GetParticleCount(), 64u);
    float widest = 0.0f;
    for (size_t i = 0; i < 64; ++i)
    {
        const Vector3f p = PositionOf(buffer, i);
        EXPECT_LE(std::fabs(p.x), 1.0f);
        EXPECT_LE(std::fabs(p.y), 0.5f);
        EXPECT_LE(std::fabs(p.z), 0.5f);
        widest = std::max(widest, std::fabs(p.x));
        EXPECT_EQ(VelocityOf(buffer, i), Vector3f(0.0f, 0.0f, 1.0f));
    }
    // A box of size 1 would end at 0.5, so one particle beyond that shows that the scale reached
    // the positions. Without this check, a shape that placed everything at the origin would pass
    // too.
    EXPECT_GT(widest, 0.5f);
    Destroy(system);
}

// Thickness 0 leaves just the surface, and thickness 1 fills the sphere except for a small core.
// The test looks at the extremes of 256 particles, not at single placements.
TEST_F(ParticleSystemTest, ASpheresThicknessSetsItsNearestDistance)
{
    const struct
    {
        // The cube root of 0.01 is about 0.215, so a full thickness at radius 2 starts at about
        // 0.43 from the centre.
        float thickness, nearest;
    } cases[] = {{0.0f, 2.0f}, {1.0f, 2.0f * std::cbrt(0.01f)}};
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewShapeSystem(kShapeSphere);
        system->GetModules().shape.radius.value = 2.0f;
        system->GetModules().shape.radiusThickness = c.thickness;
        EmitNow(*system, 256);
        const ParticleBuffer& buffer = system->GetParticleBuffer();
        float nearest = 10.0f;
        for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
        {
            // The core left empty in both cases keeps this distance above 0, which the division by
            // it below needs.
            const float distance = Magnitude(PositionOf(buffer, i));
            nearest = std::min(nearest, distance);
            EXPECT_LE(distance, 2.0f + 1e-3f);
            // Sphere directions point outward.
            EXPECT_NEAR(Dot(VelocityOf(buffer, i), PositionOf(buffer, i) / distance), 1.0f, 1e-4f);
        }
        // The fast cube root is within 1 % of the exact one.
        EXPECT_GE(nearest, c.nearest * 0.99f) << c.thickness;
        // The lower limit alone would also hold if every particle sat on the surface. So the thin
        // case must come close to 2, and the full one must have a particle in the inner half,
        // nearer than 1.
        if (c.thickness == 0.0f)
            EXPECT_NEAR(nearest, 2.0f, 2e-3f);
        else
            EXPECT_LT(nearest, 1.0f);
        Destroy(system);
    }
}

// A full circle is divided by the number of particles, 360 / 4 = 90, because a particle at 360
// would fall on the one at 0. A partial arc has two separate ends and is divided by one less, 180
// / 2 = 90, so that both ends get a particle.
TEST_F(ParticleSystemTest, BatchSpreadSpacesOneEmissionOverTheArc)
{
    const struct
    {
        float arc;
        uint32_t batch;
        std::vector<float> angles;
    } cases[] = {{360.0f, 4, {0.0f, 90.0f, 180.0f, 270.0f}}, {180.0f, 3, {0.0f, 90.0f, 180.0f}}};
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewShapeSystem(kShapeCircle);
        ShapeModule& shape = system->GetModules().shape;
        shape.arc.value = c.arc;
        shape.arc.mode = kMultiModeBatchSpread;
        // The whole batch has to come from one call, since the spacing is worked out over the
        // particles of a single emission.
        EmitNow(*system, c.batch);
        const ParticleBuffer& buffer = system->GetParticleBuffer();
        // Stops the test when the count is wrong, before the loop reads places in the buffer that
        // hold no particle.
        ASSERT_EQ(buffer.GetParticleCount(), c.batch);
        for (size_t i = 0; i < c.batch; ++i)
            EXPECT_NEAR(AngleDegrees(PositionOf(buffer, i)), c.angles[i], 0.05f) << c.arc << " " << i;
        Destroy(system);
    }
}

// The spread is a fraction of the arc: 0.25 of 360 degrees gives steps of 90. Which step a
// particle takes is random, so the test checks just that its angle is a whole number of steps, for
// example 270 / 90 = 3.
TEST_F(ParticleSystemTest, RandomArcsWithASpreadTakeWholeSteps)
{
    ParticleSystem* system = NewShapeSystem(kShapeCircle);
    ShapeModule& shape = system->GetModules().shape;
    shape.arc.spread = 0.25f;
    EmitNow(*system, 64);
    const ParticleBuffer& buffer = system->GetParticleBuffer();
    for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
    {
        const float angle = AngleDegrees(PositionOf(buffer, i));
        const float steps = angle / 90.0f;
        // The tolerance is in steps: 0.001 of a step is 0.09 degrees.
        EXPECT_NEAR(steps, std::round(steps), 1e-3f) << angle;
    }
    Destroy(system);
}

// A line of radius 1 runs from x = -1 to x = 1, and the phase is the fraction of it covered. After
// 0.25 s at speed 1 the phase is 0.25, which gives -1 + 2 * 0.25 = -0.5.
TEST_F(ParticleSystemTest, ALoopingLineFollowsItsPhase)
{
    ParticleSystem* system = NewShapeSystem(kShapeLineSegment);
    ShapeModule& shape = system->GetModules().shape;
    shape.radius.mode = kMultiModeLoop;
    // Has to come before the emission, which places by the stored phases. A single particle lands
    // at the current phase, not at the previous one.
    shape.UpdateShapePhases(system->GetSettings(), system->GetState(), 0.25f);
    EXPECT_EQ(shape.m_RadiusPhase, 0.25f);
    EXPECT_EQ(shape.m_PreviousRadiusPhase, 0.0f);
    EmitNow(*system, 1);
    const ParticleBuffer& buffer = system->GetParticleBuffer();
    EXPECT_EQ(PositionOf(buffer, 0), Vector3f(-0.5f, 0.0f, 0.0f));
    EXPECT_EQ(VelocityOf(buffer, 0), Vector3f(0.0f, 1.0f, 0.0f));
    // The arc phase counts turns: speed 1 is a full circle per second.
    shape.UpdateShapePhases(system->GetSettings(), system->GetState(), 0.5f);
    // The phases add up over calls, 0.25 + 0.5 = 0.75, and the value before the call is kept as
    // the previous phase. The arc's phase moves along although this test sets the mode of the
    // radius alone.
    EXPECT_EQ(shape.m_ArcPhase, 0.75f);
    EXPECT_EQ(shape.m_PreviousArcPhase, 0.25f);
    // Reseeding also takes the arc's phase back to 0, so a reseed after UpdateShapePhases would
    // discard the progress made.
    shape.ReseedRandom(system->GetSettings());
    EXPECT_EQ(shape.m_ArcPhase, 0.0f);
    Destroy(system);
}

TEST_F(ParticleSystemTest, RunningModesOverAnEmptyArcPlaceAtItsStart)
{
    // Looping and ping-ponging divide by the range; an arc of 0 places at angle 0 instead of
    // producing not-a-number positions.
    for (int32_t mode : {kMultiModeLoop, kMultiModePingPong})
    {
        ParticleSystem* system = NewShapeSystem(kShapeCircle);
        ShapeModule& shape = system->GetModules().shape;
        shape.arc.value = 0.0f;
        shape.arc.mode = mode;
        // Thickness 0 puts the particles on the rim, so angle 0 at the default radius 1 is exactly
        // the point (1, 0).
        shape.radiusThickness = 0.0f;
        // Moves the phase off zero, so that the particles reach the start of the arc because its
        // range is empty and not because the phase is still there.
        shape.UpdateShapePhases(system->GetSettings(), system->GetState(), 0.3f);
        EmitNow(*system, 4);
        const ParticleBuffer& buffer = system->GetParticleBuffer();
        for (size_t i = 0; i < 4; ++i)
        {
            // A not-a-number position fails here too, because no comparison with it holds.
            EXPECT_NEAR(buffer.position.x[i], 1.0f, 1e-5f) << mode;
            EXPECT_NEAR(buffer.position.y[i], 0.0f, 1e-5f) << mode;
        }
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, LegacyAndUnknownKindsMoveNothing)
{
    // Kind 18 gets this far because the field is written directly; the check that limits the kind
    // runs after a read.
    for (int32_t kind : {1, 3, 7, 9, 11, 18})
    {
        ParticleSystem* system = NewShapeSystem(kind);
        // A copy of the generator, taken after the reseed and before the emission. Finding its
        // first word unchanged at the end shows that these kinds return before drawing any
        // numbers.
        const Rand4 before = system->GetModules().shape.m_Random;
        EmitNow(*system, 4);
        const ParticleBuffer& buffer = system->GetParticleBuffer();
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(PositionOf(buffer, i), Vector3f(0.0f, 0.0f, 0.0f)) << kind;
            EXPECT_EQ(VelocityOf(buffer, i), Vector3f(0.0f, 0.0f, 1.0f)) << kind;
        }
        EXPECT_EQ(system->GetModules().shape.m_Random.w[0], before.w[0]) << kind;
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, ARandomPositionOffsetHasItsAmountAsLength)
{
    // A line of the smallest radius along x with its mode's BatchSpread at 0 places every point at
    // (-0.01, 0, 0); the offset from there has the amount as its length.
    ParticleSystem* system = NewShapeSystem(kShapeLineSegment);
    ShapeModule& shape = system->GetModules().shape;
    shape.radius.value = 0.01f;
    shape.radius.mode = kMultiModeBatchSpread;
    shape.randomPositionAmount = 0.5f;
    // With one particle in the batch its fraction is 0, the start of the line. More particles
    // would be spread along the line and have different points to measure from.
    EmitNow(*system, 1);
    const ParticleBuffer& buffer = system->GetParticleBuffer();
    // The distance has to equal the amount, not merely stay below it: the random part is the
    // direction of the offset, while its length is fixed.
    EXPECT_NEAR(Magnitude(PositionOf(buffer, 0) - Vector3f(-0.01f, 0.0f, 0.0f)), 0.5f, 1e-5f);
    Destroy(system);
}

TEST_F(ParticleSystemTest, AlignedParticlesFaceTheirDirection)
{
    // A box leaves along +z (half a turn about y); a line along +y, straight up (a quarter turn back
    // about both axes).
    const struct
    {
        int32_t kind;
        // The expected rotations about x and y, in radians.
        float x, y;
    } cases[] = {{kShapeBox, 0.0f, kPi}, {kShapeLineSegment, -kPi * 0.5f, -kPi * 0.5f}};
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewShapeSystem(c.kind);
        system->GetModules().shape.alignToDirection = true;
        // Turned on before the emission, since the checks read separate rotations about x and y,
        // which alignment has to write at birth.
        system->GetParticleBuffer().EnableRotation3D();
        EmitNow(*system, 1);
        const ParticleBuffer& buffer = system->GetParticleBuffer();
        EXPECT_NEAR(buffer.rotation.x[0], c.x, 1e-5f) << c.kind;
        EXPECT_NEAR(buffer.rotation.y[0], c.y, 1e-5f) << c.kind;
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, TheShapeMatrixTurnsAndMovesTheShape)
{
    // A cone of angle 0 turned -90 degrees about x leaves along +y, from a disc in the xz plane
    // lifted by its position.
    ParticleSystem* system = NewShapeSystem(kShapeCone);
    ShapeModule& shape = system->GetModules().shape;
    // Without an opening angle all directions are parallel, so every velocity can be compared with
    // the same axis.
    shape.angle = 0.0f;
    // Turning by -90 degrees about x takes +z to +y, and it takes the cone's disc from the xy
    // plane into the xz plane.
    shape.m_Rotation = Vector3f(-90.0f, 0.0f, 0.0f);
    shape.m_Position = Vector3f(0.0f, 2.0f, 0.0f);
    EmitNow(*system, 16);
    const ParticleBuffer& buffer = system->GetParticleBuffer();
    for (size_t i = 0; i < 16; ++i)
    {
        const Vector3f v = VelocityOf(buffer, i);
        EXPECT_NEAR(v.y, 1.0f, 1e-5f);
        // The position moves places but not directions: every y is exactly the lift of 2, while
        // the velocity keeps its length of 1.
        EXPECT_NEAR(buffer.position.y[i], 2.0f, 1e-5f);
        EXPECT_LE(Magnitude(PositionOf(buffer, i) - Vector3f(0.0f, 2.0f, 0.0f)), 1.0f + 1e-4f);
    }
    Destroy(system);
}

// Holds each fast function against its scalar form and against the standard library. The loop
// walks 800 consecutive samples in groups of four, since the functions work on four values at a
// time.
TEST(ShapeMathTest, VectorFormsMatchTheirScalarTwinsAndTheExactFunctions)
{
    for (int i = -400; i < 400; i += 4)
    {
        float x[4], s[4], c[4], s1[4], c1[4];
        // The sine and cosine take turns, not radians, which is why the exact value multiplies by
        // two pi. The samples run from about -2.92 to 2.92 turns, so negative input and input
        // beyond one turn are both covered.
        for (int k = 0; k < 4; ++k)
            x[k] = float(i + k) * 0.00731f;
        ShapeSinCos4(x, s, c);
        ShapeSinCos4Scalar(x, s1, c1);
        for (int k = 0; k < 4; ++k)
        {
            // Equality is exact on purpose of the check: a change to the arithmetic or its order
            // in one form has to be repeated in the other, or their rounding drifts apart and this
            // fails.
            EXPECT_EQ(s[k], s1[k]) << x[k];
            EXPECT_EQ(c[k], c1[k]) << x[k];
            EXPECT_NEAR(s[k], std::sin(2.0f * kPi * x[k]), 2e-5f) << x[k];
            EXPECT_NEAR(c[k], std::cos(2.0f * kPi * x[k]), 2e-5f) << x[k];
        }
        float r[4], root[4], root1[4];
        for (int k = 0; k < 4; ++k)
            r[k] = 0.01f + float(i + 400 + k) * (0.99f / 800.0f);
        ShapeCubeRoot4(r, root);
        ShapeCubeRoot4Scalar(r, root1);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(root[k], root1[k]) << r[k];
            // The fast logarithm and power keep within about 0.6 % of the exact root.
            EXPECT_NEAR(root[k], std::cbrt(r[k]), 0.01f * std::cbrt(r[k])) << r[k];
        }
        float y[4], xx[4], a[4], a1[4];
        for (int k = 0; k < 4; ++k)
        {
            // The two waves have different lengths, so the pairs pass through all four quadrants.
            // Sample 0 gives the pair (0, 2) on the positive x axis.
            y[k] = std::sin(float(i + k) * 0.05f) * 3.0f;
            xx[k] = std::cos(float(i + k) * 0.031f) * 2.0f;
        }
        ShapeAtan2_4(y, xx, a);
        ShapeAtan2_4Scalar(y, xx, a1);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(a[k], a1[k]);
            EXPECT_NEAR(a[k], std::atan2(y[k], xx[k]), 2e-6f) << y[k] << " " << xx[k];
        }
    }
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float out[4];
    // With both inputs 0 a plain quotient would be 0 / 0, so the function has to give 0 for this
    // case by itself.
    ShapeAtan2_4(zero, zero, out);
    EXPECT_EQ(out[0], 0.0f);
    // The cube root of 1 is exactly 1: a sphere without thickness places on its surface.
    const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ShapeCubeRoot4(one, out);
    EXPECT_EQ(out[0], 1.0f);
}

// The bounds join the shape itself with the places its start directions reach between the near and
// far distance. For the box of scale (2, 4, 6), half sizes are 1, 2 and 3, and a far distance of
// 10 along +z raises the top to 3 + 10 = 13.
TEST_F(ParticleSystemTest, ShapeBoundsCoverTheShapeAndItsDirections)
{
    const float inf = INFINITY;
    const struct
    {
        int32_t kind;
        Vector3f scale;
        float randomDirection;
        float nearDistance, farDistance;
        Vector3f min, max;
    } cases[] = {
        {kShapeSphere, {1, 1, 1}, 0.0f, 0.0f, 0.0f, {-2, -2, -2}, {2, 2, 2}},
        {kShapeBox, {2, 4, 6}, 0.0f, 0.0f, 10.0f, {-1, -2, -3}, {1, 2, 13}},
        // Any random direction: every kind but the cone reaches in every direction.
        {kShapeBox, {2, 4, 6}, 0.5f, 0.0f, 10.0f, {-11, -12, -13}, {11, 12, 13}},
        // Negative distances count as their sizes with random directions, not without.
        {kShapeBox, {2, 4, 6}, 0.5f, 0.0f, -10.0f, {-11, -12, -13}, {11, 12, 13}},
        {kShapeBox, {2, 4, 6}, 0.0f, 0.0f, -10.0f, {-1, -2, -3}, {1, 2, 3}},
        {kShapeHemisphere, {1, 1, 1}, 0.0f, 1.0f, 0.0f, {-2, -2, 0}, {2, 2, 2}},
        {kShapeLineSegment, {1, 1, 1}, 0.0f, 0.0f, 3.0f, {-2, -0.1f, -0.1f}, {2, 3.1f, 0.1f}},
        {kShapeDonut, {1, 1, 1}, 0.0f, 0.0f, 0.0f, {-2.2f, -2.2f, -0.2f}, {2.2f, 2.2f, 0.2f}},
        {kShapeCircle, {1, 1, 1}, 0.0f, 0.0f, 0.0f, {-2, -2, -0.1f}, {2, 2, 0.1f}},
        // A mesh kind without a resolved mesh contributes only its directions.
        {kShapeMesh, {1, 1, 1}, 0.0f, 0.0f, 1.0f, {-1, -1, -1}, {1, 1, 1}},
    };
    (void)inf;
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewSystem();
        ShapeModule& shape = system->GetModules().shape;
        shape.type = c.kind;
        // Used by all cases: the donut reaches 2 + 0.2 = 2.2, and the line ends at -2 and 2. Flat
        // kinds still get 0.1 to either side where they have no extent, so the line's upper y with
        // distance 3 is 3.1.
        shape.radius.value = 2.0f;
        shape.m_Scale = c.scale;
        shape.randomDirectionAmount = c.randomDirection;
        // The box going in is larger than any result. These kinds must replace it; if they merely
        // extended it, 100 would remain.
        Vector3f lo(-100.0f, -100.0f, -100.0f), hi(100.0f, 100.0f, 100.0f);
        shape.CalculateShapeBounds(lo, hi, Vector3f(1.0f, 1.0f, 1.0f), c.nearDistance, c.farDistance);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(lo[axis], c.min[axis], 1e-5f) << c.kind << " axis " << axis;
            EXPECT_NEAR(hi[axis], c.max[axis], 1e-5f) << c.kind << " axis " << axis;
        }
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, ConeBoundsOpenByTheirAngle)
{
    const struct
    {
        // The third case repeats the second with fully random directions and expects the same box,
        // since the cone's bounds take no account of them.
        float angle, randomDirection;
    } cases[] = {{0.0f, 0.0f}, {30.0f, 0.0f}, {30.0f, 1.0f}};
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewSystem();
        ShapeModule& shape = system->GetModules().shape;
        shape.angle = c.angle;
        shape.randomDirectionAmount = c.randomDirection;
        Vector3f lo, hi;
        shape.CalculateShapeBounds(lo, hi, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 10.0f);
        // The base radius plus the sideways part of the far distance: 1 + 10 * sin(30) = 6, and 1
        // for angle 0. The height is not shortened by the angle; it stays at 10 and not 10 *
        // cos(30), about 8.66.
        const float reach = 1.0f + 10.0f * std::sin(c.angle * kPi / 180.0f);
        EXPECT_NEAR(hi.x, reach, 1e-4f) << c.angle;
        EXPECT_NEAR(lo.y, -reach, 1e-4f) << c.angle;
        EXPECT_EQ(lo.z, 0.0f) << c.angle;
        EXPECT_EQ(hi.z, 10.0f) << c.angle;
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, KindsWithoutDirectionsLeaveTheBoundsAsTheyAre)
{
    // The legacy kinds have no start directions; the box stays finite instead of reaching to
    // infinity (and giving not-a-number world bounds).
    const struct
    {
        int32_t kind;
        float randomDirection;
    } cases[] = {{1, 0.0f}, {3, 0.0f}, {7, 0.0f}, {9, 0.0f}, {11, 0.0f}, {7, 0.5f}};
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewSystem();
        ShapeModule& shape = system->GetModules().shape;
        shape.type = c.kind;
        shape.randomDirectionAmount = c.randomDirection;
        // These kinds return the box as it came in, so a caller must pass one that already holds
        // sensible values. The scale of 2 and the distances below would change it if they were
        // used.
        Vector3f lo(-1.0f, -2.0f, -3.0f), hi(1.0f, 2.0f, 3.0f);
        shape.CalculateShapeBounds(lo, hi, Vector3f(2.0f, 2.0f, 2.0f), 5.0f, 10.0f);
        EXPECT_EQ(lo, Vector3f(-1.0f, -2.0f, -3.0f)) << c.kind;
        EXPECT_EQ(hi, Vector3f(1.0f, 2.0f, 3.0f)) << c.kind;
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, EachKindDrawsInItsOwnOrder)
{
    // The sequence of draws per block decides every placement, so a change of order moves every
    // particle of every system. No published reference exists for these values: they pin this
    // engine's placement (seed 1234, box thickness 0.5, random direction 0.25, defaults otherwise;
    // position and direction of the first and the last particle of one block of four).
    const struct
    {
        int32_t kind;
        // In the order first position, first direction, last position, last direction. Some rows
        // agree between kinds: 0 and 2 differ just in the sign of z in their positions, and 15 and
        // 16 have the same directions.
        Vector3f values[4];
    } cases[] = {
        {0,
         {{0.0919929072f, 0.482764781f, -0.53925401f},
          {0.431825787f, 0.619507849f, -0.65554285f},
          {0.31185922f, 0.312063932f, -0.866021156f},
          {0.468085051f, 0.413876921f, -0.780770361f}}},
        {2,
         {{0.0919929072f, 0.482764781f, 0.53925401f},
          {0.40729028f, 0.584308624f, 0.701924562f},
          {0.31185922f, 0.312063932f, 0.866021156f},
          {0.517325222f, 0.457414687f, 0.723288596f}}},
        {4,
         {{0.325768232f, 0.348864347f, 0.0f},
          {0.0499389768f, 0.180616826f, 0.982284963f},
          {0.344566852f, 0.122781947f, 0.0f},
          {0.180119559f, 0.00596372737f, 0.983626664f}}},
        {5,
         {{-0.369553447f, -0.279968381f, -0.123438537f},
          {0.300603181f, -0.00678600278f, 0.953725159f},
          {-0.445519805f, -0.374947786f, 0.415284872f},
          {0.266511142f, 0.197391853f, 0.943402469f}}},
        {8,
         {{0.787984729f, 0.843850732f, 3.04273486f},
          {0.419754922f, 0.132839993f, 0.897863805f},
          {0.411655575f, 0.146688148f, 0.41754514f},
          {0.406568408f, 0.2420232f, 0.88098067f}}},
        {10,
         {{0.155494645f, 0.166518807f, 0.0f},
          {0.546285927f, 0.829646468f, -0.115144916f},
          {0.126038805f, 0.044912301f, 0.0f},
          {0.831581891f, 0.47606051f, 0.286073178f}}},
        {12,
         {{-0.739106894f, 0.0f, 0.0f},
          {-0.161124647f, 0.975079954f, -0.152505547f},
          {-0.89103961f, 0.0f, 0.0f},
          {0.201718539f, 0.942809463f, -0.265367687f}}},
        {15,
         {{-0.499101937f, -0.247777149f, -0.119754232f},
          {0.326124281f, -0.0675667003f, 0.942909122f},
          {-0.24536109f, -0.49277553f, 0.221686423f},
          {-0.177497983f, -0.0980231315f, 0.979227245f}}},
        {16,
         {{-0.368889689f, -0.442509174f, -0.485076368f},
          {0.326124281f, -0.0675667003f, 0.942909122f},
          {-0.275364965f, -0.369530201f, 0.266908854f},
          {-0.177497983f, -0.0980231315f, 0.979227245f}}},
        {17,
         {{0.692916989f, 0.742042959f, 0.0801053047f},
          {0.403708845f, 0.114103623f, 0.907744229f},
          {1.06443715f, 0.379298419f, 0.130082518f},
          {0.772276461f, 0.358616203f, 0.524388731f}}},
    };
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewShapeSystem(c.kind);
        system->GetModules().shape.boxThickness = Vector3f(0.5f, 0.5f, 0.5f);
        system->GetModules().shape.randomDirectionAmount = 0.25f;
        // Four particles make exactly one block, so the values depend on one round of draws.
        EmitNow(*system, 4);
        const ParticleBuffer& buffer = system->GetParticleBuffer();
        for (size_t n = 0; n < 2; ++n)
        {
            // Gives 0 and 3, the first and the last place in the block.
            const size_t i = n * 3;
            for (int axis = 0; axis < 3; ++axis)
            {
                // Leaves room for rounding alone; a changed order of draws gives different numbers
                // altogether.
                EXPECT_NEAR(PositionOf(buffer, i)[axis], c.values[n * 2][axis], 2e-6f) << c.kind << " " << i;
                EXPECT_NEAR(VelocityOf(buffer, i)[axis], c.values[n * 2 + 1][axis], 2e-6f) << c.kind << " " << i;
            }
        }
        Destroy(system);
    }
}
