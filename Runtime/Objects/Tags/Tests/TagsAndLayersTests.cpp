// Tags, layers and sorting layers: built-in names, duplicates and their
// messages, the stored-list rules and the sorting-layer values.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/Tags/TagsAndLayers.h"

namespace
{
// Tests the TagsAndLayers tables directly, without a manager or serialization around them. Tags
// are looked up both by value and by name, and the two directions can disagree after a duplicate;
// layers are a fixed table of 32; sorting layers are an ordered list whose values count from the
// "Default" entry. Refused or duplicate registrations are observed through a LogRecorder placed
// around the calls in question. The small helpers convert engine strings to std::string, so that
// failures print readably, and build input lists.
std::string Str(const core::string& s)
{
    return std::string(s.c_str(), s.size());
}

// The result is often a temporary whose data() is passed on; it stays valid until the call it is
// passed to has returned.
std::vector<core::string> Names(std::initializer_list<const char*> names)
{
    std::vector<core::string> result;
    for (const char* name : names)
        result.push_back(core::string(name));
    return result;
}

std::vector<std::string> Messages(const LogRecorder& log)
{
    std::vector<std::string> result;
    for (const LogRecorder::Entry& entry : log.Entries())
        result.push_back(entry.message);
    return result;
}

SortingLayerEntry Layer(const char* name, uint32_t id)
{
    SortingLayerEntry entry;
    entry.name = name;
    entry.uniqueID = id;
    return entry;
}
} // namespace

TEST(TagsAndLayers, BuiltInNames)
{
    TagsAndLayers tags;
    // The index is the tag value. Value 4 has no name, so the loop skips its reverse lookup: an
    // empty string finds no tag and gives -1.
    const char* tagNames[] = {"Untagged", "Respawn",    "Finish", "EditorOnly",
                              "",         "MainCamera", "Player", "GameController"};
    for (uint32_t tag = 0; tag < 8; ++tag)
    {
        EXPECT_EQ(Str(tags.TagToString(tag)), tagNames[tag]) << tag;
        if (tag != 4)
        {
            EXPECT_EQ(tags.StringToTag(tagNames[tag]), int32_t(tag));
        }
    }
    EXPECT_EQ(Str(tags.TagToString(8)), "");
    EXPECT_EQ(Str(tags.TagToString(20000)), "");
    EXPECT_EQ(tags.StringToTag("Enemy"), -1);
    EXPECT_EQ(tags.StringToTag(""), -1);

    // Layers 3, 6 and 7 are built-in positions without a name, and 8 to 31 start out empty.
    const char* layerNames[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
    for (uint32_t layer = 0; layer < 32; ++layer)
        EXPECT_EQ(Str(tags.LayerToName(layer)), layer < 8 ? layerNames[layer] : "") << layer;

    ASSERT_EQ(tags.GetSortingLayers().size(), 1u);
    EXPECT_EQ(Str(tags.GetSortingLayers()[0].name), "Default");
    EXPECT_EQ(tags.GetSortingLayers()[0].uniqueID, 0u);
}

TEST(TagsAndLayers, LayerNumbersOutsideTheTableAreRefused)
{
    TagsAndLayers tags;
    tags.SetLogInstanceID(-12);
    // 32 is the first number past the table, and 0xFFFFFFFF is what -1 becomes as an unsigned
    // argument.
    for (uint32_t layer : {32u, 33u, 1000u, 0xFFFFFFFFu})
    {
        // A new recorder for each number keeps the count at two: one message from the lookup, one
        // from the registration.
        LogRecorder log;
        EXPECT_EQ(Str(tags.LayerToName(layer)), "");
        tags.RegisterDefaultLayer(layer, "Far");
        ASSERT_EQ(log.Entries().size(), 2u);
        for (const LogRecorder::Entry& entry : log.Entries())
        {
            EXPECT_EQ(entry.message, "Layer index out of bounds");
            EXPECT_EQ(entry.type, kLogTypeError);
        }
    }
    // The refused name was not recorded anywhere.
    tags.RegisterDefaultLayer(9, "Far");
    EXPECT_EQ(Str(tags.LayerToName(9)), "Far");
}

TEST(TagsAndLayers, DuplicatesKeepTheFirstRegistrationAndAreLogged)
{
    TagsAndLayers tags;
    LogRecorder log;
    // The names go to 20000 through 20003. The second "Enemy" is reported, but the repeated empty
    // name is not.
    tags.RegisterUserTags(Names({"Enemy", "Enemy", "", ""}).data(), 4);
    EXPECT_EQ(tags.StringToTag("Enemy"), 20000);
    EXPECT_EQ(Str(tags.TagToString(20001)), "Enemy"); // keeps its value-to-name entry
    EXPECT_EQ(Messages(log), std::vector<std::string>{"Default GameObject Tag: Enemy already registered"});
    EXPECT_EQ(log.Entries()[0].mode, kLogModeLog);

    LogRecorder tagValueLog;
    // Value 5 already has a name, so value-to-name keeps "MainCamera" while the new name is still
    // added to name-to-value. Both names now lead to 5.
    tags.RegisterDefaultTag(5, "OtherCamera");
    EXPECT_EQ(Str(tags.TagToString(5)), "MainCamera");
    EXPECT_EQ(tags.StringToTag("OtherCamera"), 5);
    EXPECT_EQ(Messages(tagValueLog),
              std::vector<std::string>{"Default GameObject Tag for name: OtherCamera already registered"});

    LogRecorder layerLog;
    tags.RegisterDefaultLayer(8, "Water"); // name taken by layer 4, layer 8 unnamed: still named
    tags.RegisterDefaultLayer(4, "Lava");  // layer named already: keeps "Water"
    EXPECT_EQ(Str(tags.LayerToName(8)), "Water");
    EXPECT_EQ(Str(tags.LayerToName(4)), "Water");
    // The wording tells the cases apart: without "for name" the name was taken, with it the number
    // was.
    EXPECT_EQ(Messages(layerLog),
              (std::vector<std::string>{"Default GameObject BitMask: Water already registered",
                                        "Default GameObject BitMask for name: Lava already registered"}));

    TagsAndLayers fresh;
    LogRecorder emptyLog;
    // Twelve entries reach past the built-in range to layers 8 to 11, so empty names really arrive
    // at user positions and must stay silent.
    fresh.RegisterUserLayers(Names({"", "", "", "", "", "", "", "", "", "", "", ""}).data(), 12);
    EXPECT_TRUE(emptyLog.Entries().empty());
}

TEST(TagsAndLayers, StoredLayerListsRegisterOnlyUserPositions)
{
    struct Case
    {
        size_t count;
        uint32_t lastNamed; // highest layer that got a stored name, 0 = none
    };
    // The counts sit on the edges: 8 entries cover only built-in positions, 9 reach the first user
    // layer, 32 fill the table, and of 40 the last eight are ignored.
    const Case cases[] = {{0, 0}, {8, 0}, {9, 8}, {20, 19}, {32, 31}, {40, 31}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        std::vector<core::string> stored;
        for (size_t i = 0; i < c.count; ++i)
            stored.push_back(core::string(("Stored" + std::to_string(i)).c_str()));
        TagsAndLayers tags;
        tags.RegisterUserLayers(stored.data(), stored.size());
        // Stored names for positions 0 to 7 are dropped even where the built-in name is empty, as
        // at layer 3.
        EXPECT_EQ(Str(tags.LayerToName(0)), "Default");
        EXPECT_EQ(Str(tags.LayerToName(5)), "UI");
        EXPECT_EQ(Str(tags.LayerToName(3)), "");
        for (uint32_t layer = 8; layer < 32; ++layer)
        {
            const bool named = c.lastNamed != 0 && layer <= c.lastNamed;
            EXPECT_EQ(Str(tags.LayerToName(layer)), named ? "Stored" + std::to_string(layer) : "") << layer;
        }
    }
}

TEST(TagsAndLayers, UserTagNamesForWriting)
{
    TagsAndLayers tags;
    tags.RegisterUserTags(Names({"A", "", "C"}).data(), 3);
    // 30000 is the last value written as a user tag. 30001 and 19999 lie just outside the range
    // and must be missing from the lists below.
    tags.RegisterDefaultTag(30000, "Last");
    tags.RegisterDefaultTag(30001, "Beyond");
    tags.RegisterDefaultTag(19999, "Before");

    dynamic_array<core::string> names(kMemTempAlloc);
    tags.GetUserTagNames(false, names);
    // The list has no filler for unregistered values: "Last" follows "C" directly although their
    // values are 20002 and 30000. A registered empty name does keep its place.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(Str(names[0]), "A");
    EXPECT_EQ(Str(names[1]), "");
    EXPECT_EQ(Str(names[2]), "C");
    EXPECT_EQ(Str(names[3]), "Last");

    // The same array is passed again and its old contents are replaced. With true, the empty name
    // is left out and "C" moves from index 2 to 1.
    tags.GetUserTagNames(true, names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(Str(names[1]), "C");

    tags.Reset();
    tags.GetUserTagNames(false, names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(tags.StringToTag("A"), -1);
}

TEST(TagsAndLayers, SortingLayerValuesAreRelativeToDefault)
{
    TagsAndLayers tags;
    const SortingLayerEntry stored[] = {Layer("Back", 11), Layer("Far", 12), Layer("Default", 0), Layer("Front", 13),
                                        Layer("Front", 14)};
    // "Default" is at index 2, so an entry's value is its index minus 2: "Back" is 0 - 2 = -2 and
    // the last "Front" is 4 - 2 = 2.
    tags.SetSortingLayers(stored, 5);
    EXPECT_EQ(tags.GetDefaultSortingLayerIndex(), 2);

    struct Case
    {
        int32_t value;
        uint32_t id;
    };
    // The last three rows are outside the list and fall back to ID 0. INT32_MIN checks the extreme
    // end of the range.
    const Case byValue[] = {{-2, 11}, {-1, 12}, {0, 0}, {1, 13}, {2, 14}, {3, 0}, {-3, 0}, {INT32_MIN, 0}};
    for (const Case& c : byValue)
        EXPECT_EQ(tags.GetSortingLayerUniqueIDFromValue(c.value), c.id) << c.value;
    for (const Case& c : byValue)
    {
        // ID 0 is also the fallback answer, so those rows cannot be turned back into their values.
        if (c.id != 0)
        {
            EXPECT_EQ(tags.GetSortingLayerValueFromID(c.id), c.value) << c.id;
        }
    }
    EXPECT_EQ(tags.GetSortingLayerValueFromID(0), 0);
    // An unknown ID gives 0, the same as "Default"; only IsSortingLayerIDValid tells the two
    // apart.
    EXPECT_EQ(tags.GetSortingLayerValueFromID(99), 0);

    EXPECT_EQ(tags.GetSortingLayerUniqueIDFromName("Front"), 13u); // the first of that name
    // Names are case-sensitive, and an unknown name gives the ID of "Default".
    EXPECT_EQ(tags.GetSortingLayerUniqueIDFromName("front"), 0u);
    EXPECT_EQ(tags.GetSortingLayerUniqueIDFromName(""), 0u);

    EXPECT_TRUE(tags.IsSortingLayerIDValid(0));
    EXPECT_TRUE(tags.IsSortingLayerIDValid(14));
    EXPECT_FALSE(tags.IsSortingLayerIDValid(15));
}

TEST(TagsAndLayers, MissingDefaultSortingLayerIsInsertedInFront)
{
    TagsAndLayers tags;
    const SortingLayerEntry stored[] = {Layer("Ground", 7), Layer("Sky", 8)};
    tags.SetSortingLayers(stored, 2);
    ASSERT_EQ(tags.GetSortingLayers().size(), 3u);
    EXPECT_EQ(Str(tags.GetSortingLayers()[0].name), "Default");
    EXPECT_EQ(tags.GetDefaultSortingLayerIndex(), 0);
    // The inserted entry takes index 0 and pushes the stored ones up by one, so their values start
    // at 1.
    EXPECT_EQ(tags.GetSortingLayerValueFromID(7), 1);
    EXPECT_EQ(tags.GetSortingLayerValueFromID(8), 2);

    // A null pointer with count 0 is accepted and leaves just the "Default" entry.
    tags.SetSortingLayers(nullptr, 0);
    ASSERT_EQ(tags.GetSortingLayers().size(), 1u);
    EXPECT_EQ(tags.GetSortingLayers()[0].uniqueID, 0u);
}

TEST(TagsAndLayers, Version1LayerFieldNames)
{
    // The prefix changes between 7 and 8, where user layers begin, while the number goes on
    // counting from 0.
    EXPECT_EQ(Str(TagsAndLayers::GetVersion1LayerFieldName(0)), "Builtin Layer 0");
    EXPECT_EQ(Str(TagsAndLayers::GetVersion1LayerFieldName(7)), "Builtin Layer 7");
    EXPECT_EQ(Str(TagsAndLayers::GetVersion1LayerFieldName(8)), "User Layer 8");
    EXPECT_EQ(Str(TagsAndLayers::GetVersion1LayerFieldName(31)), "User Layer 31");
}
