/*
 * Fills new records from one shared generator, so what a record holds depends on how many draws
 * came before it. After Seed, the same calls in the same order give the same contents. The
 * generator has no lock of its own.
 */
#include "Game/Plugins/Json/SampleDataFactory.h"

SampleRandom& SampleDataFactory::Random()
{
    static SampleRandom s_Random = SampleRandom::FromTickCount();
    return s_Random;
}

OrvixEngine::Vector3 SampleDataFactory::MakePoint(SampleRandom& random)
{
    // Floats keep 24 significant bits, so larger integers are rounded: 16777217 becomes 16777216.
    const float x = float(random.Next());
    const float y = float(random.Next());
    const float z = float(random.Next());
    return OrvixEngine::Vector3{x, y, z};
}

namespace
{
// Id, Number and Point, in that order.
template <class R> R* Filled(R* record)
{
    // A record takes six words: two for Id, one for Number and three for Point. Changing the order
    // changes every seeded record.
    record->Id = SampleDataFactory::Random().NewGuidText();
    record->Number = SampleDataFactory::Random().Next();
    record->Point = SampleDataFactory::MakePoint(SampleDataFactory::Random());
    return record;
}
} // namespace

SampleDataRecord* SampleDataFactory::MakeRecord()
{
    return Filled(SampleDataRecord::New());
}

SampleChildRecord* SampleDataFactory::MakeChildRecord()
{
    return Filled(SampleChildRecord::New());
}

SampleContainerRecord* SampleDataFactory::MakeContainerRecord()
{
    SampleContainerRecord* record = Filled(SampleContainerRecord::New());
    record->ChildrenByIndex = ManagedDictionary<int32_t, SampleChildRecord*>::New();
    // The dictionary, with keys 0 to 3, is filled before the list, and the two hold eight
    // different children.
    for (int32_t key = 0; key < 4; ++key)
        record->ChildrenByIndex->Add(key, MakeChildRecord());
    record->Children = ManagedList<SampleChildRecord>::New();
    for (int32_t i = 0; i < 4; ++i)
        record->Children->Add(MakeChildRecord());
    return record;
}
