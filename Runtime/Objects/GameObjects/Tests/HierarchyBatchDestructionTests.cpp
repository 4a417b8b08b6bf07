// Destroying a game object hierarchy hands its objects to deletion batches,
// children first, and refuses a hierarchy with a member in activation whole.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include "Runtime/Objects/GameObjects/GameObjectDestruction.h"
#include "Runtime/Objects/Registry/BatchDelete.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

namespace
{
// Filled through a plain function pointer that carries no context, hence the file-level storage.
// Values are in commit order.
std::vector<size_t> s_Batches;
// Receives the size reserved for a batch, which can be larger than the number of objects put into
// it.
void RecordBatch(size_t reserved)
{
    s_Batches.push_back(reserved);
}

class HierarchyBatchDestructionTest : public GameObjectTest
{
protected:
    // Old sizes are dropped before the observer is installed, so each test sees only its own
    // batches.
    void SetUp() override
    {
        GameObjectTest::SetUp();
        s_Batches.clear();
        SetBatchCommitObserver(&RecordBatch);
    }
    // The thread is stopped before the observer and the fixture go away. This runs in tests that
    // never started it, and as a second stop in the test that does, so stopping must tolerate
    // both.
    void TearDown() override
    {
        StopBatchDeleteThread();
        SetBatchCommitObserver(nullptr);
        GameObjectTest::TearDown();
    }
};
} // namespace

TEST_F(HierarchyBatchDestructionTest, TwoChildrenGoInOneBatchChildrenFirst)
{
    StartBatchDeleteThread();
    GameObject* parent = NewGameObject("parent");
    GameObject* first = NewGameObject("first", parent);
    GameObject* second = NewGameObject("second", parent);
    AddNew<TestComponent>(parent, "p");
    AddNew<TestComponent>(first, "f");
    AddNew<TestComponent>(second, "s");
    const std::vector<int32_t> ids = {parent->GetInstanceID(), first->GetInstanceID(), second->GetInstanceID()};
    TestComponent::s_ReportDestruction = true;
    TestEvents().clear();

    DestroyObjectImmediate(parent, false);
    // 3 game objects, each with its transform and one test component.
    EXPECT_EQ((std::vector<size_t>{9}), s_Batches);
    // The IDs are dead as soon as the call returns, while the destruction itself may still be
    // under way on the thread.
    for (int32_t id : ids)
        EXPECT_FALSE(IsAlive(id));
    // The events are read only after the thread has stopped; before that, some could be missing or
    // still being added.
    StopBatchDeleteThread();
    std::vector<std::string> destroyed;
    for (const std::string& event : TestEvents())
    {
        if (event.find("destroyed") != std::string::npos)
            destroyed.push_back(event);
    }
    EXPECT_EQ((std::vector<std::string>{"f destroyed", "s destroyed", "p destroyed"}), destroyed);
}

TEST_F(HierarchyBatchDestructionTest, LargeHierarchyGoesInSeveralBatches)
{
    const size_t startCount = GetInstanceIDMap()->Size();
    GameObject* root = NewGameObject("root");
    for (int i = 0; i < 150; ++i)
        NewGameObject("child", root);
    // 151 game objects with a transform each.
    DestroyObjectImmediate(root, false);
    // 302 objects fill one batch of 256 and leave 46 for the second, which still reports its full
    // reservation.
    EXPECT_EQ((std::vector<size_t>{256, 256}), s_Batches);
    EXPECT_EQ(startCount, GetInstanceIDMap()->Size());
}

TEST_F(HierarchyBatchDestructionTest, MemberInActivationRefusesTheWholeHierarchy)
{
    GameObject* root = NewGameObject("root");
    GameObject* child = NewGameObject("child", root);
    GameObject* grandchild = NewGameObject("grandchild", child);
    TestComponent* component = AddNew<TestComponent>(child, "c");
    // Runs in the middle of the child's deactivation and asks for the root, which is not itself
    // changing state.
    component->m_OnDeactivate = [root](TestComponent&) { DestroyObjectImmediate(root, false); };

    child->SetActive(false);
    EXPECT_EQ(std::vector<std::string>{"Cannot destroy GameObject while it is being activated or deactivated."},
              m_Log->Messages());
    // The message names the member that blocks the destruction, not the root that was to be
    // destroyed.
    EXPECT_EQ(child->GetInstanceID(), m_Log->Entries()[0].instanceID);
    // The check comes before anything is handed over, so nothing is destroyed, deactivated or
    // detached in part.
    EXPECT_TRUE(s_Batches.empty());
    const std::vector<int32_t> ids = {root->GetInstanceID(), child->GetInstanceID(), grandchild->GetInstanceID()};
    for (int32_t id : ids)
        EXPECT_TRUE(IsAlive(id));
    EXPECT_TRUE(root->IsActive());
    EXPECT_EQ(TransformOf(root), TransformOf(child)->GetParent());

    // With the callback removed and the activation finished, the same call succeeds: the refusal
    // leaves no lasting mark.
    component->m_OnDeactivate = nullptr;
    DestroyObjectImmediate(root, false);
    for (int32_t id : ids)
        EXPECT_FALSE(IsAlive(id));
}
