/*
 * Every result comes from the one state word, which each draw advances, so equal seeds give equal
 * sequences. A copied generator continues on its own from the same point.
 */
#include "Game/Plugins/Json/SampleRandom.h"

#include <chrono>

#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromLibrary.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
uint64_t NextWord(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

KestromClass* SampleRandom::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SampleRandom>(GamePluginsImage(), "", "SampleRandom", KestromCorlib().valueType,
                                             kKestromClassValueType)
            .Field<&SampleRandom::m_State>("m_State", kKestromFieldPrivate)
            .Done();
    return s_Class;
}

SampleRandom SampleRandom::FromTickCount()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    // Only whole milliseconds count, so two calls within one millisecond return equal generators.
    return Seeded(uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(ticks).count()));
}

int32_t SampleRandom::Next()
{
    // Dropping 33 bits leaves 31, so the result runs from 0 to 2147483647 and the conversion can't
    // turn negative.
    return int32_t(NextWord(m_State) >> 33);
}

double SampleRandom::NextDouble()
{
    // Keeps 53 bits, as many as a double holds exactly, and divides by 2^53; the largest result is
    // 1 - 2^-53.
    return double(NextWord(m_State) >> 11) * (1.0 / 9007199254740992.0);
}

KestromString* SampleRandom::NewGuidText()
{
    const uint64_t high = NextWord(m_State);
    const uint64_t low = NextWord(m_State);
    KestromGuid guid;
    guid.a = int32_t(high >> 32);
    guid.b = int16_t(high >> 16);
    // Puts the version 4 in the top four bits: 0xABCD becomes 0x4BCD.
    guid.c = int16_t((high & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        guid.d[i] = uint8_t(low >> (8 * i));
    // Sets the top two bits to the variant 10, so 0xFF becomes 0xBF.
    guid.d[0] = uint8_t((guid.d[0] & 0x3F) | 0x80);
    return KestromStringFromUTF8(KestromGuidText(guid).c_str());
}
