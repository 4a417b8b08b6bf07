// The time manager driven by a hand-set platform clock: the reset sequence,
// clamping, drift, fixed steps, the time-scale bounds, level loads and the
// serialized form with its repairs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Objects/BaseClasses/Tests/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

namespace
{
// Seconds reported by the test clock. ReadTestClock takes no arguments, so the value has to live
// outside the fixture object.
double s_Now = 0.0;
double ReadTestClock()
{
    return s_Now;
}

// Game time moves in these tests only when Frame changes the clock and calls Update, so results
// don't depend on how fast the machine runs. Tests about clock values begin with ResetTime(true),
// because the constructor's own reset depends on IsPlaying().
class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starting away from zero makes a missing offset visible: game time must begin at 0
        // although the clock reads 100.
        s_Now = 100.0;
        // The source has to be in place before the manager is produced, since its constructor
        // calls ResetTime, which reads the clock for its offsets.
        m_PreviousSource = SetElapsedTimeSource(&ReadTestClock);
        RegisterGameManagerClasses();
        RegisterTimeManagerClass();
        // Type numbering comes after both registrations so that it covers the time manager as well
        // as its bases.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassTypeRecord(),
                                                           TimeManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                           kCreateObjectDefault));
        ASSERT_NE(m_Time, nullptr);
    }
    // Puts the earlier source back so that code running after this test doesn't keep reading
    // s_Now.
    void TearDown() override { SetElapsedTimeSource(m_PreviousSource); }

    // Advances the clock by seconds and runs one frame update.
    void Frame(double seconds)
    {
        s_Now += seconds;
        m_Time->Update();
    }

    ObjectRegistryTestScope m_Scope;
    ElapsedTimeSource m_PreviousSource = nullptr;
    TimeManager* m_Time = nullptr;
};
} // namespace

TEST_F(TimeManagerTest, ResetThenNominalThenRealTimeThenClamped)
{
    // The two scales take different branches in Update: 1.0 reads game time straight from the
    // clock, while 0.5 adds the scaled elapsed time to the previous value.
    for (float scale : {1.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        m_Time->SetTimeScale(scale);
        m_Time->ResetTime(true);
        EXPECT_FLOAT_EQ(m_Time->GetDynamicChannel().deltaTime, 0.02f);

        // The first update after a reset is skipped for game time but still counted, and it still
        // records the real 0.5 s as the unscaled delta.
        Frame(0.5);
        EXPECT_EQ(m_Time->GetDynamicChannel().curTime, 0.0);
        EXPECT_EQ(m_Time->GetActiveChannel().curTime, 0.0);
        EXPECT_EQ(m_Time->GetFrameCount(), 1);
        EXPECT_FLOAT_EQ(m_Time->GetDynamicChannel().unscaledDeltaTime, 0.5f);

        // The second update ignores the real 0.5 s and uses the nominal 0.02 s times the scale,
        // giving 0.02 at scale 1 and 0.01 at scale 0.5.
        Frame(0.5);
        const double second = 0.02f * scale;
        EXPECT_EQ(m_Time->GetDynamicChannel().curTime, second);
        EXPECT_EQ(m_Time->GetActiveChannel().curTime, second);

        // From the third update on real time counts. At scale 0.5 game time goes from 0.01 to 0.01
        // + 0.1 * 0.5 = 0.06.
        Frame(0.1);
        EXPECT_NEAR(m_Time->GetDynamicChannel().curTime, second + 0.1 * scale, 1e-6);
        EXPECT_NEAR(m_Time->GetDynamicChannel().deltaTime, 0.1f * scale, 1e-6);

        // A frame of 2 s advances by the maximum allowed timestep only.
        const double before = m_Time->GetDynamicChannel().curTime;
        // The limit applies to real elapsed time before scaling, so at scale 0.5 the step is about
        // 0.1667 s, not 0.3333 s.
        Frame(2.0);
        EXPECT_EQ(m_Time->GetDynamicChannel().deltaTime, static_cast<float>(0.33333334f * scale));
        EXPECT_NEAR(m_Time->GetDynamicChannel().curTime - before, 0.33333334f * scale, 1e-7);

        // Two updates in the same instant advance by the minimum step.
        Frame(0.0);
        EXPECT_NEAR(m_Time->GetDynamicChannel().deltaTime, 0.00001f * scale, 1e-9);
        // A step no longer than the minimum reports an inverse of 1 instead of a huge reciprocal
        // such as 100000.
        EXPECT_EQ(m_Time->GetDynamicChannel().inverseDeltaTime, 1.0f);
    }
    // ResetTime restarted the real-time origin in the second pass, so the sum covers the frames of
    // that pass alone. Neither the scale nor the frame limit shortens it.
    EXPECT_FLOAT_EQ(m_Time->GetRealtimeSinceStartup(), 0.5 + 0.5 + 0.1 + 2.0);
}

TEST_F(TimeManagerTest, AMillionFramesAtScaleOneDoNotDrift)
{
    m_Time->ResetTime(true);
    // These two calls use up the skipped frame and the nominal frame, so the loop below measures
    // plain real-time frames from a game time of 0.02.
    Frame(0.0);
    Frame(1.0 / 60.0);
    const double start = s_Now;
    for (int i = 0; i < 1000000; ++i)
        Frame(1.0 / 60.0);
    // Game time is taken from the clock each frame: exactly the real time
    // since the nominal frame, plus its 0.02.
    EXPECT_NEAR(m_Time->GetDynamicChannel().curTime, (s_Now - start) + 0.02f, 1e-9);
}

TEST_F(TimeManagerTest, ZeroScaleFreezesGameTime)
{
    m_Time->ResetTime(true);
    // ResetTime leaves the scale alone, so it can be set to zero afterwards and holds for the
    // frames that follow.
    m_Time->SetTimeScale(0.0f);
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(m_Time->GetDynamicChannel().curTime, 0.0);
    EXPECT_EQ(m_Time->GetDynamicChannel().deltaTime, 0.0f);
    // With a delta of 0 the inverse falls back to 1, which avoids a division by zero.
    EXPECT_EQ(m_Time->GetDynamicChannel().inverseDeltaTime, 1.0f);
    // Only the first step after the reset runs.
    EXPECT_TRUE(m_Time->StepFixedTime());
    // Fixed time is still 0 and the next step would be at 0.02, past the frozen dynamic time of 0,
    // so nothing more is due.
    EXPECT_FALSE(m_Time->StepFixedTime());
}

TEST_F(TimeManagerTest, FixedStepsCatchUpWithTheFrame)
{
    m_Time->ResetTime(true);
    // Right after a reset the first fixed step runs at fixed time 0.
    EXPECT_TRUE(m_Time->IsFixedStepDue());
    EXPECT_TRUE(m_Time->StepFixedTime());
    EXPECT_EQ(m_Time->GetFixedChannel().curTime, 0.0);
    EXPECT_TRUE(m_Time->IsInFixedStep());
    // The call that returns false also ends the fixed phase: it clears the in-step flag and makes
    // the dynamic channel active again.
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->IsInFixedStep());

    // The first call is the skipped frame and the second the nominal one, which brings dynamic
    // time to 0.02 without moving the clock.
    Frame(0.0);
    Frame(0.0);
    Frame(0.03); // dynamic time 0.02 + 0.03
    ASSERT_NEAR(m_Time->GetDynamicChannel().curTime, 0.05, 1e-6);
    // Dynamic time is 0.05, so steps at 0.02 and 0.04 fit, while a third would land at 0.06 and
    // has to wait for a later frame.
    const double expected[] = {0.02f, 0.02f + double(0.02f)};
    for (double fixedTime : expected)
    {
        ASSERT_TRUE(m_Time->StepFixedTime());
        EXPECT_EQ(m_Time->GetFixedChannel().curTime, fixedTime);
        EXPECT_EQ(m_Time->GetCurTime(), fixedTime);
        EXPECT_EQ(m_Time->GetActiveChannel().deltaTime, 0.02f);
    }
    EXPECT_FALSE(m_Time->IsFixedStepDue());
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetDynamicChannel().curTime);
    // The fixed clock's real time follows the dynamic one's at scale 1.
    EXPECT_NEAR(m_Time->GetFixedChannel().unscaledTime,
                m_Time->GetDynamicChannel().unscaledTime + (expected[1] - m_Time->GetDynamicChannel().curTime), 1e-9);
}

TEST_F(TimeManagerTest, TimeScaleBounds)
{
    const struct
    {
        float scale;
        bool accepted;
    } cases[] = {{0.0f, true},    {100.0f, true}, {2.5f, true},
                 {100.5f, false}, {-1.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        // Starting from a valid value that no case uses shows whether a rejected call left the old
        // scale untouched.
        m_Time->SetTimeScale(0.75f);
        LogCapture log;
        m_Time->SetTimeScale(c.scale);
        if (c.accepted)
        {
            EXPECT_EQ(m_Time->GetTimeScale(), c.scale);
            EXPECT_TRUE(log.Messages().empty());
        }
        else
        {
            EXPECT_EQ(m_Time->GetTimeScale(), 0.75f);
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0], "Time.timeScale is out of range. Needs to be between 0 and 100.");
        }
    }
}

TEST_F(TimeManagerTest, LevelLoadSkipsTheLoadingTime)
{
    m_Time->ResetTime(true);
    // Game time goes 0, 0.02, 0.12, 0.22 over these four frames, so the level load happens at
    // about 0.22.
    Frame(0.0);
    Frame(0.0);
    Frame(0.1);
    Frame(0.1);
    const double loadedAt = m_Time->GetDynamicChannel().curTime;
    m_Time->NotifyLevelLoaded();
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.0, 1e-12);
    // The load notification makes the next update a skipped one, so the 5 s spent loading never
    // reach game time.
    Frame(5.0);
    EXPECT_EQ(m_Time->GetDynamicChannel().curTime, loadedAt);
    // The frame after the skipped one uses the nominal 0.02 s instead of the real 0.1 s, taking
    // game time from 0.22 to 0.24.
    Frame(0.1);
    EXPECT_EQ(m_Time->GetDynamicChannel().curTime, loadedAt + 0.02f);
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.02, 1e-6);
    // Measured time resumes here, so the time since the load is 0.02 + 0.1 = 0.12.
    Frame(0.1);
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.12, 1e-6);
}

TEST_F(TimeManagerTest, SerializedFormAndRepairs)
{
    TypeTree tree;
    BuildObjectTypeTree(*m_Time, tree);
    const char* const names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale",
                                 "Maximum Particle Timestep"};
    TypeTreeIterator child = tree.Root().Children();
    for (const char* name : names)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(child.Name(), name);
        EXPECT_STREQ(child.Type(), "float");
        child = child.Next();
    }
    // Four float children and no more: the running clocks are not serialized. This also explains
    // the 16 bytes expected below.
    EXPECT_TRUE(child.IsNull());

    // The cases raise a zero fixed step to 0.0001, cut 50 down to 10 and pull both maximums up to
    // it, raise both maximums to a valid fixed step of 0.05, and leave consistent values alone.
    const struct
    {
        float fixed, maximum, particle;
        float expectFixed, expectMaximum, expectParticle;
    } cases[] = {
        {0.0f, 0.1f, 0.03f, 0.0001f, 0.1f, 0.03f},
        {50.0f, 0.1f, 0.03f, 10.0f, 10.0f, 10.0f},
        {0.05f, 0.01f, 0.03f, 0.05f, 0.05f, 0.05f},
        {0.02f, 0.25f, 0.04f, 0.02f, 0.25f, 0.04f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixed);
        m_Time->SetFixedDeltaTime(c.fixed);
        m_Time->SetMaximumDeltaTime(c.maximum);
        ByteArray bytes = WriteObjectBytes(*m_Time);
        ASSERT_EQ(bytes.size(), 16u);
        // The particle step is the last float.
        std::memcpy(bytes.data() + 12, &c.particle, 4);
        TimeManager* loaded = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassTypeRecord(),
                                                                        TimeManager::GetClassTypeRecord(), 0,
                                                                        kMemBaseObject, kCreateObjectDefault));
        ReadObjectBytes(*loaded, bytes);
        // The repair has to run before AwakeAfterLoad, which divides by the fixed step. In the
        // first case 0 becomes 0.0001 and the inverse 10000.
        loaded->CheckConsistency();
        loaded->AwakeAfterLoad(0);
        EXPECT_FLOAT_EQ(loaded->GetFixedDeltaTime(), c.expectFixed);
        EXPECT_FLOAT_EQ(loaded->GetMaximumDeltaTime(), c.expectMaximum);
        EXPECT_FLOAT_EQ(loaded->GetMaximumParticleDeltaTime(), c.expectParticle);
        EXPECT_FLOAT_EQ(loaded->GetFixedChannel().inverseDeltaTime, 1.0f / c.expectFixed);
        // Once loaded it is the engine's frame clock, until it goes away.
        EXPECT_EQ(&GetFrameClock(), static_cast<const FrameClock*>(loaded));
        // Destroying the manager while it is the installed frame clock makes its destructor clear
        // that registration.
        DestroyAndFreeObject(loaded);
        EXPECT_NE(&GetFrameClock(), static_cast<const FrameClock*>(loaded));
    }
}
