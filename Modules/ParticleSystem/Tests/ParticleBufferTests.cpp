// The particle buffer: appends under the limit, kill passes, capacities, channel switches,
// particle records and the trail rings' layout.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/ParticleSystem/ParticleBuffer.h"

namespace
{
// A buffer of `count` particles whose x position is the particle's number.
void Fill(ParticleBuffer& buffer, size_t count)
{
    buffer.Reserve(32);
    buffer.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        buffer.position.x[i] = float(i);
        // Age is a percentage of the lifetime, and the kill passes take only what lies above 100,
        // so every particle starts alive and a test marks the dead by overwriting this.
        buffer.agePercent[i] = 0.0f;
        buffer.inverseStartLifetime[i] = 1.0f;
    }
}

// Copies the whole x channel up to the buffer's current size, so a comparison checks the particle
// count and the order as well as the values.
std::vector<float> Numbers(const ParticleBuffer& buffer)
{
    return std::vector<float>(buffer.position.x.begin(), buffer.position.x.end());
}

} // namespace

TEST(ParticleBufferTest, AppendsStartAtAMultipleOfFourAndCloseTheGap)
{
    const struct
    {
        size_t count, k, limit;
        // With 5 particles and 3 to add, the append starts at 8, the next multiple of four, and
        // slots 5 to 7 are a gap until the commit. A limit of 10 leaves room for one of five new
        // particles beside 9. With 12 particles already over that limit nothing is added, and the
        // commit cuts the buffer back to 10.
        size_t start, added;
        std::vector<float> after;
    } cases[] = {
        {5, 3, 1000, 8, 3, {0, 1, 2, 3, 4, 100, 101, 102}},  {4, 2, 1000, 4, 2, {0, 1, 2, 3, 100, 101}},
        {9, 5, 10, 12, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 100}}, {12, 5, 10, 12, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {6, 1, 1000, 8, 1, {0, 1, 2, 3, 4, 5, 100}},
    };
    for (const auto& c : cases)
    {
        ParticleBuffer buffer;
        Fill(buffer, c.count);
        const ParticleAppend append = buffer.BeginAppend(c.k, c.limit);
        EXPECT_EQ(append.start, c.start) << c.count << " + " << c.k;
        EXPECT_EQ(append.added, c.added) << c.count << " + " << c.k;
        // Whole groups of four from the start, inside a capacity that is a multiple of 32.
        EXPECT_EQ(buffer.GetParticleCount(), c.start + ((c.added + 3) & ~size_t(3)));
        EXPECT_EQ(buffer.GetCapacity() % 32, 0u);
        // Only the added particles are written. The slots that round the last group up to four
        // keep whatever they hold, and the commit must drop them.
        for (size_t i = 0; i < append.added; ++i)
            buffer.position.x[append.start + i] = float(100 + i);
        // Moves the new particles down over the gap: for 5 + 3, slots 8 to 10 end up in 5 to 7 and
        // the count falls from 12 to 8.
        buffer.CommitAppend(append, append.added);
        EXPECT_EQ(Numbers(buffer), c.after) << c.count << " + " << c.k;
    }
}

TEST(ParticleBufferTest, KillsBeforeTheCommitShortenTheAppend)
{
    ParticleBuffer buffer;
    Fill(buffer, 5);
    const ParticleAppend append = buffer.BeginAppend(3, 100);
    for (size_t i = 0; i < 3; ++i)
        buffer.position.x[append.start + i] = float(100 + i);
    // One of the three new particles did not survive its first step: the last survivor fills it.
    buffer.position.x[append.start] = buffer.position.x[append.start + 2];
    // The second argument is the number of survivors, not append.added: slots 8 and 9 (102 and
    // 101) are kept and the stale copy of 102 in slot 10 is dropped.
    buffer.CommitAppend(append, 2);
    EXPECT_EQ(Numbers(buffer), (std::vector<float>{0, 1, 2, 3, 4, 102, 101}));
}

TEST(ParticleBufferTest, KillPassesRemoveEveryDeadParticle)
{
    const struct
    {
        // The survivors are listed in buffer order, which a kill does not preserve: the last
        // particle fills the hole, so killing 0 of three leaves 2, 1. Where the last one is dead
        // too, as 5 is in the fourth case, a living one has to end up in the hole, here 4. The
        // last case sets the border: exactly 100 survives, the next float above it does not.
        std::vector<float> ages;
        std::vector<float> survivors;
    } cases[] = {
        // Each kill moves another (dead) particle into the group; all four still go.
        {{101, 101, 101, 101}, {}},
        {{101, 0, 0}, {2, 1}},
        {{101, 101, 101, 101, 0, 0, 101, 101}, {4, 5}},
        {{0, 101, 0, 0, 0, 101}, {0, 4, 2, 3}},
        {{100, 100.00001f, 0}, {0, 2}},
    };
    for (const auto& c : cases)
    {
        ParticleBuffer buffer;
        Fill(buffer, c.ages.size());
        for (size_t i = 0; i < c.ages.size(); ++i)
            buffer.agePercent[i] = c.ages[i];
        size_t count = buffer.GetParticleCount();
        size_t counter = 3;
        // The count is passed by reference and comes back as the number left; the buffer itself
        // shrinks to match, which the comparison of the numbers checks.
        buffer.KillDeadNoTrails(0, count, &counter);
        EXPECT_EQ(count, c.survivors.size());
        EXPECT_EQ(Numbers(buffer), c.survivors);
        // The counter drops by one for each kill: two kills take it from 3 to 1. It is unsigned,
        // so with four or six kills it has to stop at 0 instead of wrapping to a huge value.
        const size_t kills = c.ages.size() - c.survivors.size();
        EXPECT_EQ(counter, kills >= 3 ? 0u : 3 - kills) << "the counter stops at 0";
    }
}

TEST(ParticleBufferTest, DeadParticlesWithTrailPointsStayWhenAsked)
{
    ParticleBuffer buffer;
    Fill(buffer, 3);
    buffer.EnableTrails();
    buffer.agePercent[0] = 150.0f;
    buffer.agePercent[1] = 150.0f;
    // Particles 0 and 1 are equally dead and differ only in this count. Particle 0 stays for its
    // two points, while 1 has none and is replaced by the last particle, 2.
    buffer.trails.counts[0] = 2;
    size_t count = 3;
    buffer.KillDead(0, count, true);
    EXPECT_EQ(Numbers(buffer), (std::vector<float>{0, 2}));
}

TEST(ParticleBufferTest, ChannelSwitchesFillExistingParticles)
{
    ParticleBuffer buffer;
    Fill(buffer, 5);
    for (size_t i = 0; i < 5; ++i)
        buffer.size.x[i] = 2.0f;
    // The channels are switched on after the particles exist, so each has to fill the slots
    // already in use. Size copies x into y and z, which keeps a uniform particle's shape; the axis
    // becomes (0, 1, 0), and custom data and accumulators become 0.
    buffer.EnableSize3D();
    buffer.EnableAxisOfRotation();
    buffer.EnableCustomData(1);
    buffer.SetEmitAccumulatorCount(2);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(buffer.size.y[i], 2.0f);
        EXPECT_EQ(buffer.size.z[i], 2.0f);
        EXPECT_EQ(buffer.axisOfRotation.x[i], 0.0f);
        EXPECT_EQ(buffer.axisOfRotation.y[i], 1.0f);
        EXPECT_EQ(buffer.axisOfRotation.z[i], 0.0f);
        EXPECT_EQ(buffer.customData[1][3][i], 0.0f);
        EXPECT_EQ(buffer.emitAccumulator[1][i], 0.0f);
    }
    // Channels that are on follow every resize and copy.
    buffer.Resize(7);
    EXPECT_EQ(buffer.size.z.size(), 7u);
    EXPECT_EQ(buffer.customData[1][0][6], 0.0f) << "new custom data is 0";
    buffer.size.z[6] = 9.0f;
    // The destination comes first: particle 6 overwrites particle 0, including the z size that
    // exists only since the switch.
    buffer.CopyParticle(0, 6);
    EXPECT_EQ(buffer.size.z[0], 9.0f);

    // 3D rotation drops the spin existing particles had about z.
    buffer.EnableAngularVelocity();
    buffer.angularVelocity.z[0] = 3.0f;
    buffer.EnableRotation3D();
    EXPECT_EQ(buffer.angularVelocity.z[0], 0.0f);
    EXPECT_EQ(buffer.angularVelocity.x.size(), 7u);

    // One bit per particle, sized to the current count of 7 when switched on and released when
    // switched off.
    buffer.SetTriggerFlags(true);
    EXPECT_EQ(buffer.triggerInsideFlags.GetBitCount(), 7u);
    buffer.SetTriggerFlags(false);
    EXPECT_EQ(buffer.triggerInsideFlags.GetBitCount(), 0u);
}

TEST(ParticleBufferTest, RecordsCarryLifetimesAndDefaults)
{
    ParticleBuffer buffer;
    Fill(buffer, 2);
    // An inverse lifetime of 0.5 means a lifetime of 2 s; a quarter of it is used up, so 1.5 s
    // remain in the record.
    buffer.agePercent[1] = 25.0f;
    buffer.inverseStartLifetime[1] = 0.5f;
    buffer.size.x[1] = 3.0f;
    buffer.rotation.z[1] = 0.5f;
    ParticleRecord record;
    // A marker value that shows whether the call writes this field.
    record.angularVelocity = Vector3f(7.0f, 7.0f, 7.0f);
    buffer.GetParticleRecords(&record, 1, 1);
    EXPECT_FLOAT_EQ(record.remainingLifetime, 1.5f);
    EXPECT_FLOAT_EQ(record.startLifetime, 2.0f);
    EXPECT_EQ(record.position.x, 1.0f);
    EXPECT_EQ(record.axisOfRotation.y, 1.0f);
    EXPECT_EQ(record.rotation.x, 0.0f);
    EXPECT_EQ(record.rotation.z, 0.5f);
    // Without the 3D size channel, the one stored size stands for all three axes.
    EXPECT_EQ(record.size.z, 3.0f);
    EXPECT_EQ(record.angularVelocity.x, 7.0f) << "left as passed without the channel";
    EXPECT_EQ(record.emitAccumulator[0], 0.0f);
}

TEST(ParticleBufferTest, ATrailLayoutKeepsAgeOrder)
{
    ParticleBuffer buffer;
    Fill(buffer, 2);
    buffer.EnableTrails();
    ParticleTrailStore& trails = buffer.trails;
    ASSERT_EQ(trails.maxPoints, 4u);
    // The head of an empty ring is its last slot, maxPoints - 1, so a step forward wraps to slot
    // 0. That gives 3 here and 7 once the rings hold 8 points.
    ASSERT_EQ(trails.heads[0], 3u) << "an empty ring";
    // Particle 1's ring wrapped: oldest point at slot 2, newest at slot 0.
    ParticleTrailPoint* ring = trails.Ring(1);
    ring[2] = {1, 0, 0, 0};
    ring[3] = {2, 0, 0, 0};
    ring[0] = {3, 0, 0, 0};
    trails.starts[1] = 2;
    trails.heads[1] = 0;
    trails.counts[1] = 3;
    // Changing the ring length changes where it wraps, so the points cannot keep their slots:
    // after slot 3 a ring of 8 goes on to 4, not to 0. The layout therefore writes them out from
    // the oldest, slots 2, 3, 0 becoming 0, 1, 2.
    trails.Layout(64, 8);
    EXPECT_EQ(trails.maxPoints, 8u);
    EXPECT_EQ(trails.particleCapacity, 64u);
    EXPECT_EQ(trails.starts[1], 0u);
    EXPECT_EQ(trails.heads[1], 2u);
    EXPECT_EQ(trails.counts[1], 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(trails.Ring(1)[i].x, float(i + 1));
    EXPECT_EQ(trails.heads[40], 7u) << "new slots are empty rings";

    // Copying a particle copies its ring; killing the first moves the second's trail into it.
    size_t count = 2;
    buffer.agePercent[0] = 200.0f;
    buffer.KillDeadNoTrails(0, count);
    EXPECT_EQ(trails.counts[0], 3u);
    EXPECT_EQ(trails.Ring(0)[2].x, 3.0f);
}

TEST(ParticleBufferTest, CollisionEventsAreEmptiedWhenCollectionStops)
{
    ParticleBuffer buffer;
    buffer.SetCollectCollisionEvents(true);
    buffer.collisionEvents.push_back(ParticleCollisionEvent{});
    // Asking again for what is already on must not lose the events gathered so far; only switching
    // off clears them.
    buffer.SetCollectCollisionEvents(true);
    EXPECT_EQ(buffer.collisionEvents.size(), 1u);
    buffer.SetCollectCollisionEvents(false);
    EXPECT_TRUE(buffer.collisionEvents.empty());
}
