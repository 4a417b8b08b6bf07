// Time, random draws, property names, the wait instructions and tracked references through the
// managed API. Expected values come from the documented rules: the time-scale bounds and message,
// the draw formulas over the engine's xorshift step, zlib's CRC-32 of the UTF-8 text, and the
// wait and comparison rules.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Core/Utilities/Random.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/PropertyName.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TrackedReference.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::PropertyName;
using OrvixEngine::Random;
using OrvixEngine::Time;

const char kValuesAssembly[] = "Assembly-TimeRandomTests.dll";

// The time in seconds that the replaced clock reports. Tests advance it by hand, so no test has to
// sleep and the results don't depend on the machine's speed.
double s_Now = 0.0;
double ReadTestClock()
{
    return s_Now;
}

// A wrapper of a native item, as the animation API's states are.
struct TrackedState : OrvixEngine::TrackedReference
{
    static KestromClass* ManagedClass();
};

// Defined with TrackedReference's managed class as its parent, so that the runtime sees a
// TrackedState as a kind of tracked reference.
KestromClass* TrackedState::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TrackedState>(KestromDefineImage(kValuesAssembly), "", "TrackedState",
                                             ManagedClassOf<OrvixEngine::TrackedReference>())
            .Done();
    return s_Class;
}

class TimeRandomTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override
    {
        // The time manager's class is registered along with the engine classes because the object
        // produced below needs its type record.
        StartWithEngineClasses(kValuesAssembly, &RegisterTimeManagerClass);
        s_Now = 100.0;
        // The test clock is set and installed before the time manager is produced, so any time the
        // manager reads while starting comes from it. The former source is kept for TearDown.
        m_PreviousSource = SetElapsedTimeSource(&ReadTestClock);
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassTypeRecord(),
                                                           TimeManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                           kCreateObjectDefault));
        SetManagerInTable(kTimeManagerSlot, m_Time);
        // A copy of the whole generator state. The tests reseed the global generator, and TearDown
        // puts this copy back so that later tests don't inherit their seeds.
        m_SavedRand = GetGlobalRand();
    }
    void TearDown() override
    {
        GetGlobalRand() = m_SavedRand;
        // The slot is emptied before the manager is destroyed, so the table doesn't hold a pointer
        // to a dead object in between.
        SetManagerInTable(kTimeManagerSlot, nullptr);
        DestroyObjectImmediate(m_Time, false);
        SetElapsedTimeSource(m_PreviousSource);
        StopWithEngineClasses();
    }

    TimeManager* m_Time = nullptr;
    ElapsedTimeSource m_PreviousSource = nullptr;
    Rand m_SavedRand;
};

TEST_F(TimeRandomTest, TimeScaleOutsideZeroToHundredIsRefusedAndLogged)
{
    const char kRefusal[] = "Time.timeScale is out of range. Needs to be between 0 and 100.";
    struct Case
    {
        float scale;
        bool taken;
    };
    // Both bounds, 0 and 100, are accepted. NaN needs its own row: it compares false with
    // everything, so a test written as below 0 or above 100 would let it through.
    const Case cases[] = {{2.5f, true},
                          {150.0f, false},
                          {-0.1f, false},
                          {100.0f, true},
                          {100.5f, false},
                          {0.0f, true},
                          {std::numeric_limits<float>::quiet_NaN(), false}};
    // Follows the last accepted scale. After 2.5 is taken and 150 refused, the getter must still
    // give 2.5, and the refusal count must have gone up by one.
    float expected = Time::get_timeScale();
    int32_t refusals = 0;
    for (const Case& c : cases)
    {
        Time::set_timeScale(c.scale);
        if (c.taken)
            expected = c.scale;
        else
            ++refusals;
        EXPECT_EQ(Time::get_timeScale(), expected) << c.scale;
        EXPECT_EQ(CountLogged(kRefusal), refusals) << c.scale;
    }
}

TEST_F(TimeRandomTest, RealtimeClockIsTheTimeManagersNarrowedToFloat)
{
    const float start = Time::get_realtimeSinceStartup();
    // 1.25 is exact in binary, so the narrowing to float adds no error here and the sum can be
    // compared without a tolerance.
    s_Now += 1.25;
    EXPECT_EQ(Time::get_realtimeSinceStartup(), start + 1.25f);
}

TEST_F(TimeRandomTest, IntegerRangesFollowTheGlobalGenerator)
{
    struct Case
    {
        int32_t min;
        int32_t max;
    };
    // Covers a single possible value, reversed bounds, ranges across zero, and a span of
    // 2147483648, which doesn't fit in a signed 32-bit integer.
    const Case cases[] = {{0, 1}, {10, 0}, {-3, 4}, {7, -7}, {std::numeric_limits<int32_t>::min(), 0}};
    GetGlobalRand().SetSeed(7);
    // Seeded like the global generator and advanced by one word per draw. It runs on through all
    // the cases, so a call that drew more or less than one word would put the two out of step.
    Rand reference(7);
    for (const Case& c : cases)
        for (int32_t draw = 0; draw < 64; ++draw)
        {
            const int32_t value = Random::RandomRangeInt(c.min, c.max);
            const uint32_t word = reference.Get();
            // Unsigned arithmetic keeps the wide spans defined. For -3..4 the span is 7, so a word
            // with remainder 5 gives 2. For the reversed 10..0 the span is 10 and the remainder is
            // taken off, so remainder 3 gives 7. The first bound can be drawn, the second can't.
            const uint32_t low = static_cast<uint32_t>(c.min);
            const int32_t expected = c.min < c.max
                                         ? static_cast<int32_t>(low + word % (static_cast<uint32_t>(c.max) - low))
                                         : static_cast<int32_t>(low - word % (low - static_cast<uint32_t>(c.max)));
            ASSERT_EQ(value, expected) << c.min << ".." << c.max;
            if (c.min < c.max)
            {
                EXPECT_GE(value, c.min);
                EXPECT_LT(value, c.max);
            }
            else
            {
                EXPECT_GT(value, c.max);
                EXPECT_LE(value, c.min);
            }
        }
    // Equal bounds give the bound and leave the generator where it was.
    const Rand before = GetGlobalRand();
    EXPECT_EQ(Random::RandomRangeInt(5, 5), 5);
    EXPECT_EQ(GetGlobalRand().w, before.w);
    EXPECT_EQ(GetGlobalRand().x, before.x);
}

TEST_F(TimeRandomTest, UnitValuesReachBothEndsAndRangesRunFromMaxToMin)
{
    // With x = 0 the step's new word is w ^ (w >> 19): 0 from w = 0, 0x7fffff in the low 23 bits from
    // w = 0x7ffff0.
    struct Case
    {
        uint32_t w;
        float value;
        float range;
    };
    // 0x7ffff0 shifted right by 19 is 0xf, and the xor of the two is 0x7fffff, the largest 23-bit
    // value, so t is exactly 1. Range mixes t * min + (1 - t) * max: t = 0 gives 5, t = 1 gives 2.
    const Case cases[] = {{0u, 0.0f, 5.0f}, {0x7ffff0u, 1.0f, 2.0f}};
    for (const Case& c : cases)
    {
        GetGlobalRand() = Rand();
        GetGlobalRand().x = 0;
        GetGlobalRand().w = c.w;
        // get_value advances the generator, so the state is kept and put back to let Range draw
        // the same word.
        const Rand start = GetGlobalRand();
        EXPECT_EQ(Random::get_value(), c.value);
        GetGlobalRand() = start;
        EXPECT_EQ(Random::Range(2.0f, 5.0f), c.range);
    }
    // t is the low 23 bits times the float 1/8388607 (bits 0x34000001).
    const uint32_t kInverseBits = 0x34000001u;
    float inverse;
    // Copying the bytes gives the float with exactly these bits and avoids reading an integer
    // through a float pointer, which the language doesn't allow.
    std::memcpy(&inverse, &kInverseBits, sizeof(inverse));
    GetGlobalRand().SetSeed(3);
    Rand reference(3);
    for (int32_t draw = 0; draw < 32; ++draw)
    {
        const float value = Random::get_value();
        // A 23-bit integer fits a float's 24-bit precision, so the conversion is exact and the
        // product is the one step that rounds. That is why exact equality can be expected.
        EXPECT_EQ(value, static_cast<float>(reference.Get() & 0x7fffffu) * inverse) << draw;
    }
}

TEST_F(TimeRandomTest, PropertyNamesAreTheCrcOfTheirUtf8Text)
{
    // Null and empty text both give 0, which is also the CRC-32 of no bytes.
    EXPECT_EQ(PropertyName::FromString(nullptr).id, 0);
    EXPECT_EQ(PropertyName::FromString(KestromStringFromUTF8("")).id, 0);
    // The last two texts tell bytes from characters: "Größe" has 5 letters but 7 bytes in UTF-8,
    // and strlen counts the bytes.
    for (const char* text : {"abc", "_MainTex", "Größe", "名前"})
    {
        const uint32_t expected = static_cast<uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
        const PropertyName name = PropertyName::FromString(KestromStringFromUTF8(text));
        // Compared as unsigned because a checksum with its top bit set is a negative number in the
        // signed id.
        EXPECT_EQ(static_cast<uint32_t>(name.id), expected) << text;
        EXPECT_TRUE(PropertyName::op_Equality(name, PropertyName::op_Implicit(KestromStringFromUTF8(text))));
        EXPECT_EQ(name.GetHashCode(), name.id);
    }
    const PropertyName a = PropertyName::FromId(42);
    // Allocating an object of a value type gives a box, and unboxing yields the address of the
    // value inside, so the id can be written straight into it.
    KestromObject* boxedName = KestromAllocateObject(PropertyName::ManagedClass());
    *static_cast<int32_t*>(RuntimeObjectUnbox(boxedName)) = 42;
    KestromObject* boxedNumber = KestromAllocateObject(KestromCorlib().int32Class);
    *static_cast<int32_t*>(RuntimeObjectUnbox(boxedNumber)) = 42;
    EXPECT_TRUE(a.Equals(boxedName));
    // The boxed integer holds the same 42 but is of another class, so equality has to check the
    // type as well as the value.
    EXPECT_FALSE(a.Equals(boxedNumber));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_FALSE(PropertyName::FromId(43).Equals(boxedName));
    EXPECT_TRUE(PropertyName::op_Inequality(a, PropertyName::FromId(43)));
}

TEST_F(TimeRandomTest, RealtimeWaitEndsWhenTheClockReachesItsTimeWhateverTheScale)
{
    const float start = Time::get_realtimeSinceStartup();
    OrvixEngine::WaitForRealtimeSeconds* wait = OrvixEngine::WaitForRealtimeSeconds::New(2.0f);
    EXPECT_EQ(wait->m_ResumeAt, start + 2.0f);
    Time::set_timeScale(0.0f);
    // MoveNext is looked up on the enumerator interface and dispatched on the wait object, so the
    // interface route is checked against the property at every step.
    KestromMethod* moveNext = ManagedMethodNamed(KestromCorlib().ienumerator, "MoveNext");
    struct Step
    {
        double advance;
        bool waiting;
    };
    // Equality ends the wait: the test is strictly below.
    const Step steps[] = {{0.0, true}, {1.5, true}, {0.5, false}, {3.0, false}};
    for (const Step& step : steps)
    {
        s_Now += step.advance;
        EXPECT_EQ(wait->get_keepWaiting(), step.waiting) << s_Now;
        EXPECT_EQ(ManagedVirtualCall<bool>(wait, moveNext), step.waiting) << s_Now;
    }
    // With a zero or negative time the resume point isn't after the present moment, so the wait is
    // over when first asked.
    for (const float time : {0.0f, -1.0f})
        EXPECT_FALSE(OrvixEngine::WaitForRealtimeSeconds::New(time)->get_keepWaiting()) << time;
    // The delay of the scheduler's wait is stored as given, NaN and negative values included.
    for (const float seconds : {-1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f})
    {
        const float stored = OrvixEngine::WaitForSeconds::New(seconds)->m_WaitSeconds;
        // NaN isn't equal to itself, so its row passes through the isnan pair instead of the
        // comparison.
        EXPECT_TRUE(stored == seconds || (std::isnan(stored) && std::isnan(seconds)));
    }
}

TEST_F(TimeRandomTest, TrackedReferencesCompareByHandleAndCountZeroAsNull)
{
    // The handles are plain numbers cast to pointers, with no native item behind them, so the
    // comparisons have to work on the handle's value alone.
    auto make = [](uintptr_t handle)
    {
        auto* state = static_cast<TrackedState*>(KestromAllocateObject(TrackedState::ManagedClass()));
        state->m_NativeHandle = reinterpret_cast<void*>(handle);
        return static_cast<OrvixEngine::TrackedReference*>(state);
    };
    OrvixEngine::TrackedReference* none = make(0);
    OrvixEngine::TrackedReference* first = make(0x1000);
    OrvixEngine::TrackedReference* same = make(0x1000);
    OrvixEngine::TrackedReference* other = make(0x2000);
    struct Case
    {
        OrvixEngine::TrackedReference* x;
        OrvixEngine::TrackedReference* y;
        bool equal;
    };
    // first and same are separate objects sharing 0x1000, so equality can't rest on identity. A
    // handle of zero equals a null reference in either position, and also another object with
    // handle zero.
    const Case cases[] = {{nullptr, nullptr, true}, {nullptr, none, true},   {none, nullptr, true},
                          {nullptr, first, false},  {first, nullptr, false}, {first, same, true},
                          {first, other, false},    {none, make(0), true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(OrvixEngine::TrackedReference::op_Equality(c.x, c.y), c.equal);
        EXPECT_EQ(OrvixEngine::TrackedReference::op_Inequality(c.x, c.y), !c.equal);
    }
    EXPECT_EQ(first->GetHashCode(), same->GetHashCode());
    EXPECT_EQ(first->GetHashCode(), 0x1000);
    // Something that is not a tracked reference counts as null.
    KestromObject* text = reinterpret_cast<KestromObject*>(KestromStringFromUTF8("state"));
    EXPECT_TRUE(none->Equals(text));
    EXPECT_FALSE(first->Equals(text));
    EXPECT_TRUE(first->Equals(same));
}
} // namespace
