// The three round-trip checks and the record factory: what each logs, and what the typed list
// keeps of each item's class.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/Plugins/Json/RoundTripChecks.h"
#include "Game/Plugins/Json/SampleDataFactory.h"
#include "Game/Plugins/Json/Tests/JsonCheckWorld.h"
#include "StandIns/Kestrom/KestromBase64.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonBinaryForm.h"

namespace
{
using RoundTripChecks = JsonCheckWorld;

// Allocates from C's own class record and casts without a check, so ManagedClass must describe C.
// No constructor is called here.
template <class C> C* NewCheck()
{
    return static_cast<C*>(KestromAllocateObject(C::ManagedClass()));
}
} // namespace

TEST_F(RoundTripChecks, TextCheckLogsTheCountOfValues)
{
    // Taken before the run, so that lines already in the log are left out of the comparison.
    const size_t mark = Logged().size();
    NewCheck<TextRoundTripCheck>()->Run();
    EXPECT_EQ(LoggedSince(mark), std::vector<std::string>{"4"});
}

TEST_F(RoundTripChecks, BinaryCheckLogsItsBytesThenTheName)
{
    const size_t mark = Logged().size();
    NewCheck<BinaryRoundTripCheck>()->Run();
    const std::vector<std::string> lines = LoggedSince(mark);
    // An ASSERT, because lines[0] and lines[1] are indexed below and a shorter log has to end the
    // test here.
    ASSERT_EQ(lines.size(), 2u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(KestromBase64Decode(lines[0], bytes)) << lines[0];
    rapidjson::Document document;
    ASSERT_TRUE(JsonBinaryToDocument(bytes.data(), bytes.size(), document));
    EXPECT_EQ(document["Number"].GetInt(), 5);
    // The float nearest to 4.98 is not the double nearest to it, so the decoded double is narrowed
    // before the two are compared.
    EXPECT_EQ(float(document["Ratio"].GetDouble()), 4.98f);
    EXPECT_EQ(document["Values"].Size(), 4u);
    EXPECT_EQ(lines[1], std::string(document["Name"].GetString()));
}

TEST_F(RoundTripChecks, TypedListLogsSixNamesAndTwoLabelsInTheFourthAndFifthLines)
{
    const size_t mark = Logged().size();
    TypedListRoundTripCheck::New()->Run();
    const std::vector<std::string> lines = LoggedSince(mark);
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Indices count from 0, so 3 and 4 are the fourth and fifth lines. The check below works
        // both ways: these two must be the label and the other six must not.
        const bool label = i == 3 || i == 4;
        EXPECT_EQ(lines[i] == "named sample item", label) << i << ": " << lines[i];
        if (!label)
        {
            // 32 hexadecimal digits and 4 hyphens.
            EXPECT_EQ(lines[i].size(), 36u) << "a GUID text: " << lines[i];
        }
    }
}

TEST_F(RoundTripChecks, ContainerRecordsHoldEightChildrenOfTheirOwn)
{
    SampleContainerRecord* first = SampleDataFactory::MakeContainerRecord();
    SampleContainerRecord* second = SampleDataFactory::MakeContainerRecord();
    std::set<const void*> children;
    std::set<std::string> ids;
    for (SampleContainerRecord* record : {first, second})
    {
        ASSERT_EQ(record->ChildrenByIndex->Count(), 4);
        ASSERT_EQ(record->Children->Count(), 4);
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(record->ChildrenByIndex->KeyAt(i), i);
            // Both collections of both records feed the same sets: 2 records x 4 positions x 2
            // collections = 16. A child or an id that turned up twice would leave fewer entries.
            for (SampleChildRecord* child : {record->ChildrenByIndex->ValueAt(i), (*record->Children)[i]})
            {
                children.insert(child);
                ids.insert(KestromStringToUTF8(child->Id));
            }
        }
    }
    EXPECT_EQ(children.size(), 16u);
    EXPECT_EQ(ids.size(), 16u);
}

TEST_F(RoundTripChecks, DefaultsRecordStartsWithItsFixedValues)
{
    // The empty parameter list asks for the constructor that takes nothing, which is why the call
    // below passes null for the arguments.
    const KestromMethod* constructor = KestromFindConstructor(SampleDefaultsRecord::ManagedClass(), {});
    auto* record = static_cast<SampleDefaultsRecord*>(KestromInvokeConstructor(constructor, nullptr));
    EXPECT_EQ(record->Number, 34);
    EXPECT_NE(record->FirstText, nullptr);
    EXPECT_NE(record->SecondText, nullptr);
}
