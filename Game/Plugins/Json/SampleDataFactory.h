#pragma once
// SampleDataFactory: records with random contents, from one generator made when the class is first
// used (seeded from the tick count; tests seed it).
#include <cstdint>

#include "Game/Plugins/Json/SampleRandom.h"
#include "Game/Plugins/Json/SampleRecords.h"

struct SampleDataFactory
{
    static SampleDataRecord* MakeRecord();
    static SampleContainerRecord* MakeContainerRecord();
    static SampleChildRecord* MakeChildRecord();

    // The three numbers of a point, each a random integer converted to float.
    static OrvixEngine::Vector3 MakePoint(SampleRandom& random);
    static SampleRandom& Random();
    static void Seed(uint64_t seed) { Random() = SampleRandom::Seeded(seed); }
};
