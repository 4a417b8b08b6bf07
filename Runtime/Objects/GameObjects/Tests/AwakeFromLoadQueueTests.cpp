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
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(3);
    const int order[3] = {1, 2, 0};
    for (int i : order)
        queue.Add(*f.components[i]);
    ASSERT_EQ(3u, queue.GetList(AwakeFromLoadQueue::kComponentGroup).size());

    std::vector<TestComponent*> sorted(f.components, f.components + 3);
    std::sort(sorted.begin(), sorted.end(),
              [](TestComponent* x, TestComponent* y) { return x->GetInstanceID() < y->GetInstanceID(); });
    std::vector<std::string> expected;
    for (TestComponent* c : sorted)
        expected.push_back(c->m_Label + " awake 3");

    TestEvents().clear();
    queue.PersistentManagerAwakeFromLoad();
    EXPECT_EQ(TestEvents(), expected);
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
