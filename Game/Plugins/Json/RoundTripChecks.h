#pragma once
// Three checks that write records out with the JSON package, read them back and log what came
// back: the binary form, the text form, and a typed list that keeps each item's class.
#include <cstdint>

#include "Game/Plugins/Json/SampleRandom.h"
#include "Game/Plugins/Json/SampleRecords.h"

struct BinaryRoundTripCheck : KestromObject
{
    static KestromClass* ManagedClass();
    void Run();
};

struct TextRoundTripCheck : KestromObject
{
    static KestromClass* ManagedClass();
    void Run();
};

struct TypedListRoundTripCheck : KestromObject
{
    SampleRandom m_Random;

    static KestromClass* ManagedClass();
    static TypedListRoundTripCheck* New();
    void Run();
    SampleItem* MakeItem();
    SampleNamedItem* MakeNamedItem();
};

// Number 5, Ratio 4.98, the fixed name, Values 4, 7, 25, 34, Kind 0.
SampleItem* MakeFixedSampleItem();
