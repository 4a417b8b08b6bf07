#pragma once
// TimeManager (class ID 5, manager slot 7): the player's clocks. Scaled game
// time follows real time clamped per frame, a fixed-step clock drives fixed
// updates, and the active channel is what every reader of "now" sees. Real time
// comes from GetElapsedTimeSinceStart, whose source tests can replace.
#include <cstdint>

#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

struct TimeChannel
{
    double curTime = 0.0;
    double lastTime = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float inverseDeltaTime = 0.0f;
};

class TimeManager : public GlobalGameManager, public FrameClock
{
    DECLARE_OBJECT_CLASS(TimeManager)
public:
    TimeManager(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;
    // Version 1: "Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale",
    // "Maximum Particle Timestep".
    DECLARE_OBJECT_SERIALIZE()

    // The once-per-frame advance of the dynamic clock.
    virtual void Update();

    void ResetTime(bool playing);
    // Advances the fixed clock by one step when due and makes it active; false
    // restores the dynamic channel and ends the frame's fixed loop.
    bool StepFixedTime();
    bool IsFixedStepDue() const;
    void SetTimeScale(float scale);
    float GetTimeScale() const { return m_TimeScale; }
    double GetRealtimeSinceStartup() const;
    void NotifyLevelLoaded();
    void UseNominalDeltaNextFrame() { m_UseNominalDelta = true; }

    void SetFixedDeltaTime(float fixedDelta) { m_FixedChannel.deltaTime = fixedDelta; }
    float GetFixedDeltaTime() const { return m_FixedChannel.deltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    void SetMaximumDeltaTime(float maximum) { m_MaximumTimestep = maximum; }
    float GetMaximumParticleDeltaTime() const { return m_MaximumParticleTimestep; }

    const TimeChannel& GetActiveChannel() const { return m_ActiveChannel; }
    const TimeChannel& GetDynamicChannel() const { return m_DynamicChannel; }
    const TimeChannel& GetFixedChannel() const { return m_FixedChannel; }
    double GetTimeSinceLevelLoad() const { return m_ActiveChannel.curTime + m_LevelLoadOffset; }
    int32_t GetSecondFrameCount() const { return m_SecondFrameCount; }
    bool IsInFixedStep() const { return m_InFixedStep; }

    // FrameClock
    double GetCurTime() const override { return m_ActiveChannel.curTime; }
    double GetFrameTime() const override { return m_DynamicChannel.curTime; }
    double GetFixedTime() const override { return m_FixedChannel.curTime; }
    int32_t GetFrameCount() const override { return m_FrameCount; }

protected:
    ~TimeManager() override;

private:
    TimeChannel m_FixedChannel;
    TimeChannel m_DynamicChannel;
    TimeChannel m_ActiveChannel;
    bool m_SkipNextUpdate;
    bool m_UseNominalDelta;
    bool m_FirstFixedStep;
    int32_t m_FrameCount;
    int32_t m_SecondFrameCount;
    double m_ZeroTime;
    double m_RealtimeOffset;
    double m_LevelLoadOffset;
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    float m_MaximumParticleTimestep;
};

// The manager in slot 7 of the manager table; null before it is loaded.
TimeManager* GetTimeManager();

void RegisterTimeManagerClass();
