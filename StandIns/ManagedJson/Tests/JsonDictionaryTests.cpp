// Dictionaries the package builds and walks keep their values alive through a collection.
#include <gtest/gtest.h>

#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/ManagedJson/Tests/JsonTestRecords.h"

namespace
{
typedef ManagedDictionary<int32_t, TestLeaf*> LeafMap;

// Made in a frame of its own, so that only the dictionary refers to the leaves afterwards.
__attribute__((noinline)) LeafMap* NewLeafMap(int32_t count)
{
    LeafMap* map = LeafMap::New();
    for (int32_t key = 0; key < count; ++key)
        map->Add(key, TestLeaf::New("leaf", key));
    return map;
}

__attribute__((noinline)) void Churn()
{
    for (int32_t i = 0; i < 20000; ++i)
        TestLeaf::New("churn", i);
}
} // namespace

TEST(JsonDictionary, ValuesSurviveACollection)
{
    for (int32_t count : {1, 3, 4, 5, 9})
    {
        LeafMap* map = NewLeafMap(count);
        Churn();
        KestromCollect();
        Churn();
        ASSERT_EQ(map->Count(), count);
        for (int32_t i = 0; i < count; ++i)
        {
            ASSERT_EQ(map->ValueAt(i)->klass, TestLeaf::ManagedClass()) << count << " " << i;
            EXPECT_EQ(map->ValueAt(i)->Count, i);
        }
    }
}
