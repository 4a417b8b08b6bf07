// The allowed-fraction document: sets sorted with 0 and 1 added once, the last set of a name
// winning, lookups with the default and the base set, and a failed load that publishes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Game/Scripts/Tests/ResourceStandIn.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
std::vector<std::string> Texts(ManagedList<Fraction>* list)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list->Count(); ++i)
        texts.push_back(std::to_string((*list)[i]->numerator) + "/" + std::to_string((*list)[i]->denominator));
    return texts;
}

FractionTable* Loaded(const char* xml)
{
    FractionTable* table = FractionTable::New();
    table->LoadFromText(KestromStringFromUTF8(xml));
    return table;
}

ManagedList<Fraction>* Set(FractionTable* table, const char* name, bool includeBase = false)
{
    return table->GetSet(name ? KestromStringFromUTF8(name) : nullptr, includeBase);
}

const char* const kDocument = R"(<fractions>
  <default name="halves"/>
  <set name="thirds"><entries><fraction numerator="2" denominator="3"/><fraction numerator="1" denominator="3"/></entries></set>
  <set name="base"><entries><fraction numerator="0" denominator="1"/><fraction numerator="1" denominator="8"/>
    <fraction numerator="1" denominator="4"/><fraction numerator="1" denominator="1"/></entries></set>
  <set name="halves"><entries><fraction numerator=" 1 " denominator="+2"/></entries></set>
  <set name="late"><entries><fraction numerator="3" denominator="4"/></entries></set>
  <set name="late"><entries><fraction numerator="1" denominator="2"/></entries></set>
</fractions>)";
} // namespace

TEST(FractionTableTest, SetsAreSortedAndGainZeroAndOneUntilTheDocumentListsThem)
{
    FractionTable* table = Loaded(kDocument);
    EXPECT_EQ(Texts(Set(table, "thirds")), (std::vector<std::string>{"0/1", "1/3", "2/3", "1/1"}));
    EXPECT_EQ(Texts(Set(table, "base")), (std::vector<std::string>{"0/1", "1/8", "1/4", "1/1"}));
    // The base set listed 0 and 1: later sets get neither.
    EXPECT_EQ(Texts(Set(table, "halves")), (std::vector<std::string>{"1/2"}));
    // The last set of a name replaces the earlier.
    EXPECT_EQ(Texts(Set(table, "late")), (std::vector<std::string>{"1/2"}));
}

TEST(FractionTableTest, LookupsByNameDefaultAndBase)
{
    FractionTable* table = Loaded(kDocument);
    EXPECT_EQ(Texts(Set(table, "")), Texts(Set(table, "halves")));
    EXPECT_EQ(Texts(Set(table, nullptr)), Texts(Set(table, "halves")));
    // The base entries below the set's smallest go in front.
    EXPECT_EQ(Texts(Set(table, "halves", true)), (std::vector<std::string>{"0/1", "1/8", "1/4", "1/2"}));
    EXPECT_EQ(Texts(Set(table, "thirds", true)), Texts(Set(table, "thirds")));
    const RaisedException unknown = CatchRaised([&] { Set(table, "sevenths"); });
    EXPECT_EQ(unknown.className, "Exception");
    EXPECT_NE(unknown.message.find("sevenths"), std::string::npos);
}

TEST(FractionTableTest, CopiesAreTheCallersOwn)
{
    FractionTable* table = Loaded(kDocument);
    ManagedList<Fraction>* copy = Set(table, "thirds");
    copy->Clear();
    EXPECT_EQ(Set(table, "thirds")->Count(), 4);
}

TEST(FractionTableTest, MalformedDocumentsRaise)
{
    struct Case
    {
        const char* xml;
        const char* raised;
    } cases[] = {
        {"<fractions><default", "XmlException"},
        {"<fractions><set name=\"a\"><entries/></set></fractions>", "NullReferenceException"},
        {"<fractions><default name=\"a\"/><set name=\"a\"/></fractions>", "NullReferenceException"},
        {"<fractions><default name=\"a\"/><set name=\"a\"><entries><fraction numerator=\"x\" denominator=\"2\"/>"
         "</entries></set></fractions>",
         "FormatException"},
        {"<fractions><default name=\"a\"/><set name=\"a\"><entries><fraction denominator=\"2\"/></entries></set>"
         "</fractions>",
         "NullReferenceException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatchRaised([&] { Loaded(c.xml); }).className, c.raised) << c.xml;
}

// The resources hand out engine text assets, which live in the engine's world.
class FractionTableLoadTest : public GameWorld
{
};

// The instance loads through the resources, once; a missing asset or a broken document raises and
// publishes nothing, so the next use tries again instead of answering from a half-filled table.
TEST_F(FractionTableLoadTest, TheInstanceIsPublishedOnlyWhole)
{
    ResourceStandIn resources;
    FractionTable::ClearInstance();
    EXPECT_EQ(CatchRaised([] { FractionTable::get_Instance(); }).className, "FileNotFoundException");
    // Broken after its first set: the set read before the fault must not be reachable.
    resources.Put(FractionTable::kResourcePath, "<fractions><default name=\"a\"/><set name=\"a\"><entries/></set>"
                                                "<set name=\"b\"><entries><fraction numerator=\"q\" denominator=\"2\"/>"
                                                "</entries></set></fractions>");
    EXPECT_EQ(CatchRaised([] { FractionTable::get_Instance(); }).className, "FormatException");
    resources.Put(FractionTable::kResourcePath, kDocument);
    FractionTable* table = FractionTable::get_Instance();
    EXPECT_EQ(FractionTable::get_Instance(), table);
    EXPECT_EQ(resources.LoadsOf(FractionTable::kResourcePath), 3);
    EXPECT_EQ(Texts(Set(table, "thirds")), (std::vector<std::string>{"0/1", "1/3", "2/3", "1/1"}));
    FractionTable::ClearInstance();
}
