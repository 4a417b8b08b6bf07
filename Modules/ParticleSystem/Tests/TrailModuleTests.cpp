// The trail module's recording: selection, ageing, the ring's growth and the clear after a change of
// space; and the trail job's ribbons.
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/Modules/TrailModule.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Modules/ParticleSystem/Renderer/ParticleTrailGeometry.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"

#include <vector>

namespace
{
// At rest and of age 0, with 2 s to live unless told otherwise; the expiry times in the tests
// below are worked out from that lifetime.
PlacedParticle Particle(float x, float lifetime = 2.0f, uint32_t seed = 1)
{
    return {Vector3f(x, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0.0f, lifetime, seed};
}

// Drives the trail module directly, with no simulation around it: a particle moves only through
// MoveX and gets older only when a test writes agePercent, while Step advances the time by which
// recorded points expire.
class TrailTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        system = NewSystem();
        system->GetModules().trail.enabled = true;
        buffer().EnableTrails();
        data = ParticleSystemUpdateData::Create(*system);
    }
    void TearDown() override
    {
        // The update data was created from the system, so it is released while the system still
        // exists.
        ParticleSystemUpdateData::Destroy(data);
        Destroy(system);
        ParticleSystemTest::TearDown();
    }
    ParticleBuffer& buffer() { return system->GetParticleBuffer(); }
    TrailModule& trail() { return system->GetModules().trail; }
    void Step(float dt) { trail().Update(*data, buffer(), 0, dt); }
    void MoveX(size_t i, float x) { buffer().position.x[i] = x; }
    // The recorded x positions of particle i, oldest first.
    std::vector<float> PointsX(size_t i)
    {
        const ParticleTrailStore& store = buffer().trails;
        std::vector<float> xs;
        // starts holds the oldest slot and the index wraps at maxPoints: with start 3, count 2 and
        // 4 slots, the points are read from slots 3 and 0.
        for (uint64_t k = 0; k < store.counts[i]; ++k)
            xs.push_back(store.Ring(i)[(store.starts[i] + k) % store.maxPoints].x);
        return xs;
    }

    ParticleSystem* system = nullptr;
    ParticleSystemUpdateData* data = nullptr;
};
} // namespace

TEST_F(TrailTest, RatioZeroRecordsNothingWhileOldPointsExpire)
{
    FillParticles(buffer(), {Particle(0.0f)});
    Step(0.1f);
    ASSERT_EQ(buffer().trails.counts[0], 1u);
    // A ratio of 0 stops new points, but the update must still age the old ones. The clock goes
    // 0.1, 0.2, 2.2 s, so the point is 0.1 s old at the first check and 2.1 s old at the second.
    trail().ratio = 0.0f;
    MoveX(0, 1.0f);
    Step(0.1f);
    EXPECT_EQ(buffer().trails.counts[0], 1u);
    // The point (recorded at 0.1 s) lives 2 s.
    Step(2.0f);
    EXPECT_EQ(buffer().trails.counts[0], 0u);
}

TEST_F(TrailTest, TheFifthPointDoublesTheRingKeepingTheOrder)
{
    FillParticles(buffer(), {Particle(0.0f), Particle(10.0f)});
    ASSERT_EQ(buffer().trails.maxPoints, 4u);
    // Five steps of 0.01 s are far too short for a point to expire, so the fifth one finds all
    // four slots taken. Particle 1 never moves and so records just its first position.
    for (int k = 0; k < 5; ++k)
    {
        MoveX(0, float(k));
        Step(0.01f);
    }
    EXPECT_EQ(buffer().trails.maxPoints, 8u);
    EXPECT_EQ(PointsX(0), (std::vector<float>{0, 1, 2, 3, 4}));
    // The other particle's ring was laid out again with it.
    EXPECT_EQ(PointsX(1), (std::vector<float>{10}));
}

TEST_F(TrailTest, PointLifetimeIsAShareOfTheParticlesLife)
{
    struct Case
    {
        const char* name;
        bool sizeAffectsLifetime;
        float expectedSpan;
    };
    // lifetime 0.5 of a 2 s particle: 1 s; with the 3D size (1, 3, 2) scaling it: 3 s.
    for (const Case& c : {Case{"plain", false, 1.0f}, Case{"by size", true, 3.0f}})
    {
        SCOPED_TRACE(c.name);
        trail().ResetToDefaults();
        trail().enabled = true;
        trail().lifetime.SetScalar(0.5f);
        trail().sizeAffectsLifetime = c.sizeAffectsLifetime;
        // Both cases share the fixture's buffer: points and trail time of the first must be gone,
        // or the second would not record at 0.25 s.
        buffer().ResetTrails();
        FillParticles(buffer(), {Particle(0.0f)});
        buffer().EnableSize3D();
        // The largest axis scales the lifetime: 0.5 * 2 s * 3 = 3 s. Three different sizes make
        // sure that x (1 s) or z (2 s) would fail the test.
        buffer().size.y[0] = 3.0f;
        buffer().size.z[0] = 2.0f;
        trail().ratio = 1.0f;
        Step(0.25f); // recorded at 0.25 s
        // Without this, a fresh point could take the place of the expired one and hold the count
        // at 1.
        trail().ratio = 0.0f;
        // 0.25, 1 and 3 are exact in binary, so the clock lands exactly on 1.25 or 3.25 s and the
        // limit itself can be tested; a further 0.001 s is then enough to expire the point.
        Step(c.expectedSpan); // exactly its time + span: kept
        EXPECT_EQ(buffer().trails.counts[0], 1u);
        Step(0.001f);
        EXPECT_EQ(buffer().trails.counts[0], 0u);
        buffer().hasSize3D = false;
    }
}

TEST_F(TrailTest, AParticleRecordsOnlyPastTheMinimumDistanceAndNotWhenDead)
{
    trail().minVertexDistance = 0.5f;
    FillParticles(buffer(), {Particle(0.0f)});
    Step(0.01f);
    MoveX(0, 0.5f); // not farther than the distance
    Step(0.01f);
    EXPECT_EQ(PointsX(0), (std::vector<float>{0.0f}));
    // The distance is measured from the last recorded point, not from the last position: this move
    // is only 0.1 long, but 0.6 from the point at 0.
    MoveX(0, 0.6f);
    Step(0.01f);
    EXPECT_EQ(PointsX(0), (std::vector<float>{0.0f, 0.6f}));
    // At 100 percent the particle is dead, so even a jump far past the minimum distance adds
    // nothing, while its two points stay.
    buffer().agePercent[0] = 100.0f;
    MoveX(0, 5.0f);
    Step(0.01f);
    EXPECT_EQ(buffer().trails.counts[0], 2u);
}

TEST_F(TrailTest, AReadThatFlipsWorldSpaceClearsEveryTrailOnce)
{
    FillParticles(buffer(), {Particle(0.0f), Particle(3.0f)});
    Step(0.1f);
    ParticleSystem* source = NewSystem();
    source->GetModules().trail.enabled = true;
    source->GetModules().trail.worldSpace = true;
    ByteArray bytes = WriteObjectBytes(*source);
    ReadObjectBytes(*system, bytes);
    EXPECT_TRUE(trail().worldSpace);
    // The read only raises the flag; the points are dropped by the next update, which then records
    // in the same pass. That is why each ring below holds exactly one point, the new position.
    EXPECT_TRUE(trail().clearTrails);
    MoveX(0, 1.0f);
    MoveX(1, 4.0f);
    Step(0.1f);
    EXPECT_EQ(PointsX(0), (std::vector<float>{1.0f}));
    EXPECT_EQ(PointsX(1), (std::vector<float>{4.0f}));
    EXPECT_FALSE(trail().clearTrails);
    MoveX(0, 2.0f);
    Step(0.1f);
    EXPECT_EQ(PointsX(0), (std::vector<float>{1.0f, 2.0f}));
    // A read that keeps the space keeps the trails.
    ReadObjectBytes(*system, bytes);
    EXPECT_FALSE(trail().clearTrails);
    Destroy(source);
}

TEST_F(TrailTest, ReadsHoldTheValuesInRange)
{
    ParticleSystem* source = NewSystem();
    TrailModule& t = source->GetModules().trail;
    // Ratio and lifetime are shares and end at 1; distance and width end at 0. The fields are
    // written directly, so the source really holds the values out of range.
    t.ratio = 1.5f;
    t.lifetime.SetScalar(2.0f);
    t.minVertexDistance = -1.0f;
    t.widthOverTrail.SetScalar(-3.0f);
    ByteArray bytes = WriteObjectBytes(*source);
    ReadObjectBytes(*system, bytes);
    EXPECT_EQ(trail().ratio, 1.0f);
    EXPECT_EQ(trail().lifetime.scalar, 1.0f);
    EXPECT_EQ(trail().minVertexDistance, 0.0f);
    EXPECT_EQ(trail().widthOverTrail.scalar, 0.0f);
    Destroy(source);
}

namespace
{
// n points recorded for particle i along +y from its position, 1 apart.
void RecordPoints(ParticleBuffer& buffer, size_t i, int n)
{
    ParticleTrailStore& store = buffer.trails;
    if (store.maxPoints < uint64_t(n))
        store.Layout(store.particleCapacity, n);
    for (int k = 0; k < n; ++k)
    {
        // The head moves before the write, so it always names the newest point. starts is left
        // alone, which holds only while no point has to be overwritten.
        store.heads[i] = (store.heads[i] + 1) % store.maxPoints;
        // For n = 3 the points lie 3, 2 and 1 below the particle, oldest first, so the particle's
        // own position continues the line by one more step.
        store.Ring(i)[store.heads[i]] = {buffer.position.x[i], buffer.position.y[i] - float(n - k), 0.0f, 0.0f};
        ++store.counts[i];
    }
}

ParticleTrailJobRecord WorldRecord(ParticleBuffer& buffer, ParticleSystemModuleSet& modules, bool worldSpacePoints)
{
    ParticleTrailJobRecord record;
    // Identity matrices and unit scale keep the vertices in the coordinates of the recorded
    // points, so tests can compare positions directly.
    FillParticleTrailJobRecord(record, buffer, modules, Matrix4x4f::identity, Matrix4x4f::identity,
                               Vector3f(1.0f, 1.0f, 1.0f), !worldSpacePoints, false);
    return record;
}

std::vector<LineVertex> Ribbons(const ParticleTrailJobRecord& record, uint64_t& written)
{
    // A fixed upper bound that the writer is not told about; the largest ribbon set here takes 18
    // vertices. The returned number counts vertices, not bytes.
    std::vector<LineVertex> vertices(256);
    written = WriteParticleTrails(record, reinterpret_cast<uint8_t*>(vertices.data()));
    vertices.resize(size_t(written));
    return vertices;
}
} // namespace

TEST_F(TrailTest, TextureModeTwoSpreadsUOverThePointIndex)
{
    trail().textureMode = 2;
    FillParticles(buffer(), {Particle(0.0f)});
    RecordPoints(buffer(), 0, 4);
    uint64_t written = 0;
    const std::vector<LineVertex> v = Ribbons(WorldRecord(buffer(), system->GetModules(), false), written);
    // Four recorded points and the particle itself make five, with two vertices each and one
    // repeated at either end: 12.
    ASSERT_EQ(written, 2u * 5u + 2u);
    // Vertex 0 repeats the first; then two per point.
    const float expected[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (int j = 0; j < 5; ++j)
    {
        EXPECT_FLOAT_EQ(v[size_t(1 + 2 * j)].u, expected[j]) << j;
        EXPECT_FLOAT_EQ(v[size_t(2 + 2 * j)].u, expected[j]) << j;
    }
}

TEST_F(TrailTest, StripsOfConsecutiveParticlesJoinThroughRepeatedVertices)
{
    FillParticles(buffer(), {Particle(0.0f), Particle(5.0f), Particle(9.0f)});
    RecordPoints(buffer(), 0, 3);
    RecordPoints(buffer(), 2, 2); // particle 1 has none and writes nothing
    buffer().trailVertexCount = CountTrailVertices(buffer());
    uint64_t written = 0;
    const std::vector<LineVertex> v = Ribbons(WorldRecord(buffer(), system->GetModules(), false), written);
    // Particle 0 has three points plus its own position, particle 2 has two plus its own: 10 + 8 =
    // 18 vertices. The count made beforehand must agree with what the job writes.
    const uint64_t first = 2 * 4 + 2, second = 2 * 3 + 2;
    EXPECT_EQ(written, first + second);
    EXPECT_EQ(buffer().trailVertexCount, first + second);
    auto same = [](const LineVertex& a, const LineVertex& b)
    { return a.position[0] == b.position[0] && a.position[1] == b.position[1] && a.position[2] == b.position[2]; };
    EXPECT_TRUE(same(v[0], v[1]));
    EXPECT_TRUE(same(v[first - 2], v[first - 1]));
    EXPECT_TRUE(same(v[first], v[first + 1]));
    // The ribbon widths: the particle's size 1 across the head point at x = 0.
    EXPECT_FLOAT_EQ(std::fabs(v[1].position[0] - v[2].position[0]), 1.0f);
    // The first vertex of the second strip is doubled, so first + 2 is the other edge of the head
    // at x = 9: 8.5 + 9.5 = 18.
    EXPECT_FLOAT_EQ(v[first].position[0] + v[first + 2].position[0], 18.0f);
}

TEST_F(TrailTest, ADeadParticleOfAWorldSpaceTrailKeepsItsRibbonFromItsLastPoint)
{
    trail().worldSpace = true;
    FillParticles(buffer(), {Particle(0.0f)});
    RecordPoints(buffer(), 0, 2); // at y = -2 and -1
    buffer().agePercent[0] = kParticleDeadAge;
    buffer().position.y[0] = 40.0f; // never the head of a dead particle
    uint64_t written = 0;
    const std::vector<LineVertex> v = Ribbons(WorldRecord(buffer(), system->GetModules(), true), written);
    // The newest recorded point stands in for the head, so there are still three points, at y =
    // -1, -1 and -2. Vertex 3 is the first one of the second point.
    ASSERT_EQ(written, 2u * 3u + 2u);
    EXPECT_FLOAT_EQ(v[0].position[1], -1.0f);
    EXPECT_FLOAT_EQ(v[3].position[1], -1.0f);
    EXPECT_FLOAT_EQ(v[5].position[1], -2.0f);
}
