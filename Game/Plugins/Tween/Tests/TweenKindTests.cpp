// The setups and apply steps by kind, on live objects: start and end values as the setups leave
// them, durations from speeds, what each step writes, and the documented end states.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

using OrvixEngine::Vector2;
using OrvixEngine::Vector3;
typedef OrvixEngine::GameObject Thing;

namespace
{
class TweenKindTest : public TweenWorld
{
protected:
    // Launches, then runs the first frame, in which the run begins and its setup is done.
    TweenEngine* Begun(Thing* thing)
    {
        RunFrame();
        return TweenOn(thing);
    }
};

void ExpectVector(Vector3 expected, Vector3 actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Turning to an end angle takes the shorter way: the end is moved a whole turn toward the start.
TEST_F(TweenKindTest, TurnEndTakesTheShorterWay)
{
    const struct
    {
        float from, to, end;
    } cases[] = {{350.0f, 10.0f, 370.0f}, {10.0f, 350.0f, -10.0f}, {0.0f, 180.0f, 180.0f}};
    for (const auto& c : cases)
    {
        Thing* thing = NewObject("Turner");
        thing->get_transform()->SetEulerAngles(Vector3{0, c.from, 0});
        TweenEngine::StartTransformTweenC(thing, Table({{"orientation", Boxed(Vector3{0, c.to, 0})}}));
        TweenEngine* tween = Begun(thing);
        ASSERT_NE(nullptr, tween);
        EXPECT_NEAR(c.end, tween->vectorValues->Elements()[1].y, 1e-3) << c.from << " to " << c.to;
        TweenEngine::StopAll();
    }
}

// A speed sets the duration from the distance: (0, 0) to (3, 4) at 10 a second takes 0.5 s.
TEST_F(TweenKindTest, RateSetsTheDurationFromTheDistance)
{
    Thing* thing = NewObject("Values");
    TweenEngine::StartTypedTween(thing, Table({{"start", Boxed(Vector2{0, 0})},
                                               {"end", Boxed(Vector2{3, 4})},
                                               {"rate", Boxed(10.0f)},
                                               {"updatemessage", Text("Stepped")}}));
    EXPECT_FLOAT_EQ(0.5f, Begun(thing)->duration);
    Thing* scalar = NewObject("Scalar");
    TweenEngine::StartTypedTween(
        scalar,
        Table(
            {{"start", Boxed(5.0f)}, {"end", Boxed(1.0f)}, {"rate", Boxed(2.0f)}, {"updatemessage", Text("Stepped")}}));
    EXPECT_FLOAT_EQ(2.0f, Begun(scalar)->duration);
}

// Routes: from a point off the route the object joins it; a route that ends where it began is a
// loop whose ends borrow across the close.
TEST_F(TweenKindTest, RouteControlListsJoinAndClose)
{
    const Vector3 P{-1, 2, 0}, A{0, 0, 0}, B{4, 2, 0}, C{6, -2, 1};
    const struct
    {
        Vector3 from;
        std::vector<Vector3> route;
        std::vector<Vector3> expected;
    } cases[] = {
        {P, {A, B}, {{-2, 4, 0}, P, A, B, {8, 4, 0}}}, // (2P - A, P, A, B, 2B - A)
        {A, {A, B}, {{-4, -2, 0}, A, B, {8, 4, 0}}},
        {A, {A, B, C, A}, {C, A, B, C, A, B}},
    };
    for (const auto& c : cases)
    {
        Thing* thing = NewObject("Traveller");
        thing->get_transform()->set_position(c.from);
        ManagedArray<Vector3>* route = ManagedArray<Vector3>::New(c.route.size());
        for (size_t i = 0; i < c.route.size(); ++i)
            route->Elements()[i] = c.route[i];
        TweenEngine::StartTransformTweenA(thing, Table({{"route", ManagedArrayObject(route)}}));
        TweenEngine* tween = Begun(thing);
        ASSERT_NE(nullptr, tween->vectorValues);
        ASSERT_EQ(c.expected.size(), tween->vectorValues->Length());
        for (size_t i = 0; i < c.expected.size(); ++i)
            ExpectVector(c.expected[i], tween->vectorValues->Elements()[i]);
        TweenEngine::StopAll();
    }
}

// At percentage 1 a free value publishes its end itself, not the curve's value there.
TEST_F(TweenKindTest, AFreeValuePublishesExactlyItsEndAtOne)
{
    Thing* thing = NewObject("Values");
    thing->AddComponent<TweenListener>();
    TweenEngine::StartTypedTween(thing, Table({{"start", Boxed(0.1f)},
                                               {"end", Boxed(0.7f)},
                                               {"duration", Boxed(0.2f)},
                                               {"curve", Text("SineOut")},
                                               {"updatemessage", Text("Stepped")}}));
    RunFrames(10);
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(0.7f, ManagedUnbox<float>(Heard().back().value));
}

// An offset in the object's own axes: turned 90 degrees about y, forward is world +x.
TEST_F(TweenKindTest, AnOffsetInSpaceSelfFollowsTheObjectsAxes)
{
    Thing* thing = NewObject("Mover");
    thing->get_transform()->SetEulerAngles(Vector3{0, 90, 0});
    TweenEngine::StartTravelOffset(
        thing,
        Table({{"magnitude", Boxed(Vector3{0, 0, 5})}, {"duration", Boxed(0.2f)}, {"coordspace", Text("self")}}));
    RunFrames(10);
    ExpectVector(Vector3{5, 0, 0}, thing->get_transform()->get_position(), 1e-3f);
    Thing* world = NewObject("World");
    world->get_transform()->SetEulerAngles(Vector3{0, 90, 0});
    TweenEngine::StartTravelOffset(
        world,
        Table({{"magnitude", Boxed(Vector3{0, 0, 5})}, {"duration", Boxed(0.2f)}, {"coordspace", Text("World")}}));
    RunFrames(10);
    ExpectVector(Vector3{0, 0, 5}, world->get_transform()->get_position(), 1e-3f);
}

// A kick of (0, 2, -2) moves y up and z down by the same wave, never x, and ends where it began;
// a jitter ends exactly at its start.
TEST_F(TweenKindTest, KicksAndJittersEndWhereTheyBegan)
{
    Thing* kicked = NewObject("Kicked");
    kicked->get_transform()->set_position(Vector3{1, 1, 1});
    TweenEngine::StartKickLocationFromValues(kicked, Vector3{0, 2, -2}, 0.5f);
    bool moved = false;
    for (int32_t i = 0; i < 10; ++i)
    {
        RunFrame();
        const Vector3 at = kicked->get_transform()->get_position();
        EXPECT_EQ(1.0f, at.x);
        EXPECT_NEAR(at.y - 1.0f, 1.0f - at.z, 1e-5);
        moved = moved || std::fabs(at.y - 1.0f) > 0.1f;
    }
    EXPECT_TRUE(moved);
    RunFrames(20);
    ExpectVector(Vector3{1, 1, 1}, kicked->get_transform()->get_position(), 1e-5f);

    Thing* shaken = NewObject("Shaken");
    shaken->get_transform()->set_localScale(Vector3{2, 2, 2});
    TweenEngine::StartJitterSizeFromValues(shaken, Vector3{1, 1, 1}, 0.3f);
    RunFrames(20);
    ExpectVector(Vector3{2, 2, 2}, shaken->get_transform()->get_localScale(), 0.0f);
}

// Size by a multiple and by an offset, from the local scale (1, 0.5, 1).
TEST_F(TweenKindTest, SizeMultiplesAndOffsets)
{
    Thing* multiplied = NewObject("Multiplied");
    multiplied->get_transform()->set_localScale(Vector3{1, 0.5f, 1});
    TweenEngine::StartSizeMultipleFromValues(multiplied, Vector3{2, 2, 2}, 0.2f);
    Thing* offset = NewObject("Offset");
    offset->get_transform()->set_localScale(Vector3{1, 0.5f, 1});
    TweenEngine::StartSizeOffset(offset, Table({{"x", Boxed(1.0f)}, {"duration", Boxed(0.2f)}}));
    RunFrames(10);
    ExpectVector(Vector3{2, 1, 2}, multiplied->get_transform()->get_localScale(), 0.0f);
    ExpectVector(Vector3{2, 0.5f, 1}, offset->get_transform()->get_localScale(), 0.0f);
}
} // namespace
