// The two awakening orders of the awake-from-load queue: loaded objects by
// ascending instance ID within a list, activated and cloned ones in insertion
// order.
#include <algorithm>

#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
typedef GameObjectTest AwakeFromLoadQueueTest;

struct Fixture3
{
    TestComponent* components[3];
};

Fixture3 MakeComponents(GameObject* owner)
{
    Fixture3 f;
    const char* labels[3] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i)
        f.components[i] = GameObjectTest::AddNew<TestComponent>(owner, labels[i]);
    return f;
}
} // namespace

TEST_F(AwakeFromLoadQueueTest, LoadedObjectsAwakeByAscendingInstanceID)
{
    GameObject* owner = NewGameObject("go", nullptr, false);
    Fixture3 f = MakeComponents(owner);
    std::vector<TestComponent*> sorted(f.components, f.components + 3);
    std::sort(sorted.begin(), sorted.end(),
              [](TestComponent* x, TestComponent* y) { return x->GetInstanceID() < y->GetInstanceID(); });
    std::vector<std::string> expected;
    for (TestComponent* c : sorted)
        expected.push_back(c->m_Label + " awake 3");

    // Positions in ascending instance ID: already in order, reversed, and mixed.
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    for (const auto& order : orders)
    {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Reserve(3);
        for (int i : order)
            queue.Add(*sorted[size_t(i)]);
        ASSERT_EQ(3u, queue.GetList(AwakeFromLoadQueue::kComponentGroup).size());
        TestEvents().clear();
        queue.PersistentManagerAwakeFromLoad();
        EXPECT_EQ(TestEvents(), expected);
    }
}

TEST_F(AwakeFromLoadQueueTest, ObjectsOfAlternatingClassesGoToTheirOwnLists)
{
    GameObject* first = NewGameObject("first", nullptr, false);
    GameObject* second = NewGameObject("second", nullptr, false);
    Fixture3 f = MakeComponents(first);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*f.components[0]);
    queue.Add(*first);
    queue.Add(*f.components[1]);
    queue.Add(*f.components[2]);
    queue.Add(*second);
    EXPECT_EQ(2u, queue.GetList(AwakeFromLoadQueue::kGameObjectGroup).size());
    EXPECT_EQ(3u, queue.GetList(AwakeFromLoadQueue::kComponentGroup).size());
    EXPECT_EQ(5u, queue.GetCount());
}

TEST_F(AwakeFromLoadQueueTest, ActivationKeepsInsertionOrderAndSkipsDestroyedObjects)
{
    GameObject* owner = NewGameObject("go", nullptr, false);
    Fixture3 f = MakeComponents(owner);
    TestComponent* victim = f.components[0];
    f.components[2]->m_OnAwake = [victim](TestComponent&) { DestroyObjectImmediate(victim, true); };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*f.components[1]);
    queue.Add(*f.components[2]);
    queue.Add(*f.components[0]);
    TestEvents().clear();
    queue.AwakeFromLoad(kAwakeCloned);
    std::vector<std::string> events = TestEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ("b awake 4", events[0]);
    EXPECT_EQ("c awake 4", events[1]);
    EXPECT_EQ(events.end(), std::find(events.begin(), events.end(), "a awake 4"));
}

TEST_F(AwakeFromLoadQueueTest, GameObjectListRunsWithSendMessageForbidden)
{
    GameObject* gameObject = NewGameObject("go", nullptr, false);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*gameObject);
    ASSERT_EQ(1u, queue.GetList(AwakeFromLoadQueue::kGameObjectGroup).size());
    const uint32_t before = SetRestrictedOperationFlags(kDisallowImmediateDestroy);
    queue.PersistentManagerAwakeSingleQueue(AwakeFromLoadQueue::kGameObjectGroup, kAwakeLoadedFromFile);
    EXPECT_EQ(uint32_t(kDisallowImmediateDestroy), GetRestrictedOperationFlags());
    SetRestrictedOperationFlags(before);
}
