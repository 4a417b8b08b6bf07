// How many particles are born: rates over time and distance, and up to eight bursts at set times of
// the loop, each possibly repeating. The module counts only; the emission state (carry, spacing and
// generator) lives in the system's runtime state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

struct EmissionState;

struct ParticleSystemEmissionBurst
{
    ParticleSystemEmissionBurst() { ResetToDefaults(); }
    void ResetToDefaults()
    {
        time = 0.0f;
        countCurve.Initialize(kMinMaxCurveConstant, 30.0f);
        cycleCount = 1;
        repeatInterval = 0.01f;
    }

    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(time, "time");
        transfer.Transfer(countCurve, "countCurve");
        transfer.Transfer(cycleCount, "cycleCount");
        transfer.Transfer(repeatInterval, "repeatInterval");
    }

    float time;
    MinMaxCurve countCurve;
    uint32_t cycleCount;
    float repeatInterval;
};

// The stored "m_Bursts" array over the module's slots: writing walks the slots in use; reading fills
// the first slots and reads the elements past the eighth into scratch that is dropped.
class EmissionBurstSlots
{
public:
    typedef ParticleSystemEmissionBurst value_type;

    EmissionBurstSlots(ParticleSystemEmissionBurst* slots, size_t count) : m_Slots(slots), m_Count(count) {}

    class iterator
    {
    public:
        iterator(EmissionBurstSlots* owner, size_t index) : m_Owner(owner), m_Index(index) {}
        ParticleSystemEmissionBurst& operator*() const { return m_Owner->At(m_Index); }
        iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_Index != other.m_Index; }
        bool operator==(const iterator& other) const { return m_Index == other.m_Index; }

    private:
        EmissionBurstSlots* m_Owner;
        size_t m_Index;
    };

    size_t size() const { return m_Count; }
    void resize(size_t n);
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_Count); }
    ParticleSystemEmissionBurst* data() { return m_Slots; }
    ParticleSystemEmissionBurst& At(size_t index);

private:
    ParticleSystemEmissionBurst* m_Slots;
    size_t m_Count;
    std::unique_ptr<ParticleSystemEmissionBurst[]> m_Dropped;
};

template <> struct SerializeTraits<EmissionBurstSlots> : SerializeTraitsForVector<EmissionBurstSlots>
{
};

class EmissionModule : public ParticleSystemModule
{
public:
    enum
    {
        kStoredVersion = 4,
        kMaxBursts = 8,
    };

    EmissionModule() { ResetToDefaults(); }

    // The module's default settings, switched on; every burst slot back to its defaults.
    void ResetToDefaults();

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class V> void Transfer(V& transfer);
    // Clamps after a transfer, given the loop's duration: rates at least 0; for each burst in use the
    // time into [0, duration], whole non-negative counts, the cycle count below 2^31, the interval at
    // least 0.01.
    void Validate(float duration);

    // The bursts in use: a count outside 0 to 8 (stored or animated) is held to the slots there are.
    size_t GetUsedBurstCount() const;

    // The count for the step from system time t0 to t1 (rate plus bursts); `ratePart` gets the
    // particles that come from the rate, which are spread over the step.
    uint32_t CountOverTime(EmissionState& state, float t0, float t1, float duration, uint64_t& ratePart) const;
    // Bursts of the window [a, b), at most one emission per burst.
    uint32_t CountBursts(EmissionState& state, bool repeats, float duration, float a, float b) const;
    static uint32_t CountBurst(EmissionState& state, const ParticleSystemEmissionBurst& burst, float t);
    uint32_t CountOverDistance(EmissionState& state, const Vector3f& velocity, float t, float dt, float duration) const;

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    int32_t m_BurstCount;
    ParticleSystemEmissionBurst m_Bursts[kMaxBursts];
};

// The emission module's animatable values: "enabled", the two rates, and every field of the eight
// burst slots whatever "m_BurstCount" says, then "m_BurstCount"; 46 paths. Every write completes the
// system's update job first.
class EmissionModulePropertyBindings : public TableModulePropertyBindings
{
public:
    EmissionModulePropertyBindings();
};

template <class V> void EmissionModule::Transfer(V& transfer)
{
    TransferEnabled(transfer);
    transfer.SetVersion(kStoredVersion);
    transfer.Transfer(rateOverTime, "rateOverTime");
    transfer.Transfer(rateOverDistance, "rateOverDistance");
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.Align();
    EmissionBurstSlots slots(m_Bursts, GetUsedBurstCount());
    transfer.Transfer(slots, "m_Bursts");
}
