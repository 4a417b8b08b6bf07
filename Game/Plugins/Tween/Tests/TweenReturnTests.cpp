// Return launchers on transforms: the target takes the given state at once and the stored end is
// the state it had; a key of the wrong type fails before the target changes. Expected behaviour is
// the tweening engine's documented one.
#include <gtest/gtest.h>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

using OrvixEngine::Transform;
using OrvixEngine::Vector3;
// Launches tweens that run back to the state an object had, and checks both halves of that: the
// object's transform right after the call, and the end state kept in the launch table. The table
// is read from the engine's running list, so it has to be fetched after the launch and before
// StopAll or the end of the tween. The last test feeds launchers bad tables and expects an
// exception, an untouched object and an empty running list.
typedef OrvixEngine::GameObject Thing;

namespace
{
class TweenReturnTest : public TweenWorld
{
protected:
    // Takes entry 0 of the running list, so call it straight after the launch in question. The
    // static_cast checks nothing at run time; it relies on the list holding hashtables.
    static ManagedHashtable* NewestTable()
    {
        return static_cast<ManagedHashtable*>(TweenEngine::RunningList()->get_Item(0));
    }
};

// Returned as a plain object so that it can be a value in a launch table. An empty list gives an
// array of length 0, which the "empty route" case needs.
KestromObject* Route(std::initializer_list<Vector3> points)
{
    ManagedArray<Vector3>* route = ManagedArray<Vector3>::New(points.size());
    size_t at = 0;
    for (const Vector3& point : points)
        route->Elements()[at++] = point;
    return ManagedArrayObject(route);
}

void ExpectAt(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

// A route ending where the object stands is kept; one ending elsewhere gains the object's place.
TEST_F(TweenReturnTest, ATravelReturnAlongARoutePlacesTheObjectOnItsFirstPoint)
{
    // The object stands at (4, 0, 0). The first route already ends there and keeps its 3 points;
    // the second ends at (9, 9, 0), so (4, 0, 0) is appended as a fourth.
    const struct
    {
        Vector3 last;
        uint64_t stored;
    } cases[] = {{{4, 0, 0}, 3}, {{9, 9, 0}, 4}};
    for (const auto& c : cases)
    {
        Thing* mover = NewObject("Mover");
        mover->get_transform()->set_position(Vector3{4, 0, 0});
        TweenEngine::StartTravelReturn(mover, Table({{"route", Route({{0, 0, 0}, {2, 2, 0}, c.last})}}));
        ExpectAt(mover->get_transform()->get_position(), Vector3{0, 0, 0}, "placed on the first point");
        ManagedArray<Vector3>* stored = ManagedAsArray<Vector3>(NewestTable()->get_Item(TweenKeys::kRoute));
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->Length(), c.stored);
        // Both rows come down to (4, 0, 0), the place the object had before the launch, so the
        // tween ends where it began.
        ExpectAt(stored->Elements()[c.stored - 1], c.stored == 3 ? c.last : Vector3{4, 0, 0}, "the last point");
        // Stops the mover of this round, so that the next round's table is the one found at entry
        // 0.
        TweenEngine::StopAll();
    }
}

TEST_F(TweenReturnTest, SizeAndTurnReturnsSetTheGivenStateAndStoreTheOldOne)
{
    Thing* sized = NewObject("Sized");
    TweenEngine::StartSizeReturn(sized, Table({{"x", Boxed(3.0f)}}));
    ExpectAt(sized->get_transform()->get_localScale(), Vector3{3, 1, 1}, "x alone replaces x");
    // The stored size is the scale from before the launch, not the (3, 1, 1) just set; it is what
    // the tween runs back to.
    ExpectAt(ManagedUnbox<Vector3>(NewestTable()->get_Item(TweenKeys::kSize)), Vector3{1, 1, 1}, "stored scale");

    // In local mode a transform's world angles are taken as local ones.
    Thing* parent = NewObject("Parent");
    // The parent's 90 degrees tell the two readings apart: the pointer's world angle of 30 is
    // expected unchanged as the local angle, where a conversion into the parent's space would give
    // -60, that is 300.
    parent->get_transform()->SetEulerAngles(Vector3{0, 90, 0});
    Thing* turner = NewObject("Turner", parent);
    Thing* pointer = NewObject("Pointer");
    pointer->get_transform()->SetEulerAngles(Vector3{0, 30, 0});
    TweenEngine::StartTurnReturn(turner, Table({{"orientation", pointer->get_transform()}, {"uselocal", Boxed(true)}}));
    EXPECT_NEAR(turner->get_transform()->GetLocalEulerAngles().y, 30.0f, 1e-3);

    // The size table names no duration, so the 40 frames have to outlast the default one.
    RunFrames(40);
    ExpectAt(sized->get_transform()->get_localScale(), Vector3{1, 1, 1}, "tweened back");
}

// Every key is read before anything is set: a failed launch leaves the object where it was.
TEST_F(TweenReturnTest, AKeyOfTheWrongTypeFailsBeforeTheObjectChanges)
{
    Thing* mover = NewObject("Mover");
    mover->get_transform()->set_position(Vector3{1, 2, 3});
    // The size row has a good x before a bad y. If x were applied as soon as it was read, the
    // scale would be (2, 1, 1) by the time y raised.
    const struct
    {
        const char* what;
        void (*launcher)(Thing*, ManagedHashtable*);
        ManagedHashtable* table;
        const char* raised;
    } cases[] = {
        {"travel x as text", &TweenEngine::StartTravelReturn, Table({{"x", Text("far")}}), "InvalidCastException"},
        {"travel route of texts", &TweenEngine::StartTravelReturn, Table({{"route", Text("loop")}}),
         "InvalidCastException"},
        {"empty route", &TweenEngine::StartTravelReturn, Table({{"route", Route({})}}), "IndexOutOfRangeException"},
        {"face aim axis not text", &TweenEngine::StartFaceReturn,
         Table({{"aimpoint", Boxed(Vector3{5, 2, 3})}, {"aimaxis", Boxed(1.0f)}}), "InvalidCastException"},
        {"face without an aim", &TweenEngine::StartFaceReturn, Table({}), "NullReferenceException"},
        {"size y as text", &TweenEngine::StartSizeReturn, Table({{"x", Boxed(2.0f)}, {"y", Text("tall")}}),
         "InvalidCastException"},
    };
    // One mover serves all rows and is not reset between them, so a change left by one failed
    // launch would also show in the rows after it.
    for (const auto& c : cases)
    {
        EXPECT_EQ(CatchRaised([&] { c.launcher(mover, c.table); }).className, c.raised) << c.what;
        ExpectAt(mover->get_transform()->get_position(), Vector3{1, 2, 3}, c.what);
        ExpectAt(mover->get_transform()->GetEulerAngles(), Vector3{0, 0, 0}, c.what);
        ExpectAt(mover->get_transform()->get_localScale(), Vector3{1, 1, 1}, c.what);
    }
    // A launch that raised must not leave its table behind in the running list either.
    EXPECT_EQ(TweenEngine::CountAll(), 0);
}
} // namespace
