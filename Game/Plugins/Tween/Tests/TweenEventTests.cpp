// The tween event component and named paths on live objects: arguments saved as typed lists and
// read back, routes by path name, the launch by kind, and the mended cases (scene data checked
// before use, a refused save or a failed load keeping nothing half done, a stop cancelling a
// waiting launch, a destroyed path leaving the registry). Expected values are the documented ones.
#include <gtest/gtest.h>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Game/Plugins/Tween/TweenEventComponent.h"
#include "Game/Plugins/Tween/TweenPath.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Transform;
using OrvixEngine::Vector3;
// Fills the event component's arguments and the path registry by hand, then launches on live
// objects and checks what was saved, moved or refused. A table given to set_Arguments is split
// into saved lists and also kept as argumentCache; a test that wants a true load sets the cache to
// null, so that get_Arguments must rebuild the table from those lists. Routes given as text are
// looked up in the path registry, which the tests share, so names left by one test would collide
// in the next. Effects on an object are checked after frames have been run.
typedef OrvixEngine::GameObject Thing;

namespace
{
class TweenEventTest : public TweenWorld
{
protected:
    // Removing the key at index 0 until none is left avoids walking an index over a registry that
    // shrinks with each removal.
    void SetUp() override
    {
        TweenWorld::SetUp();
        TweenEventComponent::ManagedClass();
        // Paths of earlier tests went with their world.
        while (TweenPath::Registry()->get_Count() > 0)
            TweenPath::Registry()->Remove(TweenPath::Registry()->KeyAt(0));
    }
    // Gives a path its own holder object and registers it by hand. When a live path already has
    // the name in any casing, the raised exception passes through to the caller and no path is
    // returned.
    TweenPath* MakePath(const char* name, std::initializer_list<Vector3> points)
    {
        Thing* holder = NewObject(name);
        auto* path = holder->AddComponentOfType<TweenPath>();
        path->pathName = KestromStringFromUTF8(name);
        // Drops whatever points a new path starts with, so that GetPath later gives exactly the
        // listed ones.
        path->points->Clear();
        for (const Vector3& point : points)
            path->points->Add(point);
        // The name has to be set before this call, because paths are registered and found by it.
        path->Register();
        return path;
    }
};

// Packs points into a managed array and returns it as a plain object, the form in which a table
// can hold it as a value.
KestromObject* Vectors(std::initializer_list<Vector3> points)
{
    ManagedArray<Vector3>* route = ManagedArray<Vector3>::New(points.size());
    size_t at = 0;
    for (const Vector3& point : points)
        route->Elements()[at++] = point;
    return ManagedArrayObject(route);
}

// Before the first save the key list is null, yet the getter gives an empty table; a null table is
// kept for a load that failed.
TEST_F(TweenEventTest, ANewComponentHasTheDefaultsAndNoArguments)
{
    Thing* thing = NewObject("Thing");
    auto* event = thing->AddComponentOfType<TweenEventComponent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->kind, 17);
    EXPECT_EQ(event->delay, 0.0f);
    EXPECT_TRUE(event->playOnStart);
    EXPECT_TRUE(event->showIcon);
    EXPECT_EQ(event->savedKeys, nullptr);
    ASSERT_NE(event->get_Arguments(), nullptr);
    EXPECT_EQ(event->get_Arguments()->get_Count(), 0);
}

TEST_F(TweenEventTest, ArgumentsSaveAsTypedListsAndReadBackEqual)
{
    Thing* thing = NewObject("Thing");
    Thing* target = NewObject("Target");
    auto* event = thing->AddComponentOfType<TweenEventComponent>();
    // The saved lists follow the order of these pairs: aimpoint is entry 0, location 1, route 2
    // and duration 3.
    event->set_Arguments(Table({{"aimpoint", target->get_transform()},
                                {"location", Boxed(Vector3{1, 2, 3})},
                                {"route", Vectors({{4, 0, 0}, {5, 0, 0}, {6, 0, 0}})},
                                {"duration", Boxed(2.0f)}}));
    ASSERT_EQ(event->savedKeys->Length(), 4u);
    EXPECT_TRUE(ManagedTextEquals(event->savedForms->Elements()[0], "transformform"));
    EXPECT_TRUE(ManagedTextEquals(event->savedForms->Elements()[1], "vectorform"));
    EXPECT_EQ(event->savedForms->Elements()[3], nullptr) << "plain types save no form";
    ASSERT_EQ(event->savedTransforms->Length(), 1u);
    ASSERT_EQ(event->savedVectors->Length(), 4u) << "the location, then the route's three points";
    ASSERT_EQ(event->savedVectorRoutes->Length(), 1u);
    // A route saves positions in savedVectors, not points: the location takes position 0, so the
    // route's points are 1, 2 and 3.
    ManagedArray<int32_t>* indices = event->savedVectorRoutes->Elements()[0]->indices;
    ASSERT_EQ(indices->Length(), 3u);
    EXPECT_EQ(indices->Elements()[0], 1) << "after the vectors saved before it";
    EXPECT_EQ(indices->Elements()[2], 3);

    // With the cache still set, the getter would hand back the table passed in above and the lists
    // would go unread.
    event->argumentCache = nullptr;
    ManagedHashtable* read = event->get_Arguments();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->get_Item("aimpoint"), target->get_transform());
    const Vector3 location = ManagedUnbox<Vector3>(read->get_Item("location"));
    EXPECT_EQ(location.y, 2.0f);
    ManagedArray<Vector3>* route = ManagedAsArray<Vector3>(read->get_Item("route"));
    ASSERT_NE(route, nullptr);
    // The third route point is found through indices[2], which is 3, and so through
    // savedVectors[3], (6, 0, 0).
    EXPECT_EQ(route->Elements()[2].x, 6.0f);
    EXPECT_EQ(ManagedUnbox<float>(read->get_Item("duration")), 2.0f);
}

// A value of the wrong type or a key the kind lacks refuses the save: the lists and the cache stay.
TEST_F(TweenEventTest, ARefusedSaveKeepsThePreviousArguments)
{
    Thing* thing = NewObject("Thing");
    auto* event = thing->AddComponentOfType<TweenEventComponent>();
    ManagedHashtable* first = Table({{"duration", Boxed(1.0f)}});
    // One good save comes first, so that there is a state for the refusals to leave alone.
    event->set_Arguments(first);
    // The cases are a text where a number belongs, a key that the default kind 17 does not have,
    // and a null value.
    const struct
    {
        ManagedHashtable* table;
        const char* raised;
    } refused[] = {{Table({{"duration", Text("long")}}), "InvalidCastException"},
                   {Table({{"soundclip", Boxed(1.0f)}}), "KeyNotFoundException"},
                   {Table({{"route", nullptr}}), "NullReferenceException"}};
    for (const auto& r : refused)
    {
        EXPECT_EQ(CatchRaised([&] { event->set_Arguments(r.table); }).className, r.raised);
        // Compares the table object itself, so a rebuilt table with equal contents would fail
        // here.
        EXPECT_EQ(event->get_Arguments(), first);
        ASSERT_EQ(event->savedKeys->Length(), 1u);
        EXPECT_EQ(event->savedFloats->Elements()[0], 1.0f);
    }
}

// Slots and indices come from scene data: outside their lists nothing is loaded and the key is said.
TEST_F(TweenEventTest, SavedListsOutOfRangeLoadNothingAndNameTheKey)
{
    Thing* thing = NewObject("Thing");
    auto* event = thing->AddComponentOfType<TweenEventComponent>();
    event->set_Arguments(Table({{"duration", Boxed(1.0f)}, {"route", Vectors({{1, 0, 0}, {2, 0, 0}})}}));
    // The two route points are the only saved vectors, so 0 and 1 are the valid positions and 99
    // lies outside. The duration is still readable, but one bad key makes the whole load give
    // null.
    event->savedVectorRoutes->Elements()[0]->indices->Elements()[1] = 99;
    event->argumentCache = nullptr;
    EXPECT_EQ(event->get_Arguments(), nullptr);
    EXPECT_EQ(CountLogged("'route' cannot be read"), 1);
    EXPECT_EQ(event->argumentCache, nullptr) << "nothing kept";

    // A new save replaces the damaged lists, so the second fault, a negative slot, is met alone.
    event->set_Arguments(Table({{"duration", Boxed(1.0f)}}));
    event->savedSlots->Elements()[0] = -1;
    event->argumentCache = nullptr;
    EXPECT_EQ(event->get_Arguments(), nullptr);
    EXPECT_EQ(CountLogged("'duration' cannot be read"), 1);
}

TEST_F(TweenEventTest, ARouteByNameReachesTheLauncherAsACopyOfThePathsPoints)
{
    TweenPath* path = MakePath("Loop", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    Thing* follower = NewObject("Follower");
    auto* event = follower->AddComponentOfType<TweenEventComponent>();
    // The path was registered as "Loop"; the capitals show that a route is found whatever its
    // casing.
    event->set_Arguments(Table({{"route", Text("LOOP")}, {"duration", Boxed(0.5f)}}));
    event->Play();
    RunFrame();
    ASSERT_EQ(TweenEngine::CountOnObject(follower), 1) << "launched";
    // Changes the path after the launch: a tween that shared this list would travel on to (9, 9,
    // 0).
    path->points->Add(Vector3{9, 9, 0});
    // Thirty frames of 1/30 s make 1 s, twice the duration, so the object stands at the end of its
    // route.
    RunFrames(30);
    const Vector3 at = follower->get_transform()->get_position();
    EXPECT_NEAR(at.x, 2.0f, 1e-4);
    EXPECT_NEAR(at.y, 2.0f, 1e-4) << "the points as they were at the launch";

    ManagedArray<Vector3>* a = TweenPath::GetPath(KestromStringFromUTF8("loop"));
    ManagedArray<Vector3>* b = TweenPath::GetPath(KestromStringFromUTF8("LoOp"));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b) << "a new array each time";
    EXPECT_EQ(TweenPath::GetPath(KestromStringFromUTF8("none")), nullptr);
    // A count of one also shows that the launch and the two lookups that succeeded logged nothing
    // of the kind.
    EXPECT_EQ(CountLogged("no path of that name"), 1);
}

TEST_F(TweenEventTest, ADestroyedPathLeavesTheRegistryForTheNextOfItsName)
{
    TweenPath* first = MakePath("Loop", {{1, 0, 0}});
    EXPECT_EQ(CatchRaised(
                  [&] {
                      MakePath("LOOP", {{2, 0, 0}});
                  })
                  .className,
              "ArgumentException")
        << "a live path keeps its name";
    OrvixEngine::Object::Destroy(first->get_gameObject());
    // The destruction needs this frame to take effect; until then the first path may still hold
    // the name.
    RunFrame();
    MakePath("loop", {{3, 0, 0}});
    ManagedArray<Vector3>* points = TweenPath::GetPath(KestromStringFromUTF8("Loop"));
    ASSERT_NE(points, nullptr);
    // An x of 3 can only come from the newest path; 1 would mean the destroyed one was still
    // found.
    EXPECT_EQ(points->Elements()[0].x, 3.0f);
}

// The Part lets a stopped waiting launch go ahead a frame late; here the stop cancels it.
TEST_F(TweenEventTest, AStopCancelsAWaitingLaunchAndABadKindIsRefused)
{
    Thing* mover = NewObject("Mover");
    auto* event = mover->AddComponentOfType<TweenEventComponent>();
    // Two seconds are 60 frames, so the stop after 30 falls in the middle of the wait.
    event->delay = 2.0f;
    event->set_Arguments(Table({{"location", Boxed(Vector3{5, 0, 0})}, {"duration", Boxed(1.0f)}}));
    event->Play();
    RunFrames(30);
    event->Stop();
    // Brings the total to 90 frames, or 3 s, well past the moment at which the launch was due.
    RunFrames(60);
    EXPECT_EQ(TweenEngine::CountOnObject(mover), 0);
    // The count alone is not enough: a launch at 2 s with a duration of 1 s could already be over
    // by now, but it would have left the object near x = 5.
    EXPECT_EQ(mover->get_transform()->get_position().x, 0.0f);

    event->kind = 36;
    const RaisedException raised = CatchRaised([&] { event->LaunchNow(); });
    EXPECT_EQ(raised.className, "ArgumentException");
    EXPECT_NE(raised.message.find("36"), std::string::npos) << raised.message;
}
} // namespace
