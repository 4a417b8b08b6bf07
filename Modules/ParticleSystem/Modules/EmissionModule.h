// How many particles are born: rates over time and distance, and up to eight bursts at set times of
// the loop, each possibly repeating. The module counts only; the emission state (carry, spacing and
// generator) lives in the system's runtime state.
#pragma once

#include <climits>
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
        if constexpr (V::IsSafeRead())
        {
            if (transfer.IsVersionAtMost(1))
            {
                // Version 1 kept the count as a range of whole numbers.
                uint32_t minCount = 0;
                uint32_t maxCount = 0;
                transfer.Transfer(minCount, "minCount");
                transfer.Transfer(maxCount, "maxCount");
                SetCountRange(countCurve, float(minCount), float(maxCount));
            }
        }
    }
    // A constant when both ends are equal, else two constants from low to high.
    static void SetCountRange(MinMaxCurve& curve, float low, float high)
    {
        curve.Initialize(low == high ? kMinMaxCurveConstant : kMinMaxCurveRandomBetweenConstants, high);
        curve.minScalar = low;
        curve.BuildPolynomials();
    }

    float time;
    MinMaxCurve countCurve;
    uint32_t cycleCount;
    float repeatInterval;
};

// The stored "m_Bursts" array over the module's slots: writing walks the slots in use. Reading a
// longer array than the slots goes into storage of its own, as long as the array (the readers write
// through `data()` as one block), whose first eight `KeepFirstSlots` then copies into the slots.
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
    ParticleSystemEmissionBurst* data() { return m_Whole ? m_Whole.get() : m_Slots; }
    ParticleSystemEmissionBurst& At(size_t index) { return data()[index]; }
    // After a read: a longer array's first elements go to the slots, the rest is dropped.
    void KeepFirstSlots();

private:
    ParticleSystemEmissionBurst* m_Slots;
    size_t m_Count;
    std::unique_ptr<ParticleSystemEmissionBurst[]> m_Whole;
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
    transfer.SetVersion(kStoredVersion);
    TransferEnabled(transfer);
    transfer.Transfer(rateOverTime, "rateOverTime");
    transfer.Transfer(rateOverDistance, "rateOverDistance");
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.Align();
    EmissionBurstSlots slots(m_Bursts, GetUsedBurstCount());
    transfer.Transfer(slots, "m_Bursts");
    slots.KeepFirstSlots();
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(2))
        {
            // One rate of a type: 0 over time, anything else over distance (without bursts).
            int32_t type = 0;
            transfer.Transfer(type, "m_Type");
            MinMaxCurve& rate = type != 0 ? rateOverDistance : rateOverTime;
            (type != 0 ? rateOverTime : rateOverDistance).Initialize(kMinMaxCurveConstant, 0.0f);
            transfer.Transfer(rate, "rate");
            if (type != 0)
                m_BurstCount = 0;
        }
        if (transfer.IsVersionAtMost(3))
        {
            // Four bursts as separate fields; a missing field keeps the slot's value.
            static const char* const kCounts[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
            static const char* const kMaxCounts[4] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
            static const char* const kTimes[4] = {"time0", "time1", "time2", "time3"};
            const int32_t kAbsent = INT32_MIN;
            for (int i = 0; i < 4; ++i)
            {
                int32_t count = kAbsent;
                int32_t maxCount = kAbsent;
                transfer.Transfer(count, kCounts[i]);
                if (!transfer.IsVersionAtMost(1))
                    transfer.Transfer(maxCount, kMaxCounts[i]);
                transfer.Transfer(m_Bursts[i].time, kTimes[i]);
                if (count != kAbsent)
                    ParticleSystemEmissionBurst::SetCountRange(m_Bursts[i].countCurve, float(count),
                                                               float(maxCount != kAbsent ? maxCount : count));
            }
        }
    }
}
