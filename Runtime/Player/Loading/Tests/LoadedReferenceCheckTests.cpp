// The check of freshly read objects' links on objects linked by hand as a damaged file could leave
// them, before anything awakes: each case ends with links that agree, the objects whose links were
// cut named once, and what belongs to no game object gone from the queue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/LoadedReferenceCheck.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

namespace
{
// Drives CheckLoadedReferences with object graphs built by hand. Each case makes game object and
// transform pairs with Make, joins or bends their links, then passes a queue to Check, which fills
// it in creation order and returns the logged messages. The cases compare those messages with the
// text from Cut and then look at the links that remain. The local ID reported here is 0, which is
// why the expected messages say "object 0".
bool NameTestFile(const Object&, void*, core::string& file, int64_t& localID)
{
    file = "level7";
    localID = 0;
    return true;
}

// A game object with its transform, neither awoken nor linked to any other.
struct Loaded
{
    GameObject* gameObject;
    Transform* transform;
};

// Each test gets a new world, so objects and class registrations do not carry over between cases.
class LoadedReferenceCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World = std::make_unique<GameObjectWorld>(std::initializer_list<MessageDescriptor*>{}, nullptr);
    }
    void TearDown() override { m_World.reset(); }

    // The game object is recorded before its transform, and Check queues objects in that order.
    // The loop case depends on it, since the transform made first is the one that becomes a root.
    Loaded Make(const char* name)
    {
        Loaded made{NewObject<GameObject>(), NewObject<Transform>()};
        made.gameObject->SetName(name);
        AddToFile(*made.gameObject, *made.transform);
        m_Objects.push_back(made.gameObject);
        m_Objects.push_back(made.transform);
        return made;
    }
    // Writes both directions of the link: the entry in the game object's list and the component's
    // own reference back. A case that needs the two to disagree writes one side itself.
    static void AddToFile(GameObject& gameObject, Orvix::Component& component)
    {
        gameObject.GetComponentListInternal().push_back(
            ComponentPair{int32_t(component.GetRuntimeTypeIndex()), &component});
        component.SetGameObjectInternal(&gameObject);
    }
    // Sets the child's parent and appends to the parent's child list, so a single call gives links
    // that agree.
    static void Link(Loaded& child, Loaded& parent)
    {
        child.transform->SetParentInternal(parent.transform);
        parent.transform->GetChildrenInternal().push_back(child.transform);
    }
    // The queue of every object made, checked; the errors it logged.
    std::vector<std::string> Check(AwakeFromLoadQueue& queue)
    {
        for (Object* object : m_Objects)
            queue.Add(*object);
        // Recording starts after the queue is filled, so the result holds just what is logged from
        // the check onward.
        LogRecorder log;
        CheckLoadedReferences(queue, LoadedReferenceScope::kWholeFile, &NameTestFile, nullptr);
        std::vector<std::string> errors;
        for (const LogRecorder::Entry& entry : log.Entries())
            errors.push_back(entry.message);
        return errors;
    }
    // The file name must match the one NameTestFile reports, and `what` names the object and the
    // fault.
    static std::string Cut(const char* what)
    {
        return std::string("The file 'level7' is damaged: ") + what + "; the reference was cut.";
    }

    std::unique_ptr<GameObjectWorld> m_World;
    // Plain pointers that the fixture does not delete. The check can remove an object from the
    // load, so an entry may be stale afterwards and Check should run once per test.
    std::vector<Object*> m_Objects;
};

// The control case: two game objects and two transforms go in, and all four stay queued.
TEST_F(LoadedReferenceCheckTest, AgreeingLinksAreLeftAlone)
{
    Loaded root = Make("root"), child = Make("child");
    Link(child, root);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    EXPECT_TRUE(Check(queue).empty());
    EXPECT_EQ(child.transform->GetParent(), root.transform);
    EXPECT_EQ(root.transform->GetChildrenCount(), 1u);
    EXPECT_EQ(queue.GetCount(), 4u);
}

// The two links make a and b each other's parent and child. Cutting a's parent breaks the loop, so
// b stays under a and b's child list must lose a. That clean-up belongs to the same fault, hence
// one error rather than two.
TEST_F(LoadedReferenceCheckTest, ParentsFormingALoopLeaveTheFirstTransformAsARoot)
{
    Loaded a = Make("a"), b = Make("b");
    Link(a, b);
    Link(b, a);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    const std::vector<std::string> errors = Check(queue);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Cut("Transform 'a' (object 0) has parents that form a loop"));
    EXPECT_EQ(a.transform->GetParent(), nullptr);
    EXPECT_EQ(b.transform->GetParent(), a.transform);
    EXPECT_EQ(b.transform->GetChildrenCount(), 0u);
    ASSERT_EQ(a.transform->GetChildrenCount(), 1u);
    EXPECT_EQ(&a.transform->GetChild(0), b.transform);
}

// Root's list holds child, child, other, and `other` never had its parent set. Both bad entries
// are dropped under one message, because an object is named once however many of its entries are
// wrong.
TEST_F(LoadedReferenceCheckTest, ChildListsKeepOneEntryPerChildOfTheirOwn)
{
    Loaded root = Make("root"), child = Make("child"), other = Make("other");
    Link(child, root);
    // Listed twice, and a transform whose parent is another.
    root.transform->GetChildrenInternal().push_back(child.transform);
    root.transform->GetChildrenInternal().push_back(other.transform);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    const std::vector<std::string> errors = Check(queue);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Cut("Transform 'root' (object 0) lists a child that is missing, of another file or of "
                             "another parent, or twice"));
    ASSERT_EQ(root.transform->GetChildrenCount(), 1u);
    EXPECT_EQ(&root.transform->GetChild(0), child.transform);
}

// Only the child's side is written. The disagreement is settled by clearing the parent, not by
// adding the child to root's list.
TEST_F(LoadedReferenceCheckTest, AParentThatDoesNotListItsChildIsCut)
{
    Loaded root = Make("root"), child = Make("child");
    child.transform->SetParentInternal(root.transform);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    const std::vector<std::string> errors = Check(queue);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Cut("Transform 'child' (object 0) has a parent that does not list it"));
    EXPECT_EQ(child.transform->GetParent(), nullptr);
}

// Both transforms agree with the game object about their link, so their number is the only fault.
// The one listed first stays, and the queue goes from three objects to two.
TEST_F(LoadedReferenceCheckTest, ASecondTransformLeavesItsGameObjectAndTheLoad)
{
    Loaded made = Make("twice");
    Transform* second = NewObject<Transform>();
    AddToFile(*made.gameObject, *second);
    m_Objects.push_back(second);
    // Read before the check, because the transform may no longer exist after it.
    const int32_t secondID = second->GetInstanceID();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    const std::vector<std::string> errors = Check(queue);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Cut("GameObject 'twice' (object 0) has more than one transform"));
    EXPECT_EQ(made.gameObject->GetComponentCount(), 1);
    EXPECT_EQ(made.gameObject->GetComponentAt(0), made.transform);
    EXPECT_EQ(GetInstanceIDMap()->Find(secondID), nullptr);
    EXPECT_EQ(queue.GetCount(), 2u);
}

TEST_F(LoadedReferenceCheckTest, AComponentListedByTwoGameObjectsStaysWithTheOneItNames)
{
    Loaded first = Make("first"), second = Make("second");
    // Pushed directly instead of through AddToFile, which would also change the transform's own
    // game object. That reference decides the outcome: first.transform names first.gameObject, so
    // the entry in the second list is the one removed.
    second.gameObject->GetComponentListInternal().push_back(
        ComponentPair{int32_t(first.transform->GetRuntimeTypeIndex()), first.transform});
    AwakeFromLoadQueue queue(kMemTempAlloc);
    const std::vector<std::string> errors = Check(queue);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Cut("GameObject 'second' (object 0) lists a component that is missing, of another file or "
                             "of another game object, or twice"));
    EXPECT_EQ(second.gameObject->GetComponentCount(), 1);
    EXPECT_EQ(second.gameObject->GetComponentAt(0), second.transform);
    EXPECT_EQ(first.transform->GetGameObjectPtr(), first.gameObject);
}
} // namespace
