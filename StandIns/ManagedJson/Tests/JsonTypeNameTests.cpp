// Type names: written for every object when asked, read back only for allowed classes that fit the
// declared type; a text that names anything else builds nothing.
#include <gtest/gtest.h>

#include <string>

#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonException.h"
#include "StandIns/ManagedJson/JsonText.h"
#include "StandIns/ManagedJson/Tests/JsonTestRecords.h"

namespace
{
JsonSerializerSettings* AllNames()
{
    // The same settings serve both directions: the writer adds a $type member to each object, and
    // the reader heeds the one it finds.
    JsonSerializerSettings* settings = JsonSerializerSettings::New();
    settings->set_TypeNameHandling(kJsonTypeNamesAll);
    return settings;
}

KestromString* Text(const std::string& text)
{
    return KestromStringFromUTF8(text.c_str());
}
} // namespace

TEST(JsonTypeNames, ListItemsKeepTheirRunTimeClass)
{
    ManagedList<TestLeaf>* leaves = ManagedList<TestLeaf>::New();
    leaves->Add(TestLeaf::New("plain", 1));
    // Allocated directly because TestLeaf::New would make a plain TestLeaf. Count is never
    // assigned, which is why the text below has 0 for it.
    auto* derived = static_cast<TestDerivedLeaf*>(KestromAllocateObject(TestDerivedLeaf::ManagedClass()));
    derived->Name = KestromStringFromUTF8("heavy");
    derived->Weight = 2.5f;
    leaves->Add(derived);
    KestromString* text = JsonText::SerializeWith(leaves, AllNames());
    // $type comes first in each object, as the class's full name and the image's name without
    // .dll. The list itself gets none.
    EXPECT_EQ(KestromStringToUTF8(text),
              "[{\"$type\":\"Tests.TestLeaf, JsonTestRecords\",\"Name\":\"plain\",\"Count\":1},"
              "{\"$type\":\"Tests.TestDerivedLeaf, JsonTestRecords\",\"Name\":\"heavy\",\"Count\":0,\"Weight\":2.5}]");
    auto* back = JsonText::Deserialize<ManagedList<TestLeaf>>(text, AllNames());
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ((*back)[0]->klass, TestLeaf::ManagedClass());
    // Has to hold before the cast in the next check may read Weight.
    ASSERT_EQ((*back)[1]->klass, TestDerivedLeaf::ManagedClass());
    EXPECT_EQ(static_cast<TestDerivedLeaf*>((*back)[1])->Weight, 2.5f);
    // Without type names the declared class is built, whatever the text says.
    auto* plain = JsonText::Deserialize<ManagedList<TestLeaf>>(text);
    EXPECT_EQ((*plain)[1]->klass, TestLeaf::ManagedClass());
}

TEST(JsonTypeNames, ClassesOffTheListOrOfAnotherKindBuildNothing)
{
    // Defines both classes up front, so that the refusals below do not merely come from names the
    // runtime has not met yet.
    TestHiddenLeaf::ManagedClass();
    TestTree::ManagedClass();
    // In order: a leaf class that is not on the list, two classes that are no leaves, and a $type
    // that is not a text.
    const std::string cases[] = {
        "{\"$type\":\"Tests.TestHiddenLeaf, JsonTestRecords\",\"Count\":1}",
        "{\"$type\":\"System.Object, mscorlib\"}",
        "{\"$type\":\"Tests.TestTree, JsonTestRecords\"}",
        "{\"$type\":7}",
    };
    for (const std::string& text : cases)
    {
        // The counter is shared by all tests of the process, so it is compared with its earlier
        // value and not with zero.
        const int32_t before = TestLeaf::s_Constructed;
        bool raised = false;
        try
        {
            JsonText::Deserialize<TestLeaf>(Text(text), AllNames());
        }
        catch (const KestromException& exception)
        {
            // An exception of any other class leaves raised false and fails the test.
            raised = exception.GetObject()->klass == JsonSerializationException::ManagedClass();
        }
        EXPECT_TRUE(raised) << text;
        EXPECT_EQ(TestLeaf::s_Constructed, before) << text;
    }
}
