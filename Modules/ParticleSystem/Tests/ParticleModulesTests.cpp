// The initial and emission modules: start values, batches, gravity and its fallback, counting over
// time, bursts and their repeats, and the limits held on burst counts and intervals. Expected values
// are the worked cases of the modules' own descriptions unless a case says otherwise.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
const char* const kGravityWarning =
    "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value  of "
    "9.81m/sec/sec for gravity. Disable stripping in Player Settings to fix this.";

EmissionState FreshEmission()
{
    EmissionState state;
    state.interval = 0.0f;
    state.accumulator = 0.0f;
    state.random.Seed(0);
    return state;
}
} // namespace

TEST_F(ParticleSystemTest, StartKeepsTheSizeMultipliersPerAxisWithoutThreeDSizes)
{
    InitialModule initial;
    initial.SetEmitOverrides(0xFFFFFFFFu, Vector3f(2.0f, 3.0f, 4.0f), Vector3f(0.0f, 0.0f, 0.0f),
                             Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    ParticleBuffer buffer;
    buffer.EnableSize3D();
    buffer.Resize(4);
    initial.Start(buffer, Matrix4x4f::identity, 0, 0.0f);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(buffer.size.x[i], 2.0f);
        EXPECT_EQ(buffer.size.y[i], 6.0f);
        EXPECT_EQ(buffer.size.z[i], 8.0f);
        // Lifetime 5 by default; the emitter's z axis is the direction.
        EXPECT_EQ(buffer.inverseStartLifetime[i], 1.0f / 5.0f);
        EXPECT_EQ(buffer.velocity.z[i], 1.0f);
        EXPECT_EQ(buffer.color[i], 0xFFFFFFFFu);
    }
}

TEST_F(ParticleSystemTest, ABatchSkipsBlocksThatAreAlreadyDead)
{
    ParticleSystem* system = NewSystem();
    InitialModule& initial = system->GetModules().initial;
    initial.startLifetime.SetScalar(1.0f);
    ParticleBuffer buffer;
    buffer.Resize(12);
    // Lifetime 1, age 0.5: the four spread particles are older than 1 s, the last two are 0.5 s old.
    EmissionBatch batch{0.0f, 0.5f, 1.0f, 1.0f, 6, 4};
    EXPECT_EQ(
        initial.StartBatch(system->GetSettings(), buffer, Matrix4x4f::identity, Vector3f(0.0f, 0.0f, 0.0f), batch, 0),
        2u);
    EXPECT_EQ(buffer.agePercent[0], 50.0f);
    EXPECT_EQ(buffer.agePercent[1], 50.0f);
    // A batch whose blocks all live writes them all, after the particles already started.
    EmissionBatch young{0.0f, 0.0f, 0.0f, 0.1f, 6, 6};
    EXPECT_EQ(
        initial.StartBatch(system->GetSettings(), buffer, Matrix4x4f::identity, Vector3f(0.0f, 0.0f, 0.0f), young, 2),
        6u);
    Destroy(system);
}

TEST_F(ParticleSystemTest, GravityFallsBackToTheDefaultWithOneWarningPerProcess)
{
    ResetInitialModuleGravityWarningForTests();
    ParticleLogRecorder log;
    InitialModule initial;
    // No modifier: no gravity and no warning.
    EXPECT_EQ(initial.GetGravity(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.Count(kGravityWarning), 0u);
    initial.gravityModifier.SetScalar(0.6f);
    EXPECT_EQ(initial.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    InitialModule other;
    other.gravityModifier.SetScalar(1.0f);
    EXPECT_EQ(other.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_EQ(log.Count(kGravityWarning), 1u);
}

TEST_F(ParticleSystemTest, TheInitialModuleChecksItsValuesAfterARead)
{
    InitialModule initial;
    initial.startLifetime.SetScalar(0.01f);
    initial.startSpeed.SetScalar(-200000.0f);
    initial.startSize.SetScalar(-1.0f);
    initial.gravityModifier.SetScalar(300000.0f);
    initial.maxNumParticles = -5;
    initial.randomizeRotationDirection = 1.5f;
    initial.Validate();
    EXPECT_EQ(initial.startLifetime.scalar, 0.05f);
    EXPECT_EQ(initial.startSpeed.scalar, -100000.0f);
    EXPECT_EQ(initial.startSize.scalar, 0.0f);
    EXPECT_EQ(initial.gravityModifier.scalar, 100000.0f);
    EXPECT_EQ(initial.maxNumParticles, 0);
    EXPECT_EQ(initial.randomizeRotationDirection, 1.0f);
}

TEST_F(ParticleSystemTest, CountingOverTimeCarriesTheFraction)
{
    EmissionModule emission;
    EmissionState state = FreshEmission();
    uint64_t spread = 0;
    EXPECT_EQ(emission.CountOverTime(state, 0.0f, 0.25f, 5.0f, spread), 2u);
    EXPECT_EQ(spread, 2u);
    EXPECT_EQ(state.accumulator, 0.5f);
    EXPECT_EQ(state.interval, 1.0f / 2.5f);
    EXPECT_EQ(emission.CountOverTime(state, 0.25f, 0.5f, 5.0f, spread), 3u);
    EXPECT_EQ(state.accumulator, 0.0f);

    // A step across the loop's end counts both parts: 0.25 x 4 + 0.25 x 4.
    emission.rateOverTime.SetScalar(4.0f);
    EmissionState wrapped = FreshEmission();
    EXPECT_EQ(emission.CountOverTime(wrapped, 3.75f, 0.25f, 4.0f, spread), 2u);
    EXPECT_EQ(wrapped.accumulator, 0.0f);
}

TEST_F(ParticleSystemTest, RepeatingBurstsFireOncePerRepeat)
{
    struct Case
    {
        uint32_t cycles;
        float interval;
        float step;
        float until;
        // The starts of the steps [t, t + step) that fire; a repeat at the end of a step fires in it.
        std::vector<float> firingSteps;
    };
    const Case cases[] = {
        // Three cycles a second apart: at 0, 1 and 2, never at 3.
        {3, 1.0f, 0.25f, 4.0f, {0.0f, 0.75f, 1.75f}},
        // One cycle: once.
        {1, 1.0f, 0.25f, 4.0f, {0.0f}},
        // Repeats closer than a step fire once per step, not once per repeat.
        {0, 0.01f, 0.1f, 0.45f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases)
    {
        EmissionModule emission;
        emission.rateOverTime.SetScalar(0.0f);
        emission.m_BurstCount = 1;
        emission.m_Bursts[0].cycleCount = c.cycles;
        emission.m_Bursts[0].repeatInterval = c.interval;
        EmissionState state = FreshEmission();
        std::vector<float> fired;
        for (int i = 0; float(i) * c.step < c.until; ++i)
        {
            uint64_t spread = 0;
            const float t0 = float(i) * c.step;
            const uint32_t count = emission.CountOverTime(state, t0, t0 + c.step, 10.0f, spread);
            EXPECT_TRUE(count == 0u || count == 30u);
            if (count == 30u)
                fired.push_back(t0);
        }
        ASSERT_EQ(fired.size(), c.firingSteps.size()) << c.cycles;
        for (size_t i = 0; i < fired.size(); ++i)
            EXPECT_NEAR(fired[i], c.firingSteps[i], 1e-5f) << c.cycles;
    }
}

TEST_F(ParticleSystemTest, BurstCountsBetweenTwoConstantsReachBothEnds)
{
    for (float low : {2.0f, 5.0f})
    {
        ParticleSystemEmissionBurst burst;
        burst.countCurve.Initialize(kMinMaxCurveRandomBetweenConstants, low == 2.0f ? 5.0f : 2.0f);
        burst.countCurve.minScalar = low;
        EmissionState state = FreshEmission();
        std::set<uint32_t> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(EmissionModule::CountBurst(state, burst, 0.0f));
        EXPECT_EQ(seen, (std::set<uint32_t>{2, 3, 4, 5})) << low;
    }
    // A constant count is its whole part and draws nothing.
    ParticleSystemEmissionBurst constant;
    constant.countCurve.SetScalar(2.7f);
    EmissionState state = FreshEmission();
    const EmissionState before = state;
    EXPECT_EQ(EmissionModule::CountBurst(state, constant, 0.0f), 2u);
    EXPECT_EQ(state.random.x, before.random.x);
}

TEST_F(ParticleSystemTest, BurstCountsAndIntervalsOutsideTheirRangeAreHeld)
{
    EmissionModule emission;
    for (auto c : {std::pair<int32_t, size_t>{12, 8}, {8, 8}, {3, 3}, {-3, 0}})
    {
        emission.m_BurstCount = c.first;
        EXPECT_EQ(emission.GetUsedBurstCount(), c.second) << c.first;
    }
    // Eight slots fire with a count of 12 (each slot at time 0, 30 particles).
    emission.m_BurstCount = 12;
    EmissionState state = FreshEmission();
    EXPECT_EQ(emission.CountBursts(state, true, 5.0f, 0.0f, 0.1f), 8u * 30u);

    // An animated interval of 0 repeats as if it were 0.01: once per step, with a finite count.
    emission.m_BurstCount = 1;
    emission.m_Bursts[0].cycleCount = 0;
    emission.m_Bursts[0].repeatInterval = 0.0f;
    EXPECT_EQ(emission.CountBursts(state, true, 5.0f, 0.5f, 0.6f), 30u);
    emission.m_Bursts[0].repeatInterval = -1.0f;
    EXPECT_EQ(emission.CountBursts(state, true, 5.0f, 0.5f, 0.6f), 30u);
}

TEST_F(ParticleSystemTest, TheEmissionModuleChecksItsBurstsAgainstTheDuration)
{
    EmissionModule emission;
    emission.m_BurstCount = 2;
    emission.m_Bursts[0].time = 4.0f;
    emission.m_Bursts[0].repeatInterval = 0.0f;
    emission.m_Bursts[1].time = -1.0f;
    emission.m_Bursts[1].countCurve.SetScalar(2.7f);
    emission.m_Bursts[1].countCurve.minScalar = -3.0f;
    emission.m_Bursts[1].cycleCount = 0x80000001u;
    emission.rateOverTime.SetScalar(-2.0f);
    emission.Validate(3.0f);
    EXPECT_EQ(emission.m_Bursts[0].time, 3.0f);
    EXPECT_EQ(emission.m_Bursts[0].repeatInterval, 0.01f);
    EXPECT_EQ(emission.m_Bursts[1].time, 0.0f);
    EXPECT_EQ(emission.m_Bursts[1].countCurve.scalar, 2.0f);
    EXPECT_EQ(emission.m_Bursts[1].countCurve.minScalar, 0.0f);
    EXPECT_EQ(emission.m_Bursts[1].cycleCount, 0u);
    EXPECT_EQ(emission.rateOverTime.scalar, 0.0f);
}

TEST_F(ParticleSystemTest, DistanceEmissionDrawsNothingWithoutARate)
{
    EmissionModule emission;
    EmissionState state = FreshEmission();
    const EmissionState before = state;
    EXPECT_EQ(emission.CountOverDistance(state, Vector3f(10.0f, 0.0f, 0.0f), 0.0f, 0.1f, 5.0f), 0u);
    EXPECT_EQ(state.random.w, before.random.w);
    emission.rateOverDistance.SetScalar(2.0f);
    // 2 per unit over 10 units/s x 0.25 s = 5.
    EXPECT_EQ(emission.CountOverDistance(state, Vector3f(10.0f, 0.0f, 0.0f), 0.0f, 0.25f, 5.0f), 5u);
}

TEST_F(ParticleSystemTest, TheModulesTablesStoreWhatIsWritten)
{
    ParticleSystem* system = NewSystem();
    ParticleSystemModuleSet& modules = system->GetModules();
    InitialModulePropertyBindings initial;
    EmissionModulePropertyBindings emission;
    struct Case
    {
        IParticleSystemModulePropertyBindings* table;
        size_t size;
        int32_t index;
        const char* path;
    };
    const Case cases[] = {
        {&initial, 30, 0, "looping"},
        {&initial, 30, 3, "InitialModule.startLifetime.scalar"},
        {&initial, 30, 26, "InitialModule.startColor.maxColor.a"},
        {&initial, 30, 29, "InitialModule.gravityModifier.minScalar"},
        {&emission, 46, 0, "EmissionModule.enabled"},
        {&emission, 46, 11, "EmissionModule.m_Bursts.Array.data[3].countCurve.scalar"},
        {&emission, 46, 31, "EmissionModule.m_Bursts.Array.data[2].cycleCount"},
        {&emission, 46, 44, "EmissionModule.m_Bursts.Array.data[7].repeatInterval"},
        {&emission, 46, 45, "EmissionModule.m_BurstCount"},
    };
    for (const Case& c : cases)
    {
        dynamic_array<ParticlePropertyEntry> entries(kMemTempAlloc);
        c.table->EnumerateProperties(entries);
        ASSERT_EQ(entries.size(), c.size) << c.path;
        EXPECT_EQ(entries[size_t(c.index)].attribute, ComputeCRC32(c.path, std::strlen(c.path))) << c.path;
    }
    // Writes are stored as given; the checks run after reads only.
    initial.SetFloatValue(*system, 3, 0.01f);
    EXPECT_EQ(modules.initial.startLifetime.scalar, 0.01f);
    initial.SetFloatValue(*system, 0, 0.0f);
    EXPECT_FALSE(system->GetSettings().looping);
    EXPECT_EQ(initial.GetFloatValue(*system, 0), 0.0f);
    emission.SetFloatValue(*system, 11, 2.7f);
    EmissionState state = FreshEmission();
    EXPECT_EQ(EmissionModule::CountBurst(state, modules.emission.m_Bursts[3], 0.0f), 2u);
    emission.SetFloatValue(*system, 31, 3.9f);
    EXPECT_EQ(modules.emission.m_Bursts[2].cycleCount, 3u);
    // An animated burst count beyond the slots is stored, and held to eight where it is used.
    emission.SetFloatValue(*system, 45, 12.7f);
    EXPECT_EQ(modules.emission.m_BurstCount, 12);
    EXPECT_EQ(modules.emission.GetUsedBurstCount(), 8u);
    Destroy(system);
}

namespace
{
// The emission module's stored form with twelve bursts.
struct StoredEmission
{
    bool enabled = true;
    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    int32_t m_BurstCount = 0;
    ParticleSystemEmissionBurst m_Bursts[12];
    static const char* GetTypeString() { return "EmissionModule"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(EmissionModule::kStoredVersion);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(rateOverTime, "rateOverTime");
        transfer.Transfer(rateOverDistance, "rateOverDistance");
        transfer.Transfer(m_BurstCount, "m_BurstCount");
        transfer.Align();
        EmissionBurstSlots slots(m_Bursts, 12);
        transfer.Transfer(slots, "m_Bursts");
    }
};
} // namespace

// A stored array of more bursts than the module has slots: both readers fill the eight slots from its
// first elements and write nothing past them (the type-tree reader writes an array as one block).
TEST_F(ParticleSystemTest, EveryReaderKeepsTheFirstEightOfALongerBurstArray)
{
    StoredEmission stored;
    stored.rateOverTime.Initialize(kMinMaxCurveConstant, 4.0f);
    stored.rateOverDistance.Initialize(kMinMaxCurveConstant, 0.0f);
    stored.m_BurstCount = 12;
    for (int i = 0; i < 12; ++i)
        stored.m_Bursts[i].time = 0.1f * float(i);
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    for (bool safe : {false, true})
    {
        EmissionModule read;
        if (safe)
            SafeReadFromBytes(tree, bytes, read);
        else
            ReadFromBytes(bytes, read);
        EXPECT_EQ(read.m_BurstCount, 12) << safe;
        EXPECT_EQ(read.GetUsedBurstCount(), 8u) << safe;
        EXPECT_EQ(read.m_Bursts[7].time, 0.1f * 7.0f) << safe;
        EXPECT_EQ(read.rateOverTime.scalar, 4.0f) << safe;
    }
}
