// The class ID list: one number and one name per class, numbers as the serialized format has them,
// and the repeat finder that guards this list and the engine's other numbered lists at compile time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/NumberedListChecks.h"
#include "Runtime/Objects/Types/Tests/EngineClassTable.h"

namespace
{
TEST(ClassIDsTest, NoNumberAndNoNameIsListedTwice)
{
    EXPECT_EQ(FindRepeatedListNumber(kClassIDTable, &ClassIDEntry::classID), -1);
    EXPECT_EQ(FindRepeatedListName(kClassIDTable, &ClassIDEntry::name), -1);
}

// The finder must see a repeat wherever it is, or the compile-time checks pass a faulty list.
TEST(ClassIDsTest, TheRepeatFinderReportsTheFirstRowThatRepeatsAnEarlierOne)
{
    struct Case
    {
        ClassIDEntry rows[4];
        int repeatedNumber;
        int repeatedName;
    };
    const Case kCases[] = {
        {{{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}}, -1, -1},
        {{{1, "A"}, {2, "B"}, {3, "C"}, {1, "D"}}, 3, -1},
        {{{1, "A"}, {1, "B"}, {3, "C"}, {3, "D"}}, 1, -1},
        {{{1, "A"}, {2, "B"}, {3, "A"}, {4, "D"}}, -1, 2},
        // Equal text at different addresses, and names where one is the start of the other.
        {{{1, "Texture"}, {2, "Texture2D"}, {3, "Texture2"}, {4, "Texture"}}, -1, 3},
        {{{0, "Object"}, {0, "Object"}, {3, "C"}, {4, "D"}}, 1, 1},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(FindRepeatedListNumber(c.rows, &ClassIDEntry::classID), c.repeatedNumber) << c.rows[0].name;
        EXPECT_EQ(FindRepeatedListName(c.rows, &ClassIDEntry::name), c.repeatedName) << c.rows[0].name;
    }
    char copy[] = "Texture";
    EXPECT_TRUE(IsSameListName(copy, "Texture"));
    EXPECT_FALSE(IsSameListName("Texture", "Texture2D"));
    EXPECT_FALSE(IsSameListName("Texture2D", "Texture"));
}

// The engine's class tree of the serialized format is the reference for every class it names.
TEST(ClassIDsTest, EveryClassOfTheEngineTreeHasItsNumberThere)
{
    size_t matched = 0;
    for (const ClassIDEntry& entry : kClassIDTable)
    {
        for (const TypeRow& row : kEngineClasses)
        {
            if (std::strcmp(row.name, entry.name) == 0)
            {
                EXPECT_EQ(entry.classID, row.classID) << entry.name;
                ++matched;
            }
        }
    }
    // Only these are not in the tree: the migration target of built-in script components, whose
    // number is given with the serialized-file migration; the compute shader, which the built-in
    // resource table names by class only; and the cube-array texture, a number of our own with no
    // outside reference (the next free after the 2D array texture's 187); and the procedural
    // material and texture, numbers of our own too (the two free below 187), as no stored file of
    // this engine holds them; and the projector and the reflection probe, components the tree does
    // not list, with numbers of our own (119 and 215 were free); and the network view, made in code
    // only, with a number of our own (190 was free).
    EXPECT_EQ(kClassIDBuiltinExtraBehaviour, 218);
    EXPECT_EQ(kClassIDComputeShader, 72);
    EXPECT_EQ(kClassIDCubemapArray, 188);
    EXPECT_EQ(kClassIDProceduralMaterial, 185);
    EXPECT_EQ(kClassIDProceduralTexture, 186);
    EXPECT_EQ(kClassIDProjector, 119);
    EXPECT_EQ(kClassIDReflectionProbe, 215);
    EXPECT_EQ(kClassIDNetworkView, 190);
    EXPECT_EQ(matched + 8, sizeof(kClassIDTable) / sizeof(kClassIDTable[0]));
}
} // namespace
