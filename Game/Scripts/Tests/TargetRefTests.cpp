// Target references over scene objects: a set target, exact names, prefixes, and names that only
// an event's arguments hold.
#include <gtest/gtest.h>

#include "Game/Scripts/Actions/TargetRef.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
class TargetRefTest : public GameWorld
{
protected:
    // Makes a reference with no set target, so that the name alone decides. With findAll the name
    // is taken as a prefix.
    static TargetRef* ByName(const char* name, bool findAll = false)
    {
        return TargetRef::New(nullptr, KestromStringFromUTF8(name), findAll);
    }
    // Copies the managed list into a vector, so that contents and order can be compared in one
    // step.
    static std::vector<oe::GameObject*> Items(ManagedList<oe::GameObject>* list)
    {
        std::vector<oe::GameObject*> items;
        for (int32_t i = 0; i < list->Count(); ++i)
            items.push_back((*list)[i]);
        return items;
    }
};

TEST_F(TargetRefTest, ASetTargetWinsAndADestroyedOneFallsBackToTheName)
{
    oe::GameObject* door = NewObject("Door");
    oe::GameObject* gone = NewObject("Gone");
    EXPECT_EQ(Items(TargetRef::New(gone, KestromStringFromUTF8("Door"), false)->Resolve(nullptr)),
              std::vector<oe::GameObject*>{gone});
    // Destroys at once, without a frame. The pointer passed below is still non-null, so Resolve
    // must ask the engine whether the object exists before it prefers it to the name.
    oe::Object::DestroyImmediate(gone);
    EXPECT_EQ(Items(TargetRef::New(gone, KestromStringFromUTF8("Door"), false)->Resolve(nullptr)),
              std::vector<oe::GameObject*>{door});
    // With neither a target nor a name there is nothing to look for, and this raises instead of
    // giving an empty list.
    EXPECT_EQ(CatchRaised([] { TargetRef::New(nullptr, nullptr, false)->Resolve(nullptr); }).message,
              kEmptyTargetMessage);
}

TEST_F(TargetRefTest, PrefixesFindEveryMatchAndNeverTheArguments)
{
    oe::GameObject* a = NewObject("Star1");
    oe::GameObject* b = NewObject("Star2");
    NewObject("Moon");
    const std::vector<oe::GameObject*> stars = Items(ByName("Star", true)->Resolve(nullptr));
    // The order of prefix matches is left open, so the test checks the count and then looks for
    // each object.
    EXPECT_EQ(stars.size(), 2u);
    EXPECT_NE(std::find(stars.begin(), stars.end(), a), stars.end());
    EXPECT_NE(std::find(stars.begin(), stars.end(), b), stars.end());
    EventArgs* args = NewEventArgs();
    // "Comet" exists only as a key in the arguments, so a prefix search that looked there would
    // find an object.
    PutEventArg(args, "Comet", a);
    EXPECT_TRUE(Items(ByName("Comet", true)->Resolve(args)).empty());
}

TEST_F(TargetRefTest, ANameOnlyTheArgumentsHoldResolvesToTheirObject)
{
    oe::GameObject* piece = NewObject("Piece");
    oe::GameObject* other = NewObject("Other");
    EventArgs* args = NewEventArgs();
    PutEventArg(args, "object", piece);
    PutEventArg(args, "count", ManagedBox<int32_t>(2));
    // The key has the name of one scene object but holds another, so the result shows which source
    // was used.
    PutEventArg(args, "Other", piece);
    EXPECT_EQ(Items(ByName("object")->Resolve(args)), std::vector<oe::GameObject*>{piece});
    // A number under the key is no target; a scene object of the name comes before the arguments.
    EXPECT_TRUE(Items(ByName("count")->Resolve(args)).empty());
    EXPECT_EQ(Items(ByName("Other")->Resolve(args)), std::vector<oe::GameObject*>{other});
    // Arguments may be null: a name found nowhere then gives an empty list, not an error.
    EXPECT_TRUE(Items(ByName("object")->Resolve(nullptr)).empty());
}
} // namespace
