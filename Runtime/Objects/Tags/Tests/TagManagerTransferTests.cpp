// The tag manager's serialized form: what is written (with and without a
// serialized file), how reads start from the built-in names and repair the
// sorting layers, the version-1 layout of one field per layer, and the tree.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Writes a TagManager to bytes, reads it back directly or by converting through a type tree, and
// checks either the raw bytes or the names and values looked up afterwards. The hand-written
// StoredTags structs play the role of stored data: their bytes and their tree come from the same
// Transfer method, so the two agree. The fixture registers the classes before each test, and
// managers are produced inside its registry scope. Most checks rest on one rule: a user tag's
// value is 20000 plus its position in the stored list.
typedef std::vector<uint8_t> Bytes;
typedef dynamic_array<core::string> Names;

Names MakeNames(std::initializer_list<const char*> texts)
{
    Names names(kMemTempAlloc);
    for (const char* text : texts)
        names.push_back(core::string(text));
    return names;
}

// Callers may pass data() of the returned temporary straight to SetSortingLayers, because the
// temporary lives until the end of that full expression.
dynamic_array<SortingLayerEntry> MakeSortingLayers(std::initializer_list<SortingLayerEntry> entries)
{
    dynamic_array<SortingLayerEntry> layers(kMemTempAlloc);
    for (const SortingLayerEntry& entry : entries)
        layers.push_back(entry);
    return layers;
}

// The stored form of version 2, written by hand.
struct StoredTagsVersion2
{
    Names tags = Names(kMemTempAlloc);
    Names layers = Names(kMemTempAlloc);
    dynamic_array<SortingLayerEntry> sortingLayers = dynamic_array<SortingLayerEntry>(kMemTempAlloc);
    static const char* GetTypeString() { return "TagManager"; }
    template <class V> void Transfer(V& transfer)
    {
        // The version goes first, ahead of the fields it describes.
        transfer.SetVersion(2);
        // The order of these calls fixes the byte layout for a direct read, and the names are what
        // a converting read matches, so both have to agree with the manager's own transfer.
        transfer.Transfer(tags, "tags");
        transfer.Transfer(layers, "layers");
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

// Version 1: one string field per layer and no sorting layers.
struct StoredTagsVersion1
{
    Names tags = Names(kMemTempAlloc);
    // A name stored for a built-in layer. The read must ignore it and leave layer 0 as "Default".
    core::string builtin0 = "Hacked";
    core::string user8 = "Ground";
    core::string user31 = "Sky";
    static const char* GetTypeString() { return "TagManager"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(tags, "tags");
        // Only three layer fields are written. A layer without a field, such as 9, has to come out
        // unnamed rather than make the read fail.
        transfer.Transfer(builtin0, "Builtin Layer 0");
        transfer.Transfer(user8, "User Layer 8");
        transfer.Transfer(user31, "User Layer 31");
    }
};

class TagManagerTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both registrations come before the indices are assigned, so that the new types are
        // included.
        RegisterGameManagerClasses();
        RegisterTagManagerClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    }

    static TagManager* NewTagManager()
    {
        return static_cast<TagManager*>(Object::Produce(TagManager::GetClassTypeRecord(),
                                                        TagManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                        kCreateObjectDefault));
    }

    // As a member it is constructed before SetUp runs and destroyed after the test body, so
    // registration and objects both fall within the scope.
    ObjectRegistryTestScope m_Scope;
};
} // namespace

TEST_F(TagManagerTransferTest, BuiltInNamesAreWrittenInFull)
{
    TagManager* manager = NewTagManager();
    // A string takes 4 bytes of length plus its characters, padded to a multiple of 4:
    // "TransparentFX" is 4 + 13 = 17, rounded up to 20. The layers total 4 + 72 + 27 * 4 = 184.
    ByteArray bytes = WriteObjectBytes(*manager, kTransferFileReferences);
    // No user tags; 32 layer names ("Default" 12 bytes, "TransparentFX" 20,
    // "Ignore Raycast" 20, "Water" 12, "UI" 8, 27 empty ones 4 each, count 4);
    // one sorting layer ("Default", 0).
    ASSERT_EQ(bytes.size(), 4u + 184u + 20u);
    // No tags, then 32 layers, then length 7 and the start of "Default".
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16),
              (Bytes{0, 0, 0, 0, 32, 0, 0, 0, 7, 0, 0, 0, 'D', 'e', 'f', 'a'}));
    // Count 1, length 7, the seven characters, one padding byte, then the four bytes of ID 0.
    EXPECT_EQ(Bytes(bytes.end() - 20, bytes.end()),
              (Bytes{1, 0, 0, 0, 7, 0, 0, 0, 'D', 'e', 'f', 'a', 'u', 'l', 't', 0, 0, 0, 0, 0}));
}

TEST_F(TagManagerTransferTest, RoundTripKeepsUserNamesAndSortingOrder)
{
    TagManager* source = NewTagManager();
    source->RegisterDefaultTag(20000, "Enemy");
    // The unnamed tag in the middle makes the two ways of writing differ. With it kept, "Boss" is
    // at position 2 and reads back as 20002; with it dropped, "Boss" moves to position 1 and
    // becomes 20001.
    source->RegisterDefaultTag(20001, "");
    source->RegisterDefaultTag(20002, "Boss");
    source->RegisterDefaultLayer(8, "Ground");
    source->GetTables().SetSortingLayers(MakeSortingLayers({{"Back", 7}, {"Default", 0}, {"Front", 9}}).data(), 3);

    // In memory every user tag keeps its value; a serialized file drops the unnamed one.
    const struct
    {
        TransferInstructionFlags flags;
        int32_t bossTag;
    } cases[] = {{0, 20002}, {kTransferFileReferences, 20001}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // Writing and reading use the same flags in each case.
        ByteArray bytes = WriteObjectBytes(*source, c.flags);
        TagManager* destination = NewTagManager();
        // Registered before the read to show that reading replaces the user tags instead of adding
        // to them.
        destination->RegisterDefaultTag(20007, "Stale");
        ReadObjectBytes(*destination, bytes, c.flags);
        EXPECT_EQ(destination->StringToTag("Enemy"), 20000);
        EXPECT_EQ(destination->StringToTag("Boss"), c.bossTag);
        EXPECT_EQ(destination->StringToTag("Stale"), -1);
        EXPECT_EQ(destination->StringToTag("MainCamera"), 5);
        EXPECT_EQ(destination->LayerToName(8), core::string("Ground"));
        // Values count from "Default", which is at index 1 here: "Back" is 0 - 1 = -1 and "Front"
        // is 2 - 1 = 1.
        EXPECT_EQ(destination->GetSortingLayerValueFromID(7), -1);
        EXPECT_EQ(destination->GetSortingLayerValueFromID(9), 1);
    }
}

TEST_F(TagManagerTransferTest, ReadsRegisterOnlyUserLayersAndRepairTheDefaultSortingLayer)
{
    StoredTagsVersion2 stored;
    stored.tags = MakeNames({"Twin", "Twin"});
    // Longer than the 32 layers on purpose. Position 3 belongs to the built-in range and 35 lies
    // past the end, so of the three names set below only the one at 8 may be registered.
    stored.layers = Names(40, core::string(""), kMemTempAlloc);
    stored.layers[3] = "Hijack";
    stored.layers[8] = "Ground";
    stored.layers[35] = "Beyond";
    stored.sortingLayers = MakeSortingLayers({{"Back", 7}, {"Front", 9}});
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);

    // Direct and converting reads must give the same result for the same bytes, each on a fresh
    // manager.
    for (bool throughTree : {false, true})
    {
        SCOPED_TRACE(throughTree ? "converting read" : "binary read");
        TagManager* manager = NewTagManager();
        // Created after the manager, so it captures what the read logs and nothing from
        // construction.
        LogCapture log;
        if (throughTree)
            SafeReadObjectBytes(*manager, tree, bytes);
        else
            ReadObjectBytes(*manager, bytes);
        EXPECT_EQ(manager->LayerToName(3), core::string(""));
        EXPECT_EQ(manager->LayerToName(8), core::string("Ground"));
        // The second tag of the same name keeps its value but not the name.
        EXPECT_EQ(manager->StringToTag("Twin"), 20000);
        EXPECT_EQ(manager->TagToString(20001), core::string("Twin"));
        EXPECT_TRUE(log.Contains("Default GameObject Tag: Twin already registered"));
        // No stored "Default": inserted in front, the stored layers follow it.
        EXPECT_EQ(manager->GetSortingLayerUniqueIDFromValue(0), 0u);
        EXPECT_EQ(manager->GetSortingLayerValueFromID(7), 1);
        EXPECT_EQ(manager->GetSortingLayerValueFromID(9), 2);
    }
}

TEST_F(TagManagerTransferTest, VersionOneStoredOneFieldPerLayer)
{
    StoredTagsVersion1 stored;
    stored.tags = MakeNames({"Enemy"});
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    TagManager* manager = NewTagManager();
    // Version 1 data has no sorting layers that could overwrite this one, so it disappears only if
    // the read resets the list first.
    manager->GetTables().SetSortingLayers(MakeSortingLayers({{"Old", 3}}).data(), 1);
    // The stored layout differs from the current one, so the bytes can be read only with the tree
    // that describes them.
    SafeReadObjectBytes(*manager, tree, bytes);
    EXPECT_EQ(manager->StringToTag("Enemy"), 20000);
    EXPECT_EQ(manager->LayerToName(0), core::string("Default"));
    EXPECT_EQ(manager->LayerToName(8), core::string("Ground"));
    EXPECT_EQ(manager->LayerToName(31), core::string("Sky"));
    EXPECT_EQ(manager->LayerToName(9), core::string(""));
    // Reading starts from the built-in sorting layer.
    EXPECT_FALSE(manager->IsSortingLayerIDValid(3));
    EXPECT_EQ(manager->GetTables().GetDefaultSortingLayerIndex(), 0);
}

TEST_F(TagManagerTransferTest, TypeTreeAndRemap)
{
    TagManager* manager = NewTagManager();
    TypeTree tree;
    BuildObjectTypeTree(*manager, tree);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "TagManager");
    EXPECT_EQ(tree.Root()->m_Version, 2);
    // Listed in transfer order, since the loop walks the root's children as siblings and compares
    // them one by one.
    const char* const fields[] = {"tags", "layers", "m_SortingLayers"};
    TypeTreeIterator child = tree.Root().Children();
    for (const char* field : fields)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(child.Name(), field);
        EXPECT_STREQ(child.Type(), "vector");
        EXPECT_EQ(child->m_MetaFlag & kFieldHiddenFlag, 0u);
        // Masking with both flags and comparing with one checks two things at once: the vector's
        // first child has the align flag set and the hidden flag clear.
        EXPECT_EQ(child.Children()->m_MetaFlag & (kAlignBytesFlag | kFieldHiddenFlag), uint32_t(kAlignBytesFlag));
        child = child.Next();
    }
    const TypeTreeIterator entry = FindNodeByPath(tree.Root(), "m_SortingLayers.Array.data");
    EXPECT_STREQ(entry.Type(), "SortingLayerEntry");
    EXPECT_STREQ(FindNodeByPath(entry, "name").Type(), "string");
    EXPECT_STREQ(FindNodeByPath(entry, "uniqueID").Type(), "unsigned int");
    EXPECT_STREQ(FindNodeByPath(tree.Root(), "tags.Array.data").Type(), "string");

    RecordingIDFunctor functor;
    InstanceIDRemapTransfer remap(&functor, true);
    manager->TransferInstanceIDRemap(remap);
    // The manager refers to no other objects, so the remap must pass no ID to the functor.
    EXPECT_TRUE(functor.seen.empty());
}
