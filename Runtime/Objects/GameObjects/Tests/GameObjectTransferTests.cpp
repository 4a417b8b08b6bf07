// The serialized form of game objects, components and behaviours through the
// plain visitors: type-tree shape, golden bytes, reference resolution on read,
// remapping, and safe reads of the current and the older layouts.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

namespace
{
// The alias gives these tests a suite name of their own while they run on the shared fixture
// unchanged.
typedef GameObjectTest GameObjectTransferTest;

// One line per node: indentation by level, name, type, byte size, meta flags
// (without the alignment bookkeeping bits) and version when it is not 1. The
// tree builder hands a field's meta flags down to the nodes inside it.
std::vector<std::string> DumpTree(const TypeTree& tree)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        // A node is addressed by its index in the flat node list, which holds a parent before its
        // children. Indentation alone therefore shows the nesting: a node at level 2 starts after
        // 4 spaces.
        TypeTreeIterator node(&tree, i);
        std::string line(node->m_Level * 2u, ' ');
        line += std::string(node.Name()) + " " + node.Type() + " " + std::to_string(node->m_ByteSize);
        // The alignment bits are masked out so that the hex value shows only the remaining meta
        // flags. kAlignBytesFlag comes back below as the word "align", while kAnyChildAlignsFlag
        // is not printed at all, so a change in that bit alone does not fail a tree test.
        const uint32_t meta = node->m_MetaFlag & ~uint32_t(kAlignBytesFlag | kAnyChildAlignsFlag);
        if (meta != 0)
        {
            char hex[16];
            snprintf(hex, sizeof(hex), " m%x", meta);
            line += hex;
        }
        if ((node->m_MetaFlag & kAlignBytesFlag) != 0)
            line += " align";
        if (node->m_Version != 1)
            line += " v" + std::to_string(node->m_Version);
        lines.push_back(line);
    }
    return lines;
}

// The tree lives only for this call. The dumped lines are std::string copies, so they stay valid
// after the tree and its string storage are gone.
std::vector<std::string> TreeOf(Object& object, TransferInstructionFlags flags = 0)
{
    TypeTree tree(kMemTempAlloc);
    BuildObjectTypeTree(object, tree, flags);
    return DumpTree(tree);
}

// Little-endian stream assembly for golden data.
struct ByteBuilder
{
    std::vector<uint8_t> bytes;
    ByteBuilder& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // The integer helpers append the value's memory as it is, which yields little-endian data on a
    // little-endian host. Nothing is padded here; a caller that needs alignment asks for it with
    // Align().
    ByteBuilder& U16(uint16_t v) { return Raw(&v, 2); }
    ByteBuilder& I32(int32_t v) { return Raw(&v, 4); }
    ByteBuilder& I64(int64_t v) { return Raw(&v, 8); }
    // A reference takes 12 bytes: the instance ID in the 4 bytes of m_FileID, then 8 zero bytes
    // for m_PathID. Ref(0) is the null reference.
    ByteBuilder& Ref(int32_t instanceID) { return I32(instanceID).I64(0); }
    // Length first, then the characters without a terminator, then zero padding. "abc" gives 4 + 3
    // + 1 = 8 bytes, "abcd" also gives 8 with no padding, and an empty text is just the 4 length
    // bytes.
    ByteBuilder& Text(const char* text)
    {
        I32(int32_t(strlen(text)));
        Raw(text, strlen(text));
        return Align();
    }
    // Pads relative to the start of the whole stream, not of the last field. After a reference and
    // one byte the size is 13, so three zeros follow; a size that is already a multiple of 4 stays
    // as it is.
    ByteBuilder& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    ByteBuilder& Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    // Copies into the array type that the read helpers take, leaving the builder untouched.
    ByteArray Array() const
    {
        ByteArray array(kMemTempAlloc);
        for (uint8_t b : bytes)
            array.push_back(b);
        return array;
    }
};

// Remaps through a table (unknown IDs are kept) and records what it was handed.
class TableRemapFunctor : public GenerateIDFunctor
{
public:
    // The call is recorded before the lookup, so IDs without a table entry show up in the record
    // too. That lets a test with an empty table prove that a link was never handed over.
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        auto found = table.find(instanceID);
        return found != table.end() ? found->second : instanceID;
    }
    std::map<int32_t, int32_t> table;
    // Calls in the order they came, repeats included. It grows across passes, so a test that
    // checks a later pass clears it first.
    std::vector<std::pair<int32_t, TransferMetaFlags>> seen;
};

// A game object stored in the layout of versions 4 and lower: the component
// list as {class ID, reference} pairs.
struct PairLayoutGameObject
{
    // Written to the type tree through SetVersion and not to the bytes, which start with the
    // component count.
    int16_t version = 4;
    std::vector<std::pair<int32_t, TestReference>> components;
    uint32_t layer = 0;
    core::string name;
    uint16_t tag = 0;
    bool isActive = false;
    // The same type name that the root node of a real game object's tree carries.
    static const char* GetTypeString() { return "GameObject"; }
    // The tree and the bytes are both produced from this one function, so they agree on fields and
    // order. The order is also what fixed byte offsets in the big-endian test rely on; a field
    // added or moved here shifts them.
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(components, "m_Component", kFieldHiddenFlag | kStrongReferenceFlag);
        transfer.Transfer(layer, "m_Layer");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(isActive, "m_IsActive");
    }
};

// The stored tree of the pair layout names its references "PPtr<Component>".
void RenameReferenceTypes(TypeTree& tree)
{
    // The new name is stored once and the matching nodes share its offset. This has to run after
    // the tree is built, since it rewrites nodes that already exist.
    const uint32_t offset = tree.StoreString("PPtr<Component>");
    for (TypeTreeNode& node : tree.GetNodes())
    {
        if (strcmp(tree.GetString(node.m_TypeStrOffset), "PPtr<Object>") == 0)
            node.m_TypeStrOffset = offset;
    }
}
} // namespace

TEST_F(GameObjectTransferTest, TypeTreeOfAGameObject)
{
    GameObject* gameObject = NewGameObject("go");
    // A size of -1 marks a node whose size depends on its content, and that carries up to the
    // root. ComponentPair is 12 bytes, 4 + 8 for the reference alone: the type index kept beside
    // the component in memory is not part of the stored form.
    const std::vector<std::string> expected = {
        "Base GameObject -1 v5",
        "  m_Component vector -1 m41",
        "    Array Array -1 m41 align",
        "      size int 4 m41",
        "      data ComponentPair 12 m41",
        "        component PPtr<Component> 12 m41",
        "          m_FileID int 4 m41",
        "          m_PathID SInt64 8 m41",
        "  m_Layer unsigned int 4",
        "  m_Name string -1",
        "    Array Array -1 m1 align",
        "      size int 4 m1",
        "      data char 1 m1",
        "  m_Tag UInt16 2",
        "  m_IsActive bool 1",
    };
    EXPECT_EQ(TreeOf(*gameObject), expected);
}

TEST_F(GameObjectTransferTest, TypeTreesOfComponentsAndBehaviours)
{
    GameObject* gameObject = NewGameObject("go");
    TestBehaviour* behaviour = AddNew<TestBehaviour>(gameObject, "b");
    EXPECT_EQ(TreeOf(*TransformOf(gameObject)), (std::vector<std::string>{
                                                    "Base TestTransform 12",
                                                    "  m_GameObject PPtr<GameObject> 12 m41",
                                                    "    m_FileID int 4 m41",
                                                    "    m_PathID SInt64 8 m41",
                                                }));
    // The size of 13 is 12 for the link plus 1 for the enabled byte. The padding asked for by
    // "align" is not counted in the tree, although it is written: the same behaviour takes 16
    // bytes in a stream.
    EXPECT_EQ(TreeOf(*behaviour), (std::vector<std::string>{
                                      "Base TestBehaviour 13",
                                      "  m_GameObject PPtr<GameObject> 12 m41",
                                      "    m_FileID int 4 m41",
                                      "    m_PathID SInt64 8 m41",
                                      "  m_Enabled UInt8 1 m101 align",
                                  }));
}

// Live-object copies leave the links between game objects and components out.
TEST_F(GameObjectTransferTest, CopyFlagLeavesTheHierarchyLinksOut)
{
    GameObject* gameObject = NewGameObject("go");
    TestBehaviour* behaviour = AddNew<TestBehaviour>(gameObject, "b");
    const std::vector<std::string> gameObjectTree = TreeOf(*gameObject, kTransferCopyLiveObject);
    ASSERT_FALSE(gameObjectTree.empty());
    // Entry 0 is the root, so finding m_Layer at entry 1 means that the whole m_Component subtree
    // is gone and not merely empty.
    EXPECT_EQ(gameObjectTree[1], "  m_Layer unsigned int 4");
    EXPECT_EQ(TreeOf(*behaviour, kTransferCopyLiveObject),
              (std::vector<std::string>{"Base TestBehaviour 1", "  m_Enabled UInt8 1 m101 align"}));

    const ByteArray gameObjectBytes = WriteObjectBytes(*gameObject, kTransferCopyLiveObject);
    // No component count is written either, not even a zero one: the first four bytes are the
    // default layer 0. The total is 4 + 8 + 2 + 1 = 15 bytes.
    EXPECT_EQ(ToVector(gameObjectBytes), ByteBuilder().I32(0).Text("go").U16(0).U8(1).bytes);
    EXPECT_EQ(ToVector(WriteObjectBytes(*behaviour, kTransferCopyLiveObject)), (std::vector<uint8_t>{1, 0, 0, 0}));

    // Remapping must follow the same rule as writing. Otherwise a copy would have its links
    // redirected even though they were never part of the copied data.
    TableRemapFunctor functor;
    InstanceIDRemapTransfer remap(&functor, true, kTransferCopyLiveObject);
    gameObject->TransferInstanceIDRemap(remap);
    behaviour->TransferInstanceIDRemap(remap);
    EXPECT_TRUE(functor.seen.empty());
}

TEST_F(GameObjectTransferTest, GoldenBytesOfAGameObject)
{
    // Names of 0, 3, 4 and 5 bytes: padding only up to the next multiple of 4.
    const char* names[] = {"", "abc", "abcd", "abcde"};
    for (const char* name : names)
    {
        // The trace names the failing text, since the same comparison runs for each of them.
        SCOPED_TRACE(name);
        GameObject* gameObject = NewGameObject(name);
        TestComponent* component = AddNew<TestComponent>(gameObject, "c");
        gameObject->SetLayer(31);
        gameObject->SetTag(0x1234);
        // The transform comes first because a new game object already has it when the test
        // component is added. For "abcde" the stream is 4 + 24 + 4 bytes up to the name, 4 + 5 + 3
        // for the name, then 2 + 1, which makes 47. Nothing pads the end after the active byte.
        const std::vector<uint8_t> expected = ByteBuilder()
                                                  .I32(2)
                                                  .Ref(TransformOf(gameObject)->GetInstanceID())
                                                  .Ref(component->GetInstanceID())
                                                  .I32(31)
                                                  .Text(name)
                                                  .U16(0x1234)
                                                  .U8(1)
                                                  .bytes;
        EXPECT_EQ(ToVector(WriteObjectBytes(*gameObject)), expected);
    }
}

TEST_F(GameObjectTransferTest, GoldenBytesOfABehaviour)
{
    GameObject* gameObject = NewGameObject("go");
    TestBehaviour* attached = AddNew<TestBehaviour>(gameObject, "a");
    attached->SetEnabled(false);
    TestBehaviour* detached = NewDetached<TestBehaviour>();
    // Disabled is stored as 0 with three padding bytes, 16 bytes in all. The detached behaviour
    // below has a null link and shows that a new behaviour starts out enabled.
    EXPECT_EQ(ToVector(WriteObjectBytes(*attached)),
              ByteBuilder().Ref(gameObject->GetInstanceID()).U8(0).Align().bytes);
    EXPECT_EQ(ToVector(WriteObjectBytes(*detached)), ByteBuilder().Ref(0).U8(1).Align().bytes);
}

// References that name no live object, or an object that is not a component,
// read as null entries that stay in the list with type index 0.
TEST_F(GameObjectTransferTest, BinaryReadResolvesComponentsAndKeepsOtherEntriesAsNull)
{
    GameObject* source = NewGameObject("source");
    TestComponent* component = AddNew<TestComponent>(source, "c");
    GameObject* other = NewGameObject("other");
    TestComponent* destroyed = NewDetached<TestComponent>();
    // The ID has to be taken while the object exists; afterwards it is a well-formed ID that names
    // nothing.
    const int32_t destroyedID = destroyed->GetInstanceID();
    DestroyAndFreeObject(destroyed);

    // One entry for each outcome: a live component, a live object of another class, the null ID
    // and the ID of a destroyed object. The fields behind the list have distinct values, so a
    // wrong entry size would show up in them as well.
    ByteArray bytes = ByteBuilder()
                          .I32(4)
                          .Ref(component->GetInstanceID())
                          .Ref(other->GetInstanceID())
                          .Ref(0)
                          .Ref(destroyedID)
                          .I32(7)
                          .Text("loaded")
                          .U16(3)
                          .U8(1)
                          .Array();
    GameObject* target = NewDetached<GameObject>();
    ReadObjectBytes(*target, bytes);
    // Unresolved references are an ordinary result of a read and are not logged.
    EXPECT_TRUE(m_Log->Entries().empty());
    ASSERT_EQ(target->GetComponentCount(), 4);
    EXPECT_EQ(target->GetComponentAt(0), component);
    // The stream holds no type index, so the read has to take it from the resolved object.
    EXPECT_EQ(target->GetComponentTypeIndexAt(0), int32_t(component->GetRuntimeTypeIndex()));
    for (int32_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ(target->GetComponentAt(i), nullptr) << i;
        EXPECT_EQ(target->GetComponentTypeIndexAt(i), 0) << i;
    }
    EXPECT_EQ(target->GetLayer(), 7u);
    EXPECT_STREQ(target->GetName(), "loaded");
    EXPECT_EQ(target->GetTag(), 3u);
    EXPECT_TRUE(target->IsSelfActive());
    // The game object's own link is resolved with the same class check.
    TestComponent* reader = NewDetached<TestComponent>();
    // The ID is valid and names a live object, but a component cannot stand in the m_GameObject
    // link, so it reads as null.
    ByteArray wrongClass = ByteBuilder().Ref(component->GetInstanceID()).Array();
    ReadObjectBytes(*reader, wrongClass);
    EXPECT_EQ(reader->GetGameObjectPtr(), nullptr);
    ByteArray rightClass = ByteBuilder().Ref(other->GetInstanceID()).Array();
    ReadObjectBytes(*reader, rightClass);
    EXPECT_EQ(reader->GetGameObjectPtr(), other);
}

// A count that the remaining bytes cannot hold is corrupt: nothing is allocated
// for it and the list reads as empty.
TEST_F(GameObjectTransferTest, ImpossibleComponentCountReadsAsAnEmptyList)
{
    // After the count there are only 12 bytes, room for a single reference. A count of 2 would
    // need 24, so it is refused just like the huge and the negative one; a check against an
    // absolute limit alone would let it through.
    const int32_t counts[] = {0x7FFFFFFF, -1, 2};
    for (int32_t count : counts)
    {
        SCOPED_TRACE(count);
        ByteArray bytes = ByteBuilder().I32(count).Ref(0).Array();
        GameObject* target = NewDetached<GameObject>();
        // Cleared on every pass so that entry 0 below belongs to the count under test and not to
        // the one before.
        m_Log->Clear();
        ReadObjectBytes(*target, bytes);
        ASSERT_FALSE(m_Log->Entries().empty());
        EXPECT_NE(m_Log->Entries()[0].message.find("is corrupted"), std::string::npos);
        EXPECT_EQ(target->GetComponentCount(), 0);
    }
}

TEST_F(GameObjectTransferTest, RemapHandsEveryLinkOverAndKeepsOnlyObjectsOfTheLinkedClass)
{
    GameObject* gameObject = NewGameObject("go");
    TestComponent* component = AddNew<TestComponent>(gameObject, "c");
    TestTransform* transform = TransformOf(gameObject);
    // Another class than the component it replaces, so that an index left over from the old entry
    // can be told apart from a refreshed one.
    TestComponent* replacement = NewDetached<OtherTestComponent>();
    GameObject* otherGameObject = NewGameObject("other");

    TableRemapFunctor functor;
    // The transform's entry is remapped to a game object (wrong class: null),
    // the component's to another component class (type index refreshed).
    functor.table[transform->GetInstanceID()] = otherGameObject->GetInstanceID();
    functor.table[component->GetInstanceID()] = replacement->GetInstanceID();
    functor.table[gameObject->GetInstanceID()] = otherGameObject->GetInstanceID();

    // With false the functor is handed each link, but its answers are not written back. The table
    // would change both entries, yet the list is the same afterwards.
    InstanceIDRemapTransfer look(&functor, false);
    gameObject->TransferInstanceIDRemap(look);
    EXPECT_EQ(functor.seen, (std::vector<std::pair<int32_t, TransferMetaFlags>>{{transform->GetInstanceID(), 0x41},
                                                                                {component->GetInstanceID(), 0x41}}));
    EXPECT_EQ(gameObject->GetComponentAt(0), transform);

    InstanceIDRemapTransfer remap(&functor, true);
    gameObject->TransferInstanceIDRemap(remap);
    // The rejected entry stays in place as null with type index 0, as in a binary read, so the
    // second component keeps its position.
    EXPECT_EQ(gameObject->GetComponentAt(0), nullptr);
    EXPECT_EQ(gameObject->GetComponentTypeIndexAt(0), 0);
    EXPECT_EQ(gameObject->GetComponentAt(1), replacement);
    EXPECT_EQ(gameObject->GetComponentTypeIndexAt(1), int32_t(replacement->GetRuntimeTypeIndex()));

    // The list entries were recorded by both passes above; only the component's own link is of
    // interest now.
    functor.seen.clear();
    component->TransferInstanceIDRemap(remap);
    EXPECT_EQ(functor.seen, (std::vector<std::pair<int32_t, TransferMetaFlags>>{{gameObject->GetInstanceID(), 0x41}}));
    EXPECT_EQ(component->GetGameObjectPtr(), otherGameObject);
    // The link already points to the other game object, so the table needs an entry for that ID to
    // take effect. It leads to a component, which the class check of the link turns into null.
    functor.table[otherGameObject->GetInstanceID()] = replacement->GetInstanceID();
    component->TransferInstanceIDRemap(remap);
    EXPECT_EQ(component->GetGameObjectPtr(), nullptr);
    // Leave the registry consistent for tear-down.
    component->SetGameObjectInternal(gameObject);
    // Both entries were changed by the remap, the first to null and the second to the replacement.
    // They are written back directly, each with the type index that belongs to its object, because
    // index and pointer have to match.
    gameObject->GetComponentListInternal()[0] = ComponentPair{int32_t(transform->GetRuntimeTypeIndex()), transform};
    gameObject->GetComponentListInternal()[1] = ComponentPair{int32_t(component->GetRuntimeTypeIndex()), component};
}

TEST_F(GameObjectTransferTest, SafeReadOfTheCurrentLayoutMatchesTheBinaryRead)
{
    GameObject* source = NewGameObject("source name");
    TestComponent* component = AddNew<TestComponent>(source, "c");
    source->SetLayer(9);
    source->SetTag(5);
    // Tree and bytes come from the same object in the same state. The safe read finds its way
    // through the bytes by this tree, so the two must describe the same layout.
    TypeTree stored(kMemTempAlloc);
    BuildObjectTypeTree(*source, stored);
    ByteArray bytes = WriteObjectBytes(*source);

    GameObject* target = NewDetached<GameObject>();
    SafeReadObjectBytes(*target, stored, bytes);
    ASSERT_EQ(target->GetComponentCount(), 2);
    EXPECT_EQ(target->GetComponentAt(0), TransformOf(source));
    EXPECT_EQ(target->GetComponentAt(1), component);
    EXPECT_EQ(target->GetComponentTypeIndexAt(1), int32_t(component->GetRuntimeTypeIndex()));
    EXPECT_EQ(target->GetLayer(), 9u);
    EXPECT_STREQ(target->GetName(), "source name");
    EXPECT_EQ(target->GetTag(), 5u);
    EXPECT_TRUE(target->IsSelfActive());

    // With the copy flag the stored list is not read and the current one stays.
    GameObject* keeper = NewGameObject("keeper");
    // The name still comes from the stored data, which shows that only the list is skipped. The
    // single entry left is the keeper's own transform, not one of the two stored components.
    SafeReadObjectBytes(*keeper, stored, bytes, kTransferCopyLiveObject);
    ASSERT_EQ(keeper->GetComponentCount(), 1);
    EXPECT_EQ(keeper->GetComponentAt(0), TransformOf(keeper));
    EXPECT_STREQ(keeper->GetName(), "source name");
}

// Version 4 and lower: pairs of {class ID, reference}; entries without a
// component are dropped, the stored class ID is ignored, and the copy flag
// does not stop this path. Version 3 and lower: persistent objects load active.
TEST_F(GameObjectTransferTest, SafeReadOfThePairLayout)
{
    GameObject* owner = NewGameObject("owner");
    TestComponent* component = AddNew<TestComponent>(owner, "c");
    GameObject* notAComponent = NewGameObject("not a component");

    struct Case
    {
        int16_t version;
        bool persistent;
        bool storedActive;
        TransferInstructionFlags flags;
        bool expectActive;
    };
    // The first five rows store an inactive object, so an active result can only come from the
    // version rule. Version 3 turns active when persistent and stays inactive when not, and
    // version 4 keeps the stored value either way. The last row stores an active object to show
    // that the value is read at all.
    const Case cases[] = {
        {4, false, false, 0, false},
        {4, true, false, 0, false},
        {3, true, false, 0, true},
        {3, false, false, 0, false},
        {2, true, false, kTransferCopyLiveObject, true},
        {4, false, true, kTransferCopyLiveObject, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " persistent " << c.persistent);
        PairLayoutGameObject old;
        old.version = c.version;
        old.components.push_back({4, TestReference{TransformOf(owner)->GetInstanceID()}});
        old.components.push_back({1, TestReference{notAComponent->GetInstanceID()}});
        // An ID that does not fit the component: the entry must load by its reference alone. The
        // second entry is dropped because its object is not a component, the fourth because its
        // reference is null.
        old.components.push_back({999, TestReference{component->GetInstanceID()}});
        old.components.push_back({114, TestReference{0}});
        old.layer = 4;
        old.name = "old";
        old.tag = 2;
        old.isActive = c.storedActive;
        TypeTree stored(kMemTempAlloc);
        BuildTypeTree(old, stored);
        RenameReferenceTypes(stored);
        ByteArray bytes = WriteToBytes(old);

        GameObject* target = NewDetached<GameObject>();
        // Set before the read, because the version rule looks at the target's persistence while
        // loading.
        target->SetIsPersistent(c.persistent);
        SafeReadObjectBytes(*target, stored, bytes, c.flags);
        // Two of four entries are left, and the component moves up from position 2 to position 1.
        // In the current layout the same references would stay in the list as null.
        ASSERT_EQ(target->GetComponentCount(), 2);
        EXPECT_EQ(target->GetComponentAt(0), TransformOf(owner));
        EXPECT_EQ(target->GetComponentTypeIndexAt(0), int32_t(TransformOf(owner)->GetRuntimeTypeIndex()));
        EXPECT_EQ(target->GetComponentAt(1), component);
        EXPECT_EQ(target->GetLayer(), 4u);
        EXPECT_STREQ(target->GetName(), "old");
        EXPECT_EQ(target->GetTag(), 2u);
        EXPECT_EQ(target->IsSelfActive(), c.expectActive);
        target->SetIsPersistent(false);
    }
}

// Big-endian data: every integer wider than a byte is swapped, the pair list's too.
TEST_F(GameObjectTransferTest, SafeReadSwapsBigEndianData)
{
    GameObject* owner = NewGameObject("owner");
    PairLayoutGameObject old;
    // The values are swapped in memory first, so the plain writer puts them out in big-endian
    // order: 4 becomes 0x04000000, written as 00 00 00 04.
    old.components.push_back(
        {__builtin_bswap32(4),
         TestReference{int32_t(__builtin_bswap32(uint32_t(TransformOf(owner)->GetInstanceID())))}});
    old.layer = __builtin_bswap32(6u);
    old.name = "big";
    // The two bytes differ, so a swap that is missing would give 0x0201 instead of 0x0102. The
    // name's characters and the active byte are single bytes and stay as they are.
    old.tag = __builtin_bswap16(uint16_t(0x0102));
    old.isActive = true;
    TypeTree stored(kMemTempAlloc);
    BuildTypeTree(old, stored);
    RenameReferenceTypes(stored);
    ByteArray bytes = WriteToBytes(old);
    // The counts of the stored arrays are big-endian as well.
    uint32_t count;
    // The writer produces the counts itself, so they cannot be swapped in the source object and
    // are patched in the finished bytes.
    memcpy(&count, bytes.data(), 4);
    count = __builtin_bswap32(count);
    memcpy(bytes.data(), &count, 4);
    // Offset 24: the list count, one pair of a 4-byte class ID and a 12-byte reference, and the
    // layer. It holds only for exactly one pair.
    const size_t nameCountAt = 4 + 16 + 4;
    memcpy(&count, bytes.data() + nameCountAt, 4);
    count = __builtin_bswap32(count);
    memcpy(bytes.data() + nameCountAt, &count, 4);

    GameObject* target = NewDetached<GameObject>();
    // Only the values in the bytes are swapped; the tree was built in the host's order and is used
    // as it is.
    SafeReadObjectBytes(*target, stored, bytes, kTransferSwapEndianness);
    ASSERT_EQ(target->GetComponentCount(), 1);
    EXPECT_EQ(target->GetComponentAt(0), TransformOf(owner));
    EXPECT_EQ(target->GetLayer(), 6u);
    EXPECT_STREQ(target->GetName(), "big");
    EXPECT_EQ(target->GetTag(), 0x0102u);
    EXPECT_TRUE(target->IsSelfActive());
}

// Any non-zero byte counts as enabled; a stored tree without the field keeps it.
TEST_F(GameObjectTransferTest, EnabledByteReadsAsStored)
{
    GameObject* gameObject = NewGameObject("go");
    ByteArray bytes = ByteBuilder().Ref(gameObject->GetInstanceID()).U8(2).Align().Array();
    TestBehaviour* loaded = NewDetached<TestBehaviour>();
    ReadObjectBytes(*loaded, bytes);
    // The byte is kept as read and not reduced to 1.
    EXPECT_EQ(loaded->GetEnabledByte(), 2);
    EXPECT_TRUE(loaded->GetEnabled());
    // Reading the field sets the state but does not register the behaviour with its manager.
    EXPECT_FALSE(loaded->IsAddedToManager());
    TestEvents().clear();
    // The behaviour already counts as enabled, so this changes nothing: the byte stays 2 and no
    // event is raised. A comparison of the raw byte with 1 would see a change here.
    loaded->SetEnabled(true);
    EXPECT_EQ(loaded->GetEnabledByte(), 2);
    EXPECT_TRUE(TestEvents().empty());

    // Stored without "m_Enabled": the current value stays.
    TypeTree stored(kMemTempAlloc);
    // A transform stores only the m_GameObject link, which makes its tree a layout without the
    // enabled field. The link is still found and read, as the last check shows.
    BuildObjectTypeTree(*TransformOf(gameObject), stored);
    ByteArray componentBytes = WriteObjectBytes(*TransformOf(gameObject));
    SafeReadObjectBytes(*loaded, stored, componentBytes);
    EXPECT_EQ(loaded->GetEnabledByte(), 2);
    EXPECT_EQ(loaded->GetGameObjectPtr(), gameObject);
    // The game object does not list this behaviour, since the link came from a read and not from
    // adding it. The one-sided link is removed before tear-down.
    loaded->SetGameObjectInternal(nullptr);
}
