// The emission module's defaults, checks and counting.
#include "Modules/ParticleSystem/Modules/EmissionModule.h"

#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
// The shortest repeat interval: an animated value below it would make a burst's repeat count divide
// by (almost) nothing.
const float kMinRepeatInterval = 0.01f;

// Repeats one time and one random value over four lanes and reads lane 0, so single values follow
// the same curve code as blocks.
float EvaluateOne(const MinMaxCurve& curve, float t, float r)
{
    const float times[4] = {t, t, t, t};
    const float randoms[4] = {r, r, r, r};
    float out[4];
    EvaluateMinMaxCurve4(curve, times, randoms, out);
    return out[0];
}

// Whole particles of a count, 0 for anything below 0 (and for NaN).
uint32_t WholeCount(float value)
{
    // Written as a negated comparison so that NaN also lands here; converting NaN or a value of -1
    // or below to unsigned would be undefined.
    if (!(value >= 1.0f))
        return 0;
    // 4294967040 is the largest float below 2^32. Larger values would not fit the conversion, so
    // they are capped at this same number, 0xFFFFFF00.
    if (value >= 4294967040.0f)
        return 0xFFFFFF00u;
    return uint32_t(value);
}

// Adds the amount to the carry and takes the whole particles out of it.
uint32_t TakeWholeParticles(EmissionState& state, float amount)
{
    const float sum = state.accumulator + amount;
    const uint32_t count = WholeCount(sum);
    // The fraction stays for the next call, so low rates still emit: an amount of 0.25 per step
    // yields one particle every fourth step. A carry of 0.6 plus 0.7 gives one particle and leaves
    // about 0.3.
    state.accumulator = sum - float(count);
    // The share of the step between two particles: an amount of 4 gives 0.25. Amounts near zero
    // use 1 instead of dividing by them.
    state.interval = amount < 0.0001f ? 1.0f : 1.0f / amount;
    return count;
}

// Drops the fraction, 2.9 becoming 2, and the comparison sends negative values and NaN to 0.
float WholeNonNegative(float value)
{
    const float whole = std::trunc(value);
    return whole >= 0.0f ? whole : 0.0f;
}
} // namespace

// Above kMaxBursts one heap array holds the whole list, not just the surplus. An earlier heap
// array is freed and its contents are not carried over.
void EmissionBurstSlots::resize(size_t n)
{
    m_Count = n;
    m_Whole.reset();
    if (n > EmissionModule::kMaxBursts)
        m_Whole.reset(new ParticleSystemEmissionBurst[n]);
}

// Brings an oversized list back to the fixed slots: the first kMaxBursts bursts are kept and the
// rest are dropped. Without a heap array the bursts already sit in the slots.
void EmissionBurstSlots::KeepFirstSlots()
{
    if (!m_Whole)
        return;
    for (size_t i = 0; i < EmissionModule::kMaxBursts; ++i)
    {
        m_Slots[i].time = m_Whole[i].time;
        // Swapped, so the slot's old curve moves to the heap array and goes away with it.
        m_Slots[i].countCurve.Swap(m_Whole[i].countCurve);
        m_Slots[i].cycleCount = m_Whole[i].cycleCount;
        m_Slots[i].repeatInterval = m_Whole[i].repeatInterval;
    }
    // Has to follow the loop, which still reads from this array; the count is then lowered to
    // match the slots.
    m_Whole.reset();
    m_Count = EmissionModule::kMaxBursts;
}

void EmissionModule::ResetToDefaults()
{
    enabled = true;
    rateOverTime.Initialize(kMinMaxCurveConstant, 10.0f);
    rateOverDistance.Initialize(kMinMaxCurveConstant, 0.0f);
    m_BurstCount = 0;
    // Resets the slots beyond the used count too, so raising m_BurstCount later exposes default
    // bursts rather than old ones.
    for (ParticleSystemEmissionBurst& burst : m_Bursts)
        burst.ResetToDefaults();
}

// m_BurstCount is a plain int that the property table exposes, so it can hold a negative or
// oversized value. Loops over the bursts take their limit from here.
size_t EmissionModule::GetUsedBurstCount() const
{
    return size_t(std::clamp<int32_t>(m_BurstCount, 0, kMaxBursts));
}

void EmissionModule::Validate(float duration)
{
    rateOverTime.SetScalar(std::max(rateOverTime.scalar, 0.0f));
    rateOverDistance.SetScalar(std::max(rateOverDistance.scalar, 0.0f));
    for (size_t i = 0; i < GetUsedBurstCount(); ++i)
    {
        ParticleSystemEmissionBurst& burst = m_Bursts[i];
        // duration must not be negative, since std::clamp needs its lower limit to be no greater
        // than its upper one. A time equal to duration is allowed, and CountOverTime allows for
        // it.
        burst.time = std::clamp(burst.time, 0.0f, duration);
        burst.countCurve.SetScalar(WholeNonNegative(burst.countCurve.scalar));
        burst.countCurve.minScalar = WholeNonNegative(burst.countCurve.minScalar);
        // The top bit marks a negative number stored as unsigned. It becomes 0, which CountBursts
        // treats as repeating without a limit.
        if ((burst.cycleCount & 0x80000000u) != 0)
            burst.cycleCount = 0;
        // The negated test also replaces NaN.
        if (!(burst.repeatInterval >= kMinRepeatInterval))
            burst.repeatInterval = kMinRepeatInterval;
    }
}

// Counts the particles for the step from t0 to t1 within one loop of the system; t1 below t0 means
// that the step passed the loop's end. The result is rate plus bursts, and ratePart receives the
// rate's share alone.
uint32_t EmissionModule::CountOverTime(EmissionState& state, float t0, float t1, float duration,
                                       uint64_t& ratePart) const
{
    // Drawn before the rate is looked at, so the generator advances by one even when the rate is
    // 0. Moving it would change the random values of the bursts that follow.
    const float r = state.random.NextFloat();
    // Time before 0 emits nothing: a step from -0.5 to 0.1 counts as 0.1 seconds.
    const float start = std::max(t0, 0.0f);
    const float end = std::max(t1, 0.0f);
    const bool wrapped = end < start;
    float amount = 0.0f;
    if (rateOverTime.scalar > 0.0f)
    {
        // The rate at the step's end is applied to the whole step, and a curve below 0 counts as
        // 0.
        const float rateAtEnd = std::max(EvaluateOne(rateOverTime, end / duration, r), 0.0f);
        // With duration 5, a step from 4.9 to 0.1 takes 0.1 seconds at the rate for curve time
        // 0.02 plus 0.1 seconds at the rate for curve time 1.
        if (wrapped)
            amount = end * rateAtEnd +
                     (duration - start) * std::max(EvaluateOne(rateOverTime, duration / duration, r), 0.0f);
        else
            amount = (end - start) * rateAtEnd;
    }
    uint32_t bursts = 0;
    if (wrapped)
    {
        // The start of the new loop is counted before the tail of the old one. Both draw from the
        // same generator, so swapping the calls would change the counts of random bursts.
        bursts = CountBursts(state, true, duration, 0.0f, end);
        // The window leaves out its upper limit, so the extra 0.0001 lets a burst placed exactly
        // at duration fire. Repeats are off for this part.
        bursts += CountBursts(state, false, duration, start, duration + 0.0001f);
    }
    else
        bursts = CountBursts(state, true, duration, start, end);
    // Just the rate goes through the carry; burst counts are whole already.
    const uint32_t fromRate = TakeWholeParticles(state, amount);
    ratePart = fromRate;
    return fromRate + bursts;
}

uint32_t EmissionModule::CountBursts(EmissionState& state, bool repeats, float duration, float a, float b) const
{
    const float curveTime = b / duration;
    uint32_t total = 0;
    for (size_t i = 0; i < GetUsedBurstCount(); ++i)
    {
        const ParticleSystemEmissionBurst& burst = m_Bursts[i];
        // The window includes a and excludes b, so a burst on the border of two adjoining steps
        // fires in one of them.
        bool fires = a <= burst.time && burst.time < b;
        // Repeats matter once the burst's own time lies before the window; a cycle count of 1 has
        // none.
        if (!fires && repeats && burst.time < a && burst.cycleCount != 1)
        {
            // The limit is applied again because the table hands out the field's address, so the
            // interval can change after Validate.
            const float interval = std::max(burst.repeatInterval, kMinRepeatInterval);
            const float k0 = (a - burst.time) / interval;
            // The first firing counts as a cycle: with cycleCount 3 the repeats come at k = 1 and
            // 2, and a window starting at k0 = 2 or later is exhausted. A count of 0 never runs
            // out.
            const bool exhausted = burst.cycleCount != 0 && k0 >= float(burst.cycleCount - 1);
            // Fires when the window passes a whole number of intervals. A burst at 1 with interval
            // 0.5 and window 1.4 to 1.6 goes from 0.8 to 1.2, so it fires. A window that spans
            // several repeats still fires once, and a repeat exactly at b belongs to this window,
            // not the next.
            fires = !exhausted && std::trunc((b - burst.time) / interval) > std::trunc(k0);
        }
        if (fires)
            total += CountBurst(state, burst, curveTime);
    }
    return total;
}

uint32_t EmissionModule::CountBurst(EmissionState& state, const ParticleSystemEmissionBurst& burst, float t)
{
    const MinMaxCurve& curve = burst.countCurve;
    switch (curve.GetEvaluatedMode())
    {
    case kMinMaxCurveConstant:
        // Draws no random value, unlike the other two cases.
        return WholeCount(curve.scalar);
    case kMinMaxCurveRandomBetweenConstants:
    {
        const uint32_t a = WholeCount(curve.minScalar);
        const uint32_t b = WholeCount(curve.scalar);
        // The limits may be stored in either order.
        const uint32_t lo = std::min(a, b);
        const uint32_t hi = std::max(a, b);
        const uint32_t u = state.random.Next();
        const uint64_t span = uint64_t(hi - lo) + 1u;
        // Both limits can come up and the span is at least 1, so the remainder is always defined.
        // Limits 2 and 5 give a span of 4, and u = 10 gives 2 + 2 = 4.
        return lo + uint32_t(u % span);
    }
    default:
        return WholeCount(EvaluateOne(curve, t, state.random.NextFloat()));
    }
}

uint32_t EmissionModule::CountOverDistance(EmissionState& state, const Vector3f& velocity, float t, float dt,
                                           float duration) const
{
    // Returns before the random draw, so an unused distance rate leaves the generator, the carry
    // and the interval untouched.
    if (rateOverDistance.scalar == 0.0f)
        return 0;
    const float r = state.random.NextFloat();
    // The rate is per unit of distance: rate 2 at speed 3 for 0.5 seconds amounts to 3 particles.
    const float amount = std::max(EvaluateOne(rateOverDistance, t / duration, r), 0.0f) * dt * Magnitude(velocity);
    // Uses the same carry as CountOverTime, so fractions from time and distance add up together
    // when both are given the same state; the later call sets the interval.
    return TakeWholeParticles(state, amount);
}

namespace
{
// The slot is a template argument so that each instance is a plain function taking just the
// system, as the table's getters must be.
template <int Slot> ParticleSystemEmissionBurst& BurstOf(ParticleSystem& system)
{
    return system.GetModules().emission.m_Bursts[Slot];
}
// Returns the curve itself, not its scalar, to go with the kParticleStoredCurveScalar kind in the
// table.
template <int Slot> void* BurstCountCurve(ParticleSystem& s)
{
    return &BurstOf<Slot>(s).countCurve;
}
template <int Slot> void* BurstCountMin(ParticleSystem& s)
{
    return &BurstOf<Slot>(s).countCurve.minScalar;
}
template <int Slot> void* BurstTime(ParticleSystem& s)
{
    return &BurstOf<Slot>(s).time;
}
template <int Slot> void* BurstCycles(ParticleSystem& s)
{
    return &BurstOf<Slot>(s).cycleCount;
}
template <int Slot> void* BurstInterval(ParticleSystem& s)
{
    return &BurstOf<Slot>(s).repeatInterval;
}

// Getters return void*, so an entry's kind is the sole record of the type behind the address and
// has to match the field. The eight slots are listed whatever m_BurstCount says, so a slot's
// values can be reached before it is in use.
const ParticlePropertyDescriptor kEmissionModuleProperties[] = {
    {"EmissionModule.enabled", kParticleStoredBool,
     [](ParticleSystem& s) -> void* { return &s.GetModules().emission.enabled; }},
    {"EmissionModule.rateOverTime.scalar", kParticleStoredCurveScalar,
     [](ParticleSystem& s) -> void* { return &s.GetModules().emission.rateOverTime; }},
    {"EmissionModule.rateOverTime.minScalar", kParticleStoredFloat,
     [](ParticleSystem& s) -> void* { return &s.GetModules().emission.rateOverTime.minScalar; }},
    {"EmissionModule.rateOverDistance.scalar", kParticleStoredCurveScalar,
     [](ParticleSystem& s) -> void* { return &s.GetModules().emission.rateOverDistance; }},
    {"EmissionModule.rateOverDistance.minScalar", kParticleStoredFloat,
     [](ParticleSystem& s) -> void* { return &s.GetModules().emission.rateOverDistance.minScalar; }},
    {"EmissionModule.m_Bursts.Array.data[0].countCurve.scalar", kParticleStoredCurveScalar, &BurstCountCurve<0>},
    {"EmissionModule.m_Bursts.Array.data[0].countCurve.minScalar", kParticleStoredFloat, &BurstCountMin<0>},
    {"EmissionModule.m_Bursts.Array.data[1].countCurve.scalar", kParticleStoredCurveScalar, &BurstCountCurve<1>},
    {"EmissionModule.m_Bursts.Array.data[1].countCurve.minScalar", kParticleStoredFloat, &BurstCountMin<1>},
    {"EmissionModule.m_Bursts.Array.data[2].countCurve.scalar", kParticleStoredCurveScalar, &BurstCountCurve<2>},
    {"EmissionModule.m_Bursts.Array.data[2].countCurve.minScalar", kParticleStoredFloat, &BurstCountMin<2>},
    {"EmissionModule.m_Bursts.Array.data[3].countCurve.scalar", kParticleStoredCurveScalar, &BurstCountCurve<3>},
    {"EmissionModule.m_Bursts.Array.data[3].countCurve.minScalar", kParticleStoredFloat, &BurstCountMin<3>},
    {"EmissionModule.m_Bursts.Array.data[4].countCurve.scalar", kParticleStoredCurveScalar, &BurstCountCurve<4>},
    {"EmissionModule.m_Bursts.Array.data[4].countCurve.minScalar", kParticleStoredFloat, &BurstCountMin<4>},
    {"EmissionModule.m_Bursts.Array.data[5].countCurve.scalar", kParticleStoredCurveScalar, &BurstCountCurve<5>},
    {"EmissionModule.m_Bursts.Array.data[5].countCurve.minScalar", kParticleStoredFloat, &BurstCountMin<5>},
    {"EmissionModule.m_Bursts.Array.data[6].countCurve.scalar", kParticleStoredCurveScalar, &BurstCountCurve<6>},
    {"EmissionModule.m_Bursts.Array.data[6].countCurve.minScalar", kParticleStoredFloat, &BurstCountMin<6>},
    {"EmissionModule.m_Bursts.Array.data[7].countCurve.scalar", kParticleStoredCurveScalar, &BurstCountCurve<7>},
    {"EmissionModule.m_Bursts.Array.data[7].countCurve.minScalar", kParticleStoredFloat, &BurstCountMin<7>},
    {"EmissionModule.m_Bursts.Array.data[0].time", kParticleStoredFloat, &BurstTime<0>},
    {"EmissionModule.m_Bursts.Array.data[1].time", kParticleStoredFloat, &BurstTime<1>},
    {"EmissionModule.m_Bursts.Array.data[2].time", kParticleStoredFloat, &BurstTime<2>},
    {"EmissionModule.m_Bursts.Array.data[3].time", kParticleStoredFloat, &BurstTime<3>},
    {"EmissionModule.m_Bursts.Array.data[4].time", kParticleStoredFloat, &BurstTime<4>},
    {"EmissionModule.m_Bursts.Array.data[5].time", kParticleStoredFloat, &BurstTime<5>},
    {"EmissionModule.m_Bursts.Array.data[6].time", kParticleStoredFloat, &BurstTime<6>},
    {"EmissionModule.m_Bursts.Array.data[7].time", kParticleStoredFloat, &BurstTime<7>},
    {"EmissionModule.m_Bursts.Array.data[0].cycleCount", kParticleStoredUInt, &BurstCycles<0>},
    {"EmissionModule.m_Bursts.Array.data[1].cycleCount", kParticleStoredUInt, &BurstCycles<1>},
    {"EmissionModule.m_Bursts.Array.data[2].cycleCount", kParticleStoredUInt, &BurstCycles<2>},
    {"EmissionModule.m_Bursts.Array.data[3].cycleCount", kParticleStoredUInt, &BurstCycles<3>},
    {"EmissionModule.m_Bursts.Array.data[4].cycleCount", kParticleStoredUInt, &BurstCycles<4>},
    {"EmissionModule.m_Bursts.Array.data[5].cycleCount", kParticleStoredUInt, &BurstCycles<5>},
    {"EmissionModule.m_Bursts.Array.data[6].cycleCount", kParticleStoredUInt, &BurstCycles<6>},
    {"EmissionModule.m_Bursts.Array.data[7].cycleCount", kParticleStoredUInt, &BurstCycles<7>},
    {"EmissionModule.m_Bursts.Array.data[0].repeatInterval", kParticleStoredFloat, &BurstInterval<0>},
    {"EmissionModule.m_Bursts.Array.data[1].repeatInterval", kParticleStoredFloat, &BurstInterval<1>},
    {"EmissionModule.m_Bursts.Array.data[2].repeatInterval", kParticleStoredFloat, &BurstInterval<2>},
    {"EmissionModule.m_Bursts.Array.data[3].repeatInterval", kParticleStoredFloat, &BurstInterval<3>},
    {"EmissionModule.m_Bursts.Array.data[4].repeatInterval", kParticleStoredFloat, &BurstInterval<4>},
    {"EmissionModule.m_Bursts.Array.data[5].repeatInterval", kParticleStoredFloat, &BurstInterval<5>},
    {"EmissionModule.m_Bursts.Array.data[6].repeatInterval", kParticleStoredFloat, &BurstInterval<6>},
    {"EmissionModule.m_Bursts.Array.data[7].repeatInterval", kParticleStoredFloat, &BurstInterval<7>},
    {"EmissionModule.m_BurstCount", kParticleStoredInt,
     [](ParticleSystem& s) -> void* { return &s.GetModules().emission.m_BurstCount; }},
};
} // namespace

// The count is computed from the array, so entries can be added to the table alone.
EmissionModulePropertyBindings::EmissionModulePropertyBindings()
    : TableModulePropertyBindings(kEmissionModuleProperties,
                                  int32_t(sizeof(kEmissionModuleProperties) / sizeof(kEmissionModuleProperties[0])))
{
}
