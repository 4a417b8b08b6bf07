#pragma once
// The record classes' random-number generator (splitmix64): next non-negative integer, next
// double in [0, 1), and random GUID texts. Seeded from the tick count, or a given seed in tests.
#include <cstdint>

struct KestromString;
struct KestromClass;

struct SampleRandom
{
    uint64_t m_State;

    // A value type of "GamePlugins.dll", so a class can hold one as a field.
    static KestromClass* ManagedClass();
    static SampleRandom FromTickCount();
    static SampleRandom Seeded(uint64_t seed) { return SampleRandom{seed}; }

    int32_t Next();
    double NextDouble();
    // A version-4 GUID as the hyphenated text.
    KestromString* NewGuidText();
};
static_assert(sizeof(SampleRandom) == 8, "one state word");
