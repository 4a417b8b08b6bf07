// Sub-emitters: the module's collection and stored form, the frame's trees, the spawn rotation,
// death emission and the simulation-space helpers.
#include <algorithm>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/Modules/SubModule.h"
#include "Modules/ParticleSystem/ParticleSubEmitters.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Replaces the parent's list and switches the module on, so a test can call it again to rearrange
// the same systems. Entries are stored in the order given, repeats and null emitters included,
// which leaves sorting and filtering to the code under test.
void List(ParticleSystem& parent, const std::vector<std::pair<ParticleSystem*, int32_t>>& entries)
{
    SubModule& sub = parent.GetModules().sub;
    sub.enabled = true;
    sub.subEmitters.resize(0);
    for (const auto& entry : entries)
    {
        SubEmitterData data;
        data.emitter = entry.first;
        data.type = entry.second;
        sub.subEmitters.push_back(data);
    }
}

// Two systems ordered by instance ID, smaller first.
std::pair<ParticleSystem*, ParticleSystem*> Ordered(ParticleSystem* a, ParticleSystem* b)
{
    // Collection sorts by instance ID, so the tests sort the pair themselves and do not rely on
    // the order in which the systems were created.
    return a->GetInstanceID() < b->GetInstanceID() ? std::make_pair(a, b) : std::make_pair(b, a);
}

// An element of the older layout (version 1) as the type-tree reader meets it.
struct StoredSubEmitterV1
{
    PPtr<ParticleSystem> emitter;
    int32_t type = 0;
    // All four low bits set: 8 + 4 + 2 + 1.
    int32_t properties = 15;
    // Carries the name of the current element type, so the reader takes these bytes for that type
    // in an older version.
    static const char* GetTypeString() { return "SubEmitterData"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(emitter, "emitter");
        transfer.Transfer(type, "type");
        transfer.Transfer(properties, "properties");
    }
};
} // namespace

// Birth entries come first, then collision, then death, and within a type the smaller instance ID
// leads. The repeated birth entry for a is dropped, but a stays listed for death, because a pair
// of type and system counts once: four entries give three.
TEST_F(ParticleSystemTest, SubEmittersCollectByTypeThenInstanceIDOnce)
{
    ParticleSystem* parent = NewSystemOnGameObject();
    const auto [a, b] = Ordered(NewSystemOnGameObject(), NewSystemOnGameObject());
    List(*parent, {{a, kSubEmitterDeath}, {b, kSubEmitterBirth}, {a, kSubEmitterBirth}, {a, kSubEmitterBirth}});
    const SubModule& sub = parent->GetModules().sub;
    ParticleSystem* systems[4] = {};
    int32_t properties[4] = {};
    // Starting at -1 shows that all three counts are written, including the collision count of 0.
    int32_t birth = -1, collision = -1, death = -1;
    ASSERT_EQ(sub.CollectSubEmitters(systems, properties, birth, collision, death), 3);
    EXPECT_EQ(systems[0], a);
    EXPECT_EQ(systems[1], b);
    EXPECT_EQ(systems[2], a);
    EXPECT_EQ(birth, 2);
    EXPECT_EQ(collision, 0);
    EXPECT_EQ(death, 1);

    // A child whose own game object is inactive is left out although it resolves.
    b->GetGameObject().SetActive(false);
    // Without b there remain a for birth and a for death. The properties are optional, so null is
    // passed for them.
    EXPECT_EQ(sub.CollectSubEmitters(systems, nullptr, birth, collision, death), 2);
    EXPECT_EQ(birth, 1);
    // A disabled module collects nothing.
    parent->GetModules().sub.enabled = false;
    EXPECT_EQ(sub.CollectSubEmitters(systems, nullptr, birth, collision, death), 0);
    // One entry that resolves to nothing needs no room.
    List(*parent, {{nullptr, kSubEmitterBirth}});
    EXPECT_EQ(sub.GetSubEmitterCapacity(), 0);
    for (ParticleSystem* system : {parent, a, b})
        Destroy(system);
}

TEST_F(ParticleSystemTest, AnOlderSubEmitterElementLosesTheLifetimeBit)
{
    StoredSubEmitterV1 stored;
    // The bytes and the type tree both come from the old structure; the reader needs the tree to
    // find the fields and the version.
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    SubEmitterData read;
    SafeReadFromBytes(tree, bytes, read);
    // The bit of value 8 is cleared on reading version 1: 15 - 8 = 7.
    EXPECT_EQ(read.properties, 7);
}

// Walks the children into a flat list in which a system stands after the one whose fence it waits
// for. When a system turns up again deeper down, it is entered there and its earlier entry is
// emptied.
TEST_F(ParticleSystemTest, TheSystemTreeKeepsEachSystemOnceAfterTheParentItWaitsFor)
{
    ParticleSystem* a = NewSystemOnGameObject();
    // A lists C then B (C sorts first by instance ID); B lists C.
    const auto [c, b] = Ordered(NewSystemOnGameObject(), NewSystemOnGameObject());
    List(*a, {{c, kSubEmitterBirth}, {b, kSubEmitterBirth}});
    List(*b, {{c, kSubEmitterBirth}});
    dynamic_array<ParticleSystemTreeEntry> tree(kMemTempAlloc);
    // The caller enters the root itself; CollectSystemTree appends what lies below it.
    tree.push_back(ParticleSystemTreeEntry{a, nullptr, 0});
    CollectSystemTree(*a, tree, 0);
    // The root, the emptied entry, B and C. The earlier entry keeps its place with a null system,
    // so code going through the tree has to skip nulls.
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(tree[1].system, nullptr); // C at depth 0, emptied
    EXPECT_EQ(tree[1].depth, 0);
    EXPECT_EQ(tree[2].system, b);
    EXPECT_EQ(tree[2].depth, 0);
    EXPECT_EQ(tree[3].system, c);
    EXPECT_EQ(tree[3].depth, 1);
    EXPECT_EQ(tree[3].dependsOn, &b->GetJobFence());

    // Reached again no deeper (A lists B and C, B lists C): one entry, after B.
    List(*a, {{b, kSubEmitterBirth}, {c, kSubEmitterCollision}});
    // Keeps the root and drops the rest, ready for another walk.
    tree.resize(1);
    CollectSystemTree(*a, tree, 0);
    // Birth sorts before collision, so B is walked first although C has the smaller ID. B enters C
    // at depth 1, and A's own entry for C at depth 0 then adds nothing.
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[1].system, b);
    EXPECT_EQ(tree[2].system, c);
    EXPECT_EQ(tree[2].dependsOn, &b->GetJobFence());

    // A cycle (C lists A) ends the walk instead of recursing without end.
    List(*c, {{a, kSubEmitterDeath}});
    tree.resize(1);
    CollectSystemTree(*a, tree, 0);
    EXPECT_EQ(tree.size(), 3u);
    // The systems still form a cycle here, so marking has to come to an end on one as well. A
    // marked child no longer emits on its own.
    MarkSubEmitters(*a);
    EXPECT_TRUE(c->GetState().drivenByParent);
    EXPECT_TRUE(c->GetState().isSubEmitter);
    EXPECT_TRUE(c->GetState().stopEmitting);
    for (ParticleSystem* system : {a, b, c})
        Destroy(system);
}

TEST_F(ParticleSystemTest, TheSpawnRotationsUpVectorIsNeverAlongTheMove)
{
    struct Case
    {
        Vector3f velocity;
        Vector3f up;
    };
    // The up vector is normally +y. For a move along y that would be parallel to the move and span
    // no rotation, so +z takes its place.
    const Case cases[] = {{Vector3f(0, 0, -3), Vector3f(0, 1, 0)}, {Vector3f(0, 2, 0), Vector3f(0, 0, 1)}};
    for (const Case& c : cases)
    {
        // Column 1 of the result is up and column 2 is forward.
        const Matrix3x3f r = GetSubEmitterSpawnRotation(c.velocity);
        EXPECT_NEAR(r.Get(0, 1), c.up.x, 1e-6f);
        EXPECT_NEAR(r.Get(1, 1), c.up.y, 1e-6f);
        EXPECT_NEAR(r.Get(2, 1), c.up.z, 1e-6f);
        // Forward is the move.
        EXPECT_NEAR(r.Get(0, 2) * Magnitude(c.velocity), c.velocity.x, 1e-5f);
        // Forward has length 1, so multiplying by the speed gives the velocity back: for the first
        // case, -1 * 3 = -3 along z.
        EXPECT_NEAR(r.Get(1, 2) * Magnitude(c.velocity), c.velocity.y, 1e-5f);
        EXPECT_NEAR(r.Get(2, 2) * Magnitude(c.velocity), c.velocity.z, 1e-5f);
    }
}

TEST_F(ParticleSystemTest, ADyingParticleFiresEveryDeathSubEmitterAlike)
{
    ParticleSystem* parent = NewSystem();
    ParticleSystem* first = NewSystem();
    ParticleSystem* second = NewSystem();
    ParticleSystem* silent = NewSystem();
    for (ParticleSystem* child : {first, second})
    {
        EmissionModule& emission = child->GetModules().emission;
        emission.m_BurstCount = 1;
        ParticleSystemEmissionBurst::SetCountRange(emission.m_Bursts[0].countCurve, 2.0f, 9.0f);
    }
    silent->GetModules().emission.m_BurstCount = 0;
    SubEmitterEntry entries[3] = {{0, first}, {0, second}, {0, silent}};
    ParticleSystemUpdateData data(parent, &parent->GetSettings(), &parent->GetState());
    // The same array serves as the full list and as the death group, so all three children react
    // to a death. The counts have to match it.
    data.entries = data.death = entries;
    data.entryCount = data.deathCount = 3;
    ParticleBuffer& buffer = parent->GetParticleBuffer();
    buffer.Reserve(32);
    buffer.Resize(2);
    for (size_t i = 0; i < 2; ++i)
    {
        // Resize makes these particles without an emission, so the test fills in their values
        // itself.
        buffer.position.x[i] = buffer.position.y[i] = buffer.position.z[i] = 0.0f;
        buffer.velocity.x[i] = buffer.velocity.y[i] = buffer.velocity.z[i] = 0.0f;
        buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
        // Age is in percent of the lifetime: 101 is past its end and dies, 50 lives on.
        buffer.agePercent[i] = i == 0 ? 101.0f : 50.0f;
        buffer.inverseStartLifetime[i] = 1.0f;
        buffer.randomSeed[i] = 77u + uint32_t(i);
        buffer.size.x[i] = 1.0f;
        buffer.color[i] = 0xFFFFFFFFu;
    }
    size_t count = 2;
    TriggerDeathSubEmitters(data, buffer, 0, count);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(buffer.agePercent[0], 50.0f); // the survivor moved onto the dead one's place
    const size_t n = first->GetParticleBuffer().GetParticleCount();
    EXPECT_GE(n, 2u);
    EXPECT_LE(n, 9u);
    EXPECT_EQ(second->GetParticleBuffer().GetParticleCount(), n);
    // More deaths of other seeds: each burst count (2 to 9, drawn from the parent particle's
    // generator) is the same for both children every time, so the generators agree.
    std::vector<size_t> firstCounts, secondCounts;
    for (uint32_t seed = 100; seed < 108; ++seed)
    {
        buffer.Resize(1);
        buffer.randomSeed[0] = seed;
        buffer.agePercent[0] = 101.0f;
        count = 1;
        // The children's buffers keep growing over the deaths, so a single burst is measured as
        // the difference before and after.
        const size_t before[2] = {first->GetParticleBuffer().GetParticleCount(),
                                  second->GetParticleBuffer().GetParticleCount()};
        TriggerDeathSubEmitters(data, buffer, 0, count);
        firstCounts.push_back(first->GetParticleBuffer().GetParticleCount() - before[0]);
        secondCounts.push_back(second->GetParticleBuffer().GetParticleCount() - before[1]);
    }
    EXPECT_EQ(firstCounts, secondCounts);
    // Equal lists would prove little if every seed gave the same count, so the counts must also
    // vary.
    EXPECT_NE(*std::min_element(firstCounts.begin(), firstCounts.end()),
              *std::max_element(firstCounts.begin(), firstCounts.end()))
        << "the seeds should give different counts";
    // No bursts, no particles.
    EXPECT_EQ(silent->GetParticleBuffer().GetParticleCount(), 0u);
    // The entries are a local array of this test, so the data lets go of them before both end.
    data.entries = data.death = nullptr;
    data.entryCount = data.deathCount = 0;
    for (ParticleSystem* system : {parent, first, second, silent})
        Destroy(system);
}

TEST(ParticleSimulationSpaceTest, RemapsAndConversions)
{
    float scale = 0.0f, offset = 0.0f;
    // Scale is 1 / (6 - 2) = 0.25 and offset is -2 * 0.25 = -0.5, which takes 2 to 0 and 6 to 1.
    RemapRangeToUnit(2.0f, 6.0f, scale, offset);
    EXPECT_EQ(scale, 0.25f);
    EXPECT_EQ(offset, -0.5f);

    Matrix4x4f a = Matrix4x4f::identity;
    a.Get(0, 0) = 2.0f;
    Matrix4x4f b = Matrix4x4f::identity;
    b.Get(1, 1) = 3.0f;
    Matrix3x3f first, second;
    // Both sides are in the same space, so no conversion is needed; the matrices are still set to
    // identity and can be used regardless of the result.
    EXPECT_FALSE(GetSimulationSpaceConversion(first, second, true, true, a, b));
    EXPECT_EQ(first.Get(0, 0), 1.0f);
    EXPECT_EQ(second.Get(1, 1), 1.0f);
    // With different spaces the two results are opposite ways: b comes first and a second.
    EXPECT_TRUE(GetSimulationSpaceConversion(first, second, false, true, a, b));
    EXPECT_EQ(first.Get(1, 1), 3.0f);
    EXPECT_EQ(second.Get(0, 0), 2.0f);

    // Module in local space, system in world space: B with its columns scaled.
    Matrix3x3f out;
    GetSimulationSpaceTransform(out, false, true, a, b, Vector3f(1, 2, 4));
    // Column 1 of b holds 3 and is scaled by 2, giving 6; column 2 holds 1 and is scaled by 4.
    EXPECT_EQ(out.Get(1, 1), 6.0f);
    EXPECT_EQ(out.Get(2, 2), 4.0f);
    GetSimulationSpaceTransform(out, true, true, a, b, Vector3f(1, 2, 4));
    // With both in world space the scale alone remains.
    EXPECT_EQ(out.Get(1, 1), 2.0f);
    GetSimulationSpaceTransform(out, false, false, a, b, Vector3f(1, 2, 4));
    // With both in local space the scale is left out as well: 1, not 4.
    EXPECT_EQ(out.Get(2, 2), 1.0f);
}

TEST_F(ParticleSystemTest, AChildStartedByItsParentPlaysWithoutEmittingFromTheNoiseFieldsStart)
{
    ParticleSystem* child = NewSystemOnGameObject();
    child->GetState().playState = kParticleSystemStopped;
    // A value other than 0 makes the reset by the start visible.
    child->GetModules().noise.scrollOffset = 5.0f;
    StartSubEmitterChild(*child);
    EXPECT_EQ(child->GetState().playState, kParticleSystemPlaying);
    EXPECT_TRUE(child->GetState().stopEmitting);
    // An index of 0 or more shows that the child has joined the active systems.
    EXPECT_GE(child->GetActiveIndex(), 0);
    EXPECT_EQ(child->GetModules().noise.scrollOffset, 0.0f);
    // Already playing: its field keeps scrolling.
    child->GetModules().noise.scrollOffset = 2.0f;
    StartSubEmitterChild(*child);
    EXPECT_EQ(child->GetModules().noise.scrollOffset, 2.0f);
    // On an inactive game object nothing starts.
    ParticleSystem* hidden = NewSystemOnGameObject(false);
    StartSubEmitterChild(*hidden);
    EXPECT_NE(hidden->GetState().playState, kParticleSystemPlaying);
    Destroy(child);
    Destroy(hidden);
}
