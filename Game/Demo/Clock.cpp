/*
 * Keeps a run count in a player preference and runs a one-second wait as a hand-written
 * enumerator. Start reads the stored text, adds one, writes it back, saves, and only then hands a
 * fresh ClockWait to StartCoroutine. From there the routine moves on through its own m_Step, while
 * Update counts frames in m_Updates; the two share no state. The registrar at the end builds both
 * managed classes.
 */
#include "Game/Demo/Clock.h"

#include <string>

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/PlayerPrefs.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
const char kRunsKey[] = "Clock runs";
const int32_t kLogEveryUpdates = 30;
const float kWaitSeconds = 1.0f;

// The stored count: its decimal digits; anything else (a first run's "") counts as none.
int32_t ReadCount(KestromString* text)
{
    int32_t count = 0;
    // A null string skips the loop and gives 0, the same answer as an empty one.
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
    {
        const uint16_t digit = text->chars[i];
        // The size test comes before the multiplication, so the largest result is 100000000 * 10 +
        // 9 = 1000000009, which still fits an int32_t. "1000000000" is accepted, while
        // "1000000010" reaches its tenth digit with 100000001 and gives 0.
        if (digit < '0' || digit > '9' || count > 100000000)
            return 0;
        count = count * 10 + (digit - '0');
    }
    return count;
}

void Say(const std::string& line)
{
    Debug::LogMessage(&KestromStringFromUTF8(line.c_str())->object);
}
} // namespace

KestromClass* Clock::ManagedClass()
{
    // Built on the first call and kept in the static; later calls return the same class.
    static KestromClass* s_Class =
        ManagedClassDefinition<Clock>(DemoImage(), "", "Clock", ManagedClassOf<MonoBehaviour>())
            .Field<&Clock::m_Updates>("m_Updates", kKestromFieldPrivate)
            .Field<&Clock::m_LastDraw>("m_LastDraw", kKestromFieldPrivate)
            .Method<&Clock::Start>("Start")
            .Method<&Clock::Update>("Update")
            .Done();
    return s_Class;
}

KestromClass* ClockWait::ManagedClass()
{
    // The IEnumerator interface is what lets a plain object serve as a coroutine, so its three
    // members are registered under the interface's names.
    static KestromClass* s_Class = ManagedClassDefinition<ClockWait>(DemoImage(), "", "ClockWait", nullptr)
                                       .Field<&ClockWait::m_Step>("m_Step", kKestromFieldPrivate)
                                       .Field<&ClockWait::m_Current>("m_Current", kKestromFieldPrivate)
                                       .Method<&ClockWait::MoveNext>("MoveNext")
                                       .Method<&ClockWait::get_Current>("get_Current")
                                       .Method<&ClockWait::Reset>("Reset")
                                       .Implementing(KestromCorlib().ienumerator)
                                       .Done();
    return s_Class;
}

void Clock::Start()
{
    KestromString* key = KestromStringFromUTF8(kRunsKey);
    // Text that ReadCount rejects gives 0, so the count starts over at 1.
    const int32_t runs = ReadCount(PlayerPrefs::GetString(key)) + 1;
    PlayerPrefs::SetString(key, KestromStringFromUTF8(std::to_string(runs).c_str()));
    PlayerPrefs::Save();
    Say("Clock: run " + std::to_string(runs));
    // No constructor is called here: MoveNext relies on m_Step being zero in the new object.
    StartCoroutine(KestromAllocateObject(ClockWait::ManagedClass()));
}

void Clock::Update()
{
    // Incremented before the test, so the first update is number 1 and the logged ones are 30, 60,
    // 90 and so on.
    if (++m_Updates % kLogEveryUpdates != 0)
        return;
    m_LastDraw = Random::Range(1, 1000);
    Say("Clock: update " + std::to_string(m_Updates) + ", draw " + std::to_string(m_LastDraw));
}

bool ClockWait::MoveNext()
{
    // The first call sees step 0, leaves the wait in m_Current and returns true; the next sees 1,
    // logs and returns false, which ends the routine.
    if (m_Step++ == 0)
    {
        m_Current = WaitForSeconds::New(kWaitSeconds);
        return true;
    }
    m_Current = nullptr;
    Say("Clock: waited one second");
    return false;
}

namespace
{
const KestromImageRegistrar s_ClockRegistrar(
    []
    {
        Clock::ManagedClass();
        ClockWait::ManagedClass();
    });
} // namespace
