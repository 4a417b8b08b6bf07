// The simulation step, emission into the buffer, playback and the frame's update: loop time, step
// lengths, start delays, spreading and placing new particles, reservations, prewarm, the world
// collision budget and the end of finished systems. Expected values are the worked cases of the
// particle system's description unless a case says otherwise.
#include <cmath>
#include <string>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleEmission.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// One update of a system, as its job or a simulate step runs it.
void RunUpdate(ParticleSystem& system, uint32_t flags, float delta)
{
    // The record lives for one update: it is built from the system, handed to the step and
    // destroyed here. Callers therefore read results from the system itself, never from the
    // record.
    ParticleSystemUpdateData* data = ParticleSystemUpdateData::Create(system);
    UpdateParticleSystem(*data, flags, 0, delta);
    ParticleSystemUpdateData::Destroy(data);
}
} // namespace

// One subtraction per step is the rule to keep: 0.9 + 1.2 with a duration of 1 leaves 1.1, which
// is still past the end, and counts one loop rather than two.
TEST_F(ParticleSystemTest, LoopTimeWrapsOnceOrStopsAtTheDuration)
{
    struct Case
    {
        bool looping;
        float start;
        float step;
        float time;
        int32_t loops;
    };
    const Case cases[] = {
        {true, 0.9f, 0.3f, 0.9f + 0.3f - 1.0f, 1},
        // A step longer than the loop still subtracts once.
        {true, 0.9f, 1.2f, 0.9f + 1.2f - 1.0f, 1},
        {false, 0.9f, 0.3f, 1.0f, 0},
        // Reaching the duration exactly does not wrap.
        {true, 0.5f, 0.5f, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        ParticleSystemRuntimeState state;
        state.time = c.start;
        ParticleSystemRuntimeState::AdvanceTime(state, c.looping, 1.0f, c.step);
        // Exact comparison works because the table writes wrapped times as the sums that produce
        // them, with their rounding. The literal 0.2f would not equal 0.9f + 0.3f - 1.0f.
        EXPECT_EQ(state.time, c.time) << c.start << " + " << c.step;
        EXPECT_EQ(state.loopCount, c.loops) << c.start << " + " << c.step;
    }
}

TEST_F(ParticleSystemTest, FramesAreCutIntoEqualStepsAndDelaysEatTheirStart)
{
    // 0.1 / 0.03 is 3.33, rounded up to 4 steps of 0.025, so no step exceeds the maximum and none
    // is a short remainder. A frame below the maximum stays whole.
    EXPECT_EQ(SplitParticleStep(0.1f, 0.03f), 0.1f / 4.0f);
    EXPECT_EQ(SplitParticleStep(0.01f, 0.03f), 0.01f);
    struct Delay
    {
        float delay;
        float time;
        float delayAfter;
        float timeAfter;
    };
    // The smaller of delay and time is taken from both. A delay of 0.5 against 0.2 keeps 0.3 and
    // leaves no time to simulate; a delay of 0.1 is used up and leaves 0.1.
    const Delay delays[] = {
        {0.5f, 0.2f, 0.3f, 0.0f},
        {0.1f, 0.2f, 0.0f, 0.1f},
        {0.0f, 0.2f, 0.0f, 0.2f},
    };
    for (const Delay& d : delays)
    {
        // ConsumeDelay changes both arguments in place, so it works on copies and the table stays
        // constant.
        float delay = d.delay;
        float time = d.time;
        ConsumeDelay(delay, time);
        EXPECT_FLOAT_EQ(delay, d.delayAfter) << d.delay;
        EXPECT_FLOAT_EQ(time, d.timeAfter) << d.delay;
    }
}

TEST_F(ParticleSystemTest, ASystemThatDoesNotLoopStopsInTheStepThatReachesItsEnd)
{
    ParticleSystem* system = NewSystemOnGameObject();
    system->GetSettings().looping = false;
    system->GetSettings().lengthInSec = 1.0f;
    system->Play();
    ParticleSystemRuntimeState& state = system->GetState();
    // Placed by hand after Play, just short of the end and with no delay left to eat into the
    // step: 0.95 + 0.1 passes the duration of 1 and is held there.
    state.time = 0.95f;
    state.firstUpdate = false;
    state.startDelayLeft = 0.0f;
    RunUpdate(*system, 0, 0.1f);
    EXPECT_EQ(state.time, 1.0f);
    // Both flags must be set by the very step that reaches the end; no further update runs before
    // they are checked.
    EXPECT_TRUE(state.stopEmitting);
    EXPECT_TRUE(state.needsRestart);
    Destroy(system);
}

TEST_F(ParticleSystemTest, ASpeedOfZeroMakesNoStepAndOnlyFreesTheRecord)
{
    ParticleSystem* system = NewSystemOnGameObject();
    system->GetSettings().simulationSpeed = 0.0f;
    system->Play();
    ParticleSystemRuntimeState& state = system->GetState();
    ParticleSystemUpdateData* data = ParticleSystemUpdateData::Create(*system);
    // The record takes ownership of this block, and the update has to free it even though a speed
    // of 0 gives it nothing to simulate. An early return that skipped the release would leave the
    // pointer set and fail the checks below.
    data->entries =
        static_cast<SubEmitterEntry*>(AllocateMemory(sizeof(SubEmitterEntry), 16, kMemTempJobAlloc, 0, "", 0));
    data->entryCount = 1;
    UpdateParticleSystem(*data, 0, 0, 0.5f);
    EXPECT_EQ(data->entries, nullptr);
    EXPECT_EQ(data->entryCount, 0);
    EXPECT_EQ(state.time, 0.0f);
    // The 0.5 s are not kept for later either, so raising the speed afterwards does not replay
    // them.
    EXPECT_EQ(state.accumulatedTime, 0.0f);
    EXPECT_EQ(system->GetParticleBuffer().GetParticleCount(), 0u);
    ParticleSystemUpdateData::Destroy(data);
    Destroy(system);
}

TEST_F(ParticleSystemTest, AFrameEmitsTheRateAndAgesWhatItEmitted)
{
    ParticleSystem* system = NewSystemOnGameObject();
    // A fixed seed keeps the run the same each time.
    system->GetSettings().autoRandomSeed = false;
    // Without a shape particles start at the emitter and leave along +z.
    system->GetModules().shape.enabled = false;
    system->Play();
    // Rate 10 for a second in steps of 0.25 (the maximum particle step outside a player): 2, 3, 2, 3.
    for (int i = 0; i < 4; ++i)
        RunUpdate(*system, 0, 0.25f);
    const ParticleBuffer& buffer = system->GetParticleBuffer();
    // Each step is worth 10 x 0.25 = 2.5 particles. The first emits 2 and carries 0.5, the second
    // emits 3 and carries 0, and the pair repeats: 2 + 3 + 2 + 3 = 10.
    ASSERT_EQ(buffer.GetParticleCount(), 10u);
    EXPECT_FLOAT_EQ(system->GetState().time, 1.0f);
    for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
    {
        // The newest particle of a step whose carry is 0 has lived nothing of it.
        EXPECT_GE(buffer.agePercent[i], 0.0f);
        // One second of a 5 s lifetime is 20 percent, the most that a particle from the first step
        // can have aged.
        EXPECT_LE(buffer.agePercent[i], 20.0f);
        // Speed 5 along the emitter's z axis, no gravity: the particle is where its age puts it.
        const float lived = buffer.agePercent[i] / 100.0f * 5.0f;
        // An age of 10 percent is 0.5 s, which puts the particle at z = 2.5. The tolerance covers
        // rounding that builds up over the steps.
        EXPECT_NEAR(buffer.position.z[i], 5.0f * lived, 1e-4f);
    }
    Destroy(system);
}

TEST_F(ParticleSystemTest, NewParticlesAreSpreadOverTheirStep)
{
    ParticleSystem* system = NewSystemOnGameObject();
    system->GetModules().shape.enabled = false;
    system->GetModules().initial.startSpeed.SetScalar(0.0f);
    system->GetModules().initial.startLifetime.SetScalar(5.0f);
    ParticleSystemRuntimeState& state = system->GetState();
    // These two values are set directly, in place of a CountOverTime call, because Emit takes the
    // spacing and the carried fraction of the spread particles from them.
    state.emission.interval = 0.25f;
    state.emission.accumulator = 0.5f;
    ParticleSystemUpdateData* data = ParticleSystemUpdateData::Create(*system);
    ParticleBuffer& buffer = system->GetParticleBuffer();
    // Four spread particles and one burst particle over a step of 1 s.
    Emit(*data, buffer, 4, 5, 1.0f, 1.0f, 0.0f);
    ASSERT_EQ(buffer.GetParticleCount(), 5u);
    // Spread particle i has lived (0.5 + i) x 0.25 s, so the first is the youngest of the four.
    // The burst particle follows them in the buffer with age 0. As a share of the 5 s lifetime,
    // 0.125 s is 2.5 percent.
    const float lived[5] = {0.125f, 0.375f, 0.625f, 0.875f, 0.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(buffer.agePercent[i], lived[i] * 100.0f / 5.0f) << i;

    // In world space the emitter's motion places a particle where the emitter was at its birth.
    system->GetSettings().moveWithTransform = kParticleSimulationWorld;
    state.emitterVelocity = Vector3f(10.0f, 0.0f, 0.0f);
    state.emission.interval = 1.0f;
    state.emission.accumulator = 0.5f;
    // Drops the five earlier particles so that index 0 is the new one. The record was created
    // before these settings changed, and Emit still follows the new ones.
    buffer.Resize(0);
    Emit(*data, buffer, 1, 1, 1.0f, 0.1f, 1.0f);
    ASSERT_EQ(buffer.GetParticleCount(), 1u);
    // The particle lies 0.15 s of motion behind the emitter: 10 x 0.15 = 1.5 against the direction
    // of travel.
    EXPECT_FLOAT_EQ(buffer.position.x[0], -1.5f);

    // At the particle limit nothing is added.
    system->GetModules().initial.maxNumParticles = 1;
    // Three burst particles are asked for with the one place already taken. The position check
    // after it shows that the living particle is not overwritten.
    Emit(*data, buffer, 0, 3, 1.0f, 0.1f, 0.0f);
    EXPECT_EQ(buffer.GetParticleCount(), 1u);
    EXPECT_FLOAT_EQ(buffer.position.x[0], -1.5f);
    ParticleSystemUpdateData::Destroy(data);
    Destroy(system);
}

TEST_F(ParticleSystemTest, EmissionReservesForItsEstimate)
{
    struct Case
    {
        float lifetime;
        float rate;
        std::vector<std::pair<float, float>> bursts;
        int32_t limit;
        // Rate x lifetime plus the largest sum of bursts that one lifetime can span. Bursts of 10
        // at 0 s and 20 at 3 s give 20 for a lifetime of 2 but 30 for a lifetime of 4. The
        // particle limit plays no part: a limit of 40 still gives 80.
        uint64_t estimate;
        // The estimate held to the particle limit and to 50000, then rounded up to a multiple of
        // 32: 80 becomes 96, a limit of 40 becomes 64, and 70000 is cut to 50000 and becomes
        // 50016.
        size_t reserved;
    };
    const Case cases[] = {
        {5.0f, 10.0f, {{0.0f, 30.0f}}, 1000, 80, 96},
        {2.0f, 0.0f, {{0.0f, 10.0f}, {3.0f, 20.0f}}, 1000, 20, 32},
        {4.0f, 0.0f, {{0.0f, 10.0f}, {3.0f, 20.0f}}, 1000, 30, 32},
        {7.0f, 10000.0f, {}, 100000, 70000, 50016},
        {5.0f, 10.0f, {{0.0f, 30.0f}}, 40, 80, 64},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* system = NewSystem();
        ParticleSystemModuleSet& modules = system->GetModules();
        modules.initial.startLifetime.SetScalar(c.lifetime);
        modules.initial.maxNumParticles = c.limit;
        modules.emission.rateOverTime.SetScalar(c.rate);
        // The count has to match the slots filled below, and a case may list at most eight bursts,
        // the number of slots in the module.
        modules.emission.m_BurstCount = int32_t(c.bursts.size());
        for (size_t i = 0; i < c.bursts.size(); ++i)
        {
            modules.emission.m_Bursts[i].time = c.bursts[i].first;
            modules.emission.m_Bursts[i].countCurve.SetScalar(c.bursts[i].second);
        }
        EXPECT_EQ(EstimateMaxParticles(*system), c.estimate) << c.lifetime << " " << c.rate;
        ReserveForEmission(*system);
        EXPECT_EQ(system->GetParticleBuffer().GetCapacity(), c.reserved) << c.lifetime << " " << c.rate;
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, PlayOnAPausedSystemKeepsItsParticlesTimeAndSeed)
{
    ParticleSystem* system = NewSystemOnGameObject();
    system->Play();
    RunUpdate(*system, 0, 0.25f);
    // Simulate leaves the system paused and takes it off the active list, hence the index of -1.
    system->Simulate(0, 0.25f);
    ParticleSystemRuntimeState& state = system->GetState();
    ASSERT_EQ(state.playState, kParticleSystemPaused);
    EXPECT_EQ(system->GetActiveIndex(), -1);
    const size_t count = system->GetParticleBuffer().GetParticleCount();
    const float time = state.time;
    const uint32_t seed = system->GetSettings().randomSeed;
    // Without living particles, the comparison of counts after Play would prove nothing.
    ASSERT_GT(count, 0u);
    system->Play();
    EXPECT_EQ(state.playState, kParticleSystemPlaying);
    EXPECT_EQ(system->GetParticleBuffer().GetParticleCount(), count);
    EXPECT_EQ(state.time, time);
    EXPECT_EQ(system->GetSettings().randomSeed, seed);
    // Resuming must also put the system back on the active list, or frame updates would pass it
    // by.
    EXPECT_GE(system->GetActiveIndex(), 0);
    Destroy(system);
}

TEST_F(ParticleSystemTest, PrewarmStartsWhereTheLifetimeWrapsIntoTheLoop)
{
    ParticleSystem* system = NewSystemOnGameObject();
    ParticleSystemSettings& settings = system->GetSettings();
    settings.lengthInSec = 2.0f;
    settings.prewarm = true;
    system->GetModules().initial.startLifetime.SetScalar(5.0f);
    float prewarm = 0.0f;
    ASSERT_TRUE(system->ComputePrewarmTime(prewarm, 0.0f));
    EXPECT_EQ(prewarm, 5.0f);
    // 5 s of prewarm over a 2 s loop is two whole loops and 1 s more. Starting at 2 - 1 = 1 makes
    // the prewarm end exactly on a loop boundary: 1 + 5 = 6.
    EXPECT_EQ(system->GetState().time, 1.0f);
    Destroy(system);
}

TEST_F(ParticleSystemTest, APrewarmBeyondFloatPrecisionIsRefused)
{
    ParticleLogRecorder log;
    ParticleSystem* system = NewSystemOnGameObject();
    ParticleSystemSettings& settings = system->GetSettings();
    settings.prewarm = true;
    // Set past the checks a read applies: a step of 0.02 vanishes against 2e7 s.
    system->GetModules().initial.startLifetime.SetScalar(2.0e7f);
    // A value the function would not produce, to show that a refusal leaves the output untouched.
    float prewarm = -1.0f;
    // Near 2e7 neighbouring floats are 2 apart, so adding 0.02 gives the same number again and the
    // time would never advance.
    EXPECT_FALSE(system->ComputePrewarmTime(prewarm, 0.0f));
    EXPECT_EQ(prewarm, -1.0f);
    EXPECT_EQ(log.Count("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely "
                        "a too large value."),
              1u);
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheSubEmitterLifetimeWalkEndsAtACycle)
{
    ParticleSystem* a = NewSystem();
    ParticleSystem* b = NewSystem();
    a->GetModules().sub.enabled = true;
    b->GetModules().sub.enabled = true;
    a->GetModules().initial.startLifetime.SetScalar(1.0f);
    b->GetModules().initial.startLifetime.SetScalar(2.0f);
    static ParticleSystem* s_A;
    static ParticleSystem* s_B;
    // Assigned on each run, since statics outlive the systems they point to. They are static so
    // that the lambda can use them without a capture.
    s_A = a;
    s_B = b;
    // a spawns b and itself, b spawns a: the walk from a reaches b once (1 + 2) and stops there.
    auto graph = [](const ParticleSystem& system, dynamic_array<ParticleSystem*>& out)
    {
        if (&system == s_A)
        {
            out.push_back(s_B);
            // The edge from a to itself is the shortest cycle; a walk that did not remember its
            // path would never return.
            out.push_back(s_A);
        }
        else
            out.push_back(s_A);
    };
    EXPECT_EQ(ParticleSystem::GetMaxSubEmitterLifetime(*a, 1.0f, graph), 3.0f);
    EXPECT_EQ(ParticleSystem::GetMaxSubEmitterLifetime(*b, 2.0f, graph), 3.0f);
    // With its own sub-emitters off, b is still a child of a and its lifetime still counts, so the
    // result stays 1 + 2.
    b->GetModules().sub.enabled = false;
    EXPECT_EQ(ParticleSystem::GetMaxSubEmitterLifetime(*a, 1.0f, graph), 3.0f);
    // With the module off at the root there is no walk at all, and the result is 0 rather than the
    // root's own lifetime of 1.
    a->GetModules().sub.enabled = false;
    EXPECT_EQ(ParticleSystem::GetMaxSubEmitterLifetime(*a, 1.0f, graph), 0.0f);
    Destroy(a);
    Destroy(b);
}

TEST_F(ParticleSystemTest, TheWorldCollisionBudgetIsSharedInListOrder)
{
    const int32_t counts[3] = {10, 100, 100};
    int32_t budgets[3] = {};
    // An equal share is 30 each. The first system needs 10 of it, and the 20 it leaves go to the
    // second, which gets 50. The third keeps 30, and the whole budget of 90 is handed out.
    ShareCollisionBudget(90, counts, budgets, 3);
    EXPECT_EQ(budgets[0], 10);
    EXPECT_EQ(budgets[1], 50);
    EXPECT_EQ(budgets[2], 30);
}

TEST_F(ParticleSystemTest, AFrameUpdatesPlayingSystemsInJobsAndRetiresFinishedOnes)
{
    ParticleSystem* playing = NewSystemOnGameObject();
    playing->Play();
    ParticleSystem::BeginUpdateAll();
    // The job stays pending until EndUpdateAll, so the system's results are read after that call.
    EXPECT_TRUE(playing->IsJobPending());
    ParticleSystem::EndUpdateAll();
    EXPECT_FALSE(playing->IsJobPending());
    EXPECT_GE(playing->GetActiveIndex(), 0);

    // A system with nothing alive and emission ended leaves in the end step; its stop action
    // deactivates its game object unless a parent drives it.
    ParticleSystem* finished = NewSystemOnGameObject();
    ParticleSystem* driven = NewSystemOnGameObject();
    for (ParticleSystem* system : {finished, driven})
    {
        system->GetSettings().stopAction = kParticleStopActionDeactivate;
        system->Play();
        // Stopped before any update has run, so nothing was emitted. Stop itself does not take the
        // system off the active list, as the next check shows.
        system->Stop(true);
        EXPECT_GE(system->GetActiveIndex(), 0);
    }
    driven->GetState().drivenByParent = true;
    // Called without a matching BeginUpdateAll: retiring belongs to the end step and does not
    // depend on jobs started in the same frame.
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(finished->GetActiveIndex(), -1);
    EXPECT_EQ(finished->GetState().playState, kParticleSystemStopped);
    EXPECT_FALSE(finished->GetGameObject().IsActive());
    // Being driven by a parent holds back the stop action alone; the system is still retired.
    EXPECT_EQ(driven->GetActiveIndex(), -1);
    EXPECT_TRUE(driven->GetGameObject().IsActive());
    EXPECT_GE(playing->GetActiveIndex(), 0);
    Destroy(playing);
    Destroy(finished);
    Destroy(driven);
}
