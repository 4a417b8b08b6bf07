// Cloning: whole game object hierarchies with their components, references
// pointed at the copies (and only those), rect transform layout, active flags,
// names, placement, lone objects, and the in-memory block writer.
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Cloning/BlockMemoryCacheWriter.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Transforms/Tests/RectTransformTestSupport.h"
#include "Runtime/Objects/Transforms/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

// A component holding references, as script fields do.
class ReferenceHolder : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(ReferenceHolder)
    DECLARE_OBJECT_SERIALIZE()
public:
    ReferenceHolder(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode), m_Targets(label) {}

    int32_t m_Value = 0;
    PPtr<Object> m_Target;
    dynamic_array<PPtr<Object>> m_Targets;
    // Stays at -1 until AwakeAfterLoad runs and is not part of Transfer, so a mode found on a
    // clone was set by the clone's own awake call.
    int32_t m_AwakeMode = -1;
    void AwakeAfterLoad(int32_t mode) override { m_AwakeMode = mode; }
};

// An asset: an object outside any game object, with a name of its own.
class TestAsset : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestAsset)
    DECLARE_OBJECT_SERIALIZE()
public:
    TestAsset(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), m_Name(label) {}
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override { m_Name = core::string(name, GetMemoryLabel()); }

    core::string m_Name;
    int32_t m_Value = 0;
};

ObjectTypeInfo ReferenceHolder::s_TypeRecord;
ObjectTypeInfo TestAsset::s_TypeRecord;

// The component base goes first, then the fields of this class. Both reference fields have to be
// listed here, since the tests compare them on the copies.
template <class TransferFunction> void ReferenceHolder::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_Targets, "m_Targets");
}
IMPLEMENT_OBJECT_SERIALIZE(ReferenceHolder)

template <class TransferFunction> void TestAsset::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Value, "m_Value");
}
IMPLEMENT_OBJECT_SERIALIZE(TestAsset)

namespace
{
class CloneObjectTest : public RectTransformTest
{
protected:
    // ReferenceHolder is registered below Component and TestAsset directly below EditorExtension.
    // That decides the path in FindRootGameObject: a holder leads to the game object it sits on,
    // while an asset leads to none and is copied alone.
    void RegisterExtraClasses() override
    {
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            ReferenceHolder::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "ReferenceHolder", "", 90310,
            sizeof(ReferenceHolder), &ProduceObjectOfClass<ReferenceHolder>, false));
        GetObjectTypeRegistry()->RegisterType(
            MakeClassRegistrationDesc(TestAsset::s_TypeRecord, EditorExtension::GetClassTypeRecord(), "TestAsset", "",
                                      90311, sizeof(TestAsset), &ProduceObjectOfClass<TestAsset>, false));
    }

    void TearDown() override
    {
        // The script copy hook is a static of the cloning code and outlives a test. Without the
        // reset, a recorder set by one test would still be called by clones made in the next.
        SetCloneScriptCopyFunction(nullptr);
        RectTransformTest::TearDown();
    }

public:
    // The holder joins the component list after what NewGameObject already put there, so on a
    // plain game object it sits at index 1, behind the transform.
    static ReferenceHolder* AddHolder(GameObject* gameObject, int32_t value)
    {
        ReferenceHolder* holder = Produce<ReferenceHolder>();
        holder->m_Value = value;
        gameObject->AddComponentInternal(holder);
        return holder;
    }
    // The static_cast relies on the search being made with ReferenceHolder's own type record.
    static ReferenceHolder* HolderOf(GameObject* gameObject)
    {
        return static_cast<ReferenceHolder*>(gameObject->FindComponentOfType(ReferenceHolder::GetClassTypeRecord()));
    }
    static GameObject* ChildGameObject(GameObject* gameObject, uint32_t index)
    {
        return TransformOf(gameObject)->GetChild(index).GetGameObjectPtr();
    }
};

// Every game object and component of a subtree, in pre-order.
void CollectObjects(Transform& transform, std::vector<Object*>& objects)
{
    // Each game object is followed by its components in list order and then by the subtrees of its
    // children. Two hierarchies of the same shape therefore give lists that match index by index.
    // Every transform in the subtree must have a game object, as the pointer is used unchecked.
    GameObject* gameObject = transform.GetGameObjectPtr();
    objects.push_back(gameObject);
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        objects.push_back(gameObject->GetComponentAt(i));
    for (uint32_t c = 0; c < transform.GetChildrenCount(); ++c)
        CollectObjects(transform.GetChild(c), objects);
}
} // namespace

// The clone is requested through a component, so production climbs to its game object and copies
// from there down, and the object handed back is the counterpart of that component, not the new
// game object.
TEST_F(CloneObjectTest, CloningAComponentCopiesItsWholeGameObjectHierarchy)
{
    GameObject* enemy = NewGameObject("Enemy");
    ReferenceHolder* holder = AddHolder(enemy, 7);
    GameObject* gun = NewGameObject("Gun", enemy);
    NewGameObject("Barrel", gun);
    AddHolder(gun, 8);

    ReferenceHolder* clone = dynamic_object_cast<ReferenceHolder>(CloneObject(holder));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, holder);
    EXPECT_EQ(clone->m_Value, 7);
    GameObject* copy = clone->GetGameObjectPtr();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, enemy);
    // Only the root of the copy gets the suffix; the names further down, checked below, stay as
    // they were.
    EXPECT_STREQ(copy->GetName(), "Enemy(Clone)");
    EXPECT_EQ(copy->GetComponentCount(), enemy->GetComponentCount());
    // Components are cloned in list order, so the holder keeps its index 1 behind the transform.
    EXPECT_EQ(copy->GetComponentAt(1), clone);

    Transform* copyTransform = TransformOf(copy);
    // The new hierarchy starts at the copied element, whose parent index is set to -1.
    EXPECT_EQ(copyTransform->GetParent(), nullptr);
    ASSERT_EQ(copyTransform->GetChildrenCount(), 1u);
    GameObject* gunCopy = ChildGameObject(copy, 0);
    EXPECT_NE(gunCopy, gun);
    EXPECT_STREQ(gunCopy->GetName(), "Gun");
    EXPECT_EQ(HolderOf(gunCopy)->m_Value, 8);
    EXPECT_STREQ(ChildGameObject(gunCopy, 0)->GetName(), "Barrel");
    EXPECT_EQ(clone->m_AwakeMode, kAwakeCloned);
    ExpectHierarchyConsistent(*copyTransform);
    // The source is untouched.
    EXPECT_EQ(TransformOf(gun)->GetParent(), TransformOf(enemy));
    ExpectHierarchyConsistent(*TransformOf(enemy));
}

// Covers references in both directions inside the copied subtree, references to objects outside
// it, and a null one. Only IDs that have a pair in the remap table may change.
TEST_F(CloneObjectTest, InternalReferencesPointAtTheCopiesAndOthersStay)
{
    TestAsset* asset = Produce<TestAsset>();
    GameObject* elsewhere = NewGameObject("Elsewhere");
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewGameObject("Child", root);
    ReferenceHolder* rootHolder = AddHolder(root, 1);
    ReferenceHolder* childHolder = AddHolder(child, 2);
    // The two holders refer to each other, so neither could be remapped correctly if references
    // were handled while clones are still being produced. All pairs must be in the table first.
    rootHolder->m_Target = PPtr<Object>(childHolder);
    rootHolder->m_Targets.push_back(PPtr<Object>(asset));
    rootHolder->m_Targets.push_back(PPtr<Object>(child));
    rootHolder->m_Targets.push_back(PPtr<Object>(TransformOf(elsewhere)));
    // A null reference has the ID 0, which has no pair and so comes through the remap as 0.
    rootHolder->m_Targets.push_back(PPtr<Object>());
    rootHolder->m_Targets.push_back(PPtr<Object>(TransformOf(root)));
    childHolder->m_Target = PPtr<Object>(rootHolder);

    GameObject* copy = dynamic_object_cast<GameObject>(CloneObject(root));
    ASSERT_NE(copy, nullptr);
    GameObject* childCopy = ChildGameObject(copy, 0);
    ReferenceHolder* rootCopyHolder = HolderOf(copy);
    ReferenceHolder* childCopyHolder = HolderOf(childCopy);

    EXPECT_EQ(rootCopyHolder->m_Target.GetInstanceID(), childCopyHolder->GetInstanceID());
    EXPECT_EQ(childCopyHolder->m_Target.GetInstanceID(), rootCopyHolder->GetInstanceID());
    // Built after cloning because it needs the IDs of the copies. Of the five entries, the asset
    // and the outside transform keep their IDs, null stays 0, and the child and the root transform
    // change to their copies.
    const std::vector<int32_t> expected = {asset->GetInstanceID(), childCopy->GetInstanceID(),
                                           TransformOf(elsewhere)->GetInstanceID(), 0,
                                           TransformOf(copy)->GetInstanceID()};
    std::vector<int32_t> targets;
    for (const PPtr<Object>& target : rootCopyHolder->m_Targets)
        targets.push_back(target.GetInstanceID());
    EXPECT_EQ(targets, expected);
    // The sources keep theirs.
    EXPECT_EQ(rootHolder->m_Target.GetInstanceID(), childHolder->GetInstanceID());
    EXPECT_EQ(rootHolder->m_Targets[1].GetInstanceID(), child->GetInstanceID());
}

// A subtree is cut out of the middle of a hierarchy: Middle and Leaf are copied, Root and Sibling
// are not, which makes two transforms.
TEST_F(CloneObjectTest, CloningAChildCopiesItsSubtreeAsANewRoot)
{
    GameObject* root = NewGameObject("Root");
    GameObject* middle = NewGameObject("Middle", root);
    NewGameObject("Leaf", middle);
    NewGameObject("Sibling", root);
    TransformOf(root)->SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    TransformOf(middle)->SetLocalPositionAndNotify(Vector3f(1.0f, 2.0f, 3.0f));

    GameObject* copy = dynamic_object_cast<GameObject>(CloneObject(TransformOf(middle)->GetGameObjectPtr()));
    ASSERT_NE(copy, nullptr);
    Transform* copyTransform = TransformOf(copy);
    EXPECT_EQ(copyTransform->GetParent(), nullptr);
    EXPECT_EQ(copyTransform->CountSubtree(), 2u);
    EXPECT_EQ(copyTransform->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    // The source stands at x = 100 + 1 = 101 in the world through its parent. The copy takes over
    // the local values and has no parent, so its world position equals the local one.
    EXPECT_EQ(copyTransform->GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_STREQ(ChildGameObject(copy, 0)->GetName(), "Leaf");
    ExpectHierarchyConsistent(*copyTransform);
}

// The kind of object passed in decides the kind returned, yet the whole game object is copied: the
// suffix shows on the name of the game object behind the returned transform.
TEST_F(CloneObjectTest, CloningATransformReturnsTheCopysTransform)
{
    GameObject* root = NewGameObject("Root");
    Object* copy = CloneObject(TransformOf(root));
    Transform* transform = dynamic_object_cast<Transform>(copy);
    ASSERT_NE(transform, nullptr);
    EXPECT_NE(transform, TransformOf(root));
    EXPECT_STREQ(transform->GetGameObjectPtr()->GetName(), "Root(Clone)");
}

TEST_F(CloneObjectTest, RectTransformsCopyTheirLayoutAndKeepTheClonedLinks)
{
    GameObject* canvas = NewRectParent("Canvas", 200.0f, 100.0f);
    GameObject* panel = NewRectGameObject("Panel", canvas);
    GameObject* label = NewRectGameObject("Label", panel);
    UI::RectTransform* panelRect = RectOf(panel);
    panelRect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    panelRect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    // With anchors spanning the whole parent, the width is the parent's width plus the size delta:
    // 200 - 20 = 180 under the canvas, and 0 - 20 = -20 for the copy, which has no parent.
    panelRect->SetSizeDelta(Vector2f(-20.0f, -20.0f));
    panelRect->SetAnchoredPosition(Vector2f(5.0f, 0.0f));

    GameObject* copy = dynamic_object_cast<GameObject>(CloneObject(panel));
    ASSERT_NE(copy, nullptr);
    UI::RectTransform* copyRect = RectOf(copy);
    ASSERT_NE(copyRect, nullptr);
    EXPECT_EQ(copyRect->GetAnchorMin(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(copyRect->GetAnchorMax(), Vector2f(1.0f, 1.0f));
    EXPECT_EQ(copyRect->GetSizeDelta(), Vector2f(-20.0f, -20.0f));
    EXPECT_EQ(copyRect->GetAnchoredPosition(), Vector2f(5.0f, 0.0f));
    EXPECT_EQ(copyRect->GetLocalPosition(), panelRect->GetLocalPosition());
    EXPECT_EQ(copyRect->GetParent(), nullptr);
    ASSERT_EQ(copyRect->GetChildrenCount(), 1u);
    // The child slot must hold the cloned label. A slot still naming the source transform would
    // tie the two hierarchies together.
    EXPECT_NE(&copyRect->GetChild(0), RectOf(label));
    EXPECT_EQ(copyRect->GetChild(0).GetParent(), copyRect);
    ExpectHierarchyConsistent(*copyRect);
    // Without a parent rect the copy lays out in a rect of no size.
    EXPECT_FLOAT_EQ(copyRect->GetRect().width, -20.0f);
}

TEST_F(CloneObjectTest, OnlyTheSourcesOwnActiveSwitchIsCopied)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* child = NewGameObject("Child", parent);
    GameObject* off = NewGameObject("Off", parent);
    off->SetActive(false);
    // Switching the parent off makes child inactive while its own switch stays on, so the two
    // states differ at the moment of cloning.
    parent->SetActive(false);
    ASSERT_FALSE(child->IsActive());

    GameObject* childCopy = dynamic_object_cast<GameObject>(CloneObject(child));
    ASSERT_NE(childCopy, nullptr);
    EXPECT_TRUE(childCopy->IsSelfActive());
    // The copy has no parent to hold it back, so its own switch alone decides and it is active
    // although its source is not.
    EXPECT_TRUE(childCopy->IsActive());

    GameObject* offCopy = dynamic_object_cast<GameObject>(CloneObject(off));
    ASSERT_NE(offCopy, nullptr);
    EXPECT_FALSE(offCopy->IsSelfActive());
    EXPECT_FALSE(offCopy->IsActive());
}

TEST_F(CloneObjectTest, EveryCloneGetsTheSuffixOnce)
{
    GameObject* enemy = NewGameObject("Enemy");
    GameObject* first = dynamic_object_cast<GameObject>(CloneObject(enemy));
    // The suffix is appended to whatever name the source has, even one that already ends in it, so
    // a clone of a clone carries it twice.
    GameObject* second = dynamic_object_cast<GameObject>(CloneObject(first));
    EXPECT_STREQ(enemy->GetName(), "Enemy");
    EXPECT_STREQ(first->GetName(), "Enemy(Clone)");
    EXPECT_STREQ(second->GetName(), "Enemy(Clone)(Clone)");
}

TEST_F(CloneObjectTest, InstantiatePlacesTheCopyAfterItAwoke)
{
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewGameObject("Child", root);
    TransformOf(child)->SetLocalPositionAndNotify(Vector3f(0.0f, 1.0f, 0.0f));
    // A quarter turn about z that is deliberately not of unit length: its length is the square
    // root of 8, about 2.828, and 2 / 2.828 gives the 0.7071 expected below. The rotation
    // therefore has to be normalized on the way in.
    const Quaternionf quarterTurn(0.0f, 0.0f, 2.0f, 2.0f);

    GameObject* copy =
        dynamic_object_cast<GameObject>(InstantiateObject(root, Vector3f(10.0f, 20.0f, 30.0f), quarterTurn));
    ASSERT_NE(copy, nullptr);
    Transform* transform = TransformOf(copy);
    EXPECT_EQ(transform->GetPosition(), Vector3f(10.0f, 20.0f, 30.0f));
    const Quaternionf rotation = transform->GetRotation();
    EXPECT_NEAR(rotation.z, 0.70710678f, 1e-6f);
    EXPECT_NEAR(rotation.w, 0.70710678f, 1e-6f);
    const Vector3f childPosition = TransformOf(ChildGameObject(copy, 0))->GetPosition();
    // The child's offset (0, 1, 0) turned by 90 degrees about z becomes (-1, 0, 0), and added to
    // (10, 20, 30) it gives x = 9 and y = 20. The child follows the placement through its parent.
    EXPECT_NEAR(childPosition.x, 9.0f, 1e-5f);
    EXPECT_NEAR(childPosition.y, 20.0f, 1e-5f);
    EXPECT_EQ(TransformOf(root)->GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

// Two kinds of object reach the path without a hierarchy: an asset, which is no component, and a
// component that sits on no game object. In both cases the remap table holds a single pair.
TEST_F(CloneObjectTest, ObjectsOutsideGameObjectsAreCopiedAlone)
{
    TestAsset* asset = Produce<TestAsset>();
    asset->SetName("Material");
    asset->m_Value = 42;
    TestAsset* assetCopy = dynamic_object_cast<TestAsset>(CloneObject(asset));
    ASSERT_NE(assetCopy, nullptr);
    EXPECT_NE(assetCopy, asset);
    EXPECT_EQ(assetCopy->m_Value, 42);
    EXPECT_STREQ(assetCopy->GetName(), "Material(Clone)");

    ReferenceHolder* detached = Produce<ReferenceHolder>();
    detached->m_Value = 3;
    // A reference to itself shows that the single pair is used for remapping too: the copy must
    // point at itself, not at the source.
    detached->m_Target = PPtr<Object>(detached);
    ReferenceHolder* detachedCopy = dynamic_object_cast<ReferenceHolder>(CloneObject(detached));
    ASSERT_NE(detachedCopy, nullptr);
    EXPECT_EQ(detachedCopy->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(detachedCopy->m_Value, 3);
    EXPECT_EQ(detachedCopy->m_Target.GetInstanceID(), detachedCopy->GetInstanceID());

    EXPECT_EQ(CloneObject(nullptr), nullptr);
}

// The hook is a plain function without state of its own, so its records go into this list, which
// the test has to clear before use.
static std::vector<std::pair<std::string, std::string>> s_ScriptCopies;
static void RecordScriptCopy(Object& clone, Object& source)
{
    s_ScriptCopies.push_back({clone.GetTypeRecord()->className, source.GetTypeRecord()->className});
}

TEST_F(CloneObjectTest, EveryProducedCloneIsOfferedItsSourcesScript)
{
    s_ScriptCopies.clear();
    SetCloneScriptCopyFunction(&RecordScriptCopy);
    GameObject* root = NewGameObject("Root");
    AddHolder(root, 1);
    CloneObject(root);
    // Three objects are produced but only two are recorded: the new game object is produced
    // directly, without passing through ProduceClone, where the hook is called. The order is that
    // of the component list.
    const std::vector<std::pair<std::string, std::string>> expected = {{"Transform", "Transform"},
                                                                       {"ReferenceHolder", "ReferenceHolder"}};
    EXPECT_EQ(s_ScriptCopies, expected);
}

// Enough transforms that the scratch arrays leave the stack.
TEST_F(CloneObjectTest, ALargeHierarchyIsCopiedCompletely)
{
    const int kGameObjects = 500;
    GameObject* outside = NewGameObject("Outside");
    std::vector<GameObject*> sources;
    sources.push_back(NewGameObject("Root"));
    // Builds a tree with three children per node: nodes 1 to 3 go under node 0, nodes 4 to 6 under
    // node 1, and node 499 under node 166. The parent index is smaller than i, so the parent
    // already exists.
    for (int i = 1; i < kGameObjects; ++i)
        sources.push_back(NewGameObject("Node", sources[size_t((i - 1) / 3)], true, false));
    std::vector<ReferenceHolder*> holders;
    for (int i = 0; i < kGameObjects; ++i)
        holders.push_back(AddHolder(sources[size_t(i)], i));
    for (int i = 0; i < kGameObjects; ++i)
    {
        // Spreads the references over the tree, forwards and backwards: holder 0 points at 3,
        // holder 1 at 10, and holder 71 wraps round to 0. As 7 and 500 share no factor, each
        // holder is the target of exactly one other or of itself.
        holders[size_t(i)]->m_Target = PPtr<Object>(holders[size_t((i * 7 + 3) % kGameObjects)]);
        holders[size_t(i)]->m_Targets.push_back(PPtr<Object>(outside));
    }

    GameObject* copy = dynamic_object_cast<GameObject>(CloneObject(sources[0]));
    ASSERT_NE(copy, nullptr);
    std::vector<Object*> sourceObjects;
    std::vector<Object*> copyObjects;
    CollectObjects(*TransformOf(sources[0]), sourceObjects);
    CollectObjects(*TransformOf(copy), copyObjects);
    // Each node gives three objects, the game object, its transform and its holder, so 1500 in
    // all.
    ASSERT_EQ(copyObjects.size(), size_t(kGameObjects * 3));
    ASSERT_EQ(copyObjects.size(), sourceObjects.size());

    // Pairs the objects by position in the two walks, independently of the remap table. This works
    // only if the copy keeps the order of children and components, which the type comparison in
    // the loop helps to confirm.
    std::map<int32_t, int32_t> sourceToCopy;
    for (size_t i = 0; i < sourceObjects.size(); ++i)
    {
        EXPECT_EQ(copyObjects[i]->GetTypeRecord(), sourceObjects[i]->GetTypeRecord());
        EXPECT_NE(copyObjects[i], sourceObjects[i]);
        sourceToCopy[sourceObjects[i]->GetInstanceID()] = copyObjects[i]->GetInstanceID();
    }
    size_t checked = 0;
    for (size_t i = 0; i < sourceObjects.size(); ++i)
    {
        ReferenceHolder* source = dynamic_object_cast<ReferenceHolder>(sourceObjects[i]);
        if (source == nullptr)
            continue;
        ReferenceHolder* holder = static_cast<ReferenceHolder*>(copyObjects[i]);
        EXPECT_EQ(holder->m_Value, source->m_Value);
        EXPECT_EQ(holder->m_Target.GetInstanceID(), sourceToCopy[source->m_Target.GetInstanceID()]);
        ASSERT_EQ(holder->m_Targets.size(), 1u);
        EXPECT_EQ(holder->m_Targets[0].GetInstanceID(), outside->GetInstanceID());
        ++checked;
    }
    // Makes sure the loop really compared every holder, as it would also pass if it had found
    // none.
    EXPECT_EQ(checked, size_t(kGameObjects));
    ExpectHierarchyConsistent(*TransformOf(copy));
}

// Follows the block count through growing and trimming. Acquiring a block by index creates the
// blocks before it as well, and finishing cuts the list back to what the size needs.
TEST(BlockMemoryCacheWriterTest, KeepsTheBlocksTheDataNeedsAndReportsItsName)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    EXPECT_EQ(writer.GetBlockSize(), 256u);
    EXPECT_STREQ(writer.GetSourceName().c_str(), "MemoryStream");
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    ASSERT_TRUE(writer.AcquireBlock(3, start, end));
    EXPECT_EQ(end - start, 256);
    // Index 3 needs the blocks 0 to 3, hence four.
    EXPECT_EQ(writer.GetBlockCount(), 4u);
    EXPECT_EQ(writer.GetLockCount(), 1);
    writer.ReleaseBlock(3);
    EXPECT_EQ(writer.GetLockCount(), 0);
    EXPECT_FALSE(writer.AcquireBlock(-1, start, end));

    EXPECT_TRUE(writer.FinishWriting(300));
    EXPECT_EQ(writer.GetSize(), 300u);
    // 300 bytes fill one block of 256 and part of a second, so two of the four blocks remain.
    EXPECT_EQ(writer.GetBlockCount(), 2u);
    EXPECT_TRUE(writer.FinishWriting(0));
    // One block is kept even when nothing was written.
    EXPECT_EQ(writer.GetBlockCount(), 1u);

    // The list grows past its first reservation.
    ASSERT_TRUE(writer.AcquireBlock(600, start, end));
    EXPECT_EQ(writer.GetBlockCount(), 601u);
    writer.ReleaseBlock(600);

    // The capture must exist before the call below, whose error message it counts.
    ObjectLogCapture log;
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Count("GetAddressOfMemory called on CacheWriterBase which does not support it"), 1u);
}

TEST(TempRemapTableTest, LooksUpClonesBySourceAndLeavesOthers)
{
    TempRemapTable table;
    // Added out of order and with mixed signs, so the lookups depend on Sort, which leaves the
    // sources as -60, -40, 12.
    table.Add(-40, -100);
    table.Add(12, -102);
    table.Add(-60, -104);
    table.Sort();
    EXPECT_EQ(table[0].source, -60);
    // The functor keeps a pointer to the table, which must outlive it.
    RemapFunctorTempRemapTable functor(table);
    EXPECT_EQ(functor.GenerateInstanceID(12, 0), -102);
    EXPECT_EQ(functor.GenerateInstanceID(-40, 0), -100);
    // The search for -50 stops at -40, the first source not below it; the sources differ, so the
    // ID comes back unchanged. In the same way 0 stops at 12.
    EXPECT_EQ(functor.GenerateInstanceID(-50, 0), -50);
    EXPECT_EQ(functor.GenerateInstanceID(0, 0), 0);
    // 13 lies above every source, so the search runs to the end and the result is 0.
    EXPECT_EQ(table.FindClone(13), 0);
}
