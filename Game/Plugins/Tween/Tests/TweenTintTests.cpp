// Tints and fades on a colour holder (a GUI texture here): the tween's end, the return launcher's
// alpha keys, the follow functions' smoothing on every descendant, and the screen-fade object. The
// expected values are the tweening engine's documented ones.
#include <gtest/gtest.h>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIElements.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

using OrvixEngine::Color;
using OrvixEngine::GUITexture;
using OrvixEngine::Vector3;
typedef OrvixEngine::GameObject Thing;

namespace
{
class TweenTintTest : public TweenWorld
{
protected:
    Thing* Tinted(const char* name, Color color, Thing* parent = nullptr)
    {
        Thing* thing = NewObject(name, parent);
        thing->AddComponentOfType<GUITexture>()->set_color(color);
        return thing;
    }
    static Color ColorOf(Thing* thing) { return thing->GetComponent<GUITexture>()->get_color(); }
    // The table of the newest tween.
    static ManagedHashtable* NewestTable()
    {
        // Item 0 is taken as the newest tween, so a test has to read this straight after the
        // launch it is interested in.
        return static_cast<ManagedHashtable*>(TweenEngine::RunningList()->get_Item(0));
    }
};

const float kFrame = 1.0f / 30.0f;

float Remaining(float smoothTime)
{
    const float x = 2.0f * kFrame / smoothTime;
    return (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

TEST_F(TweenTintTest, ATintTweenEndsOnTheGUITexturesExactColour)
{
    Thing* panel = Tinted("Panel", Color{1, 1, 1, 1});
    TweenEngine::StartTintToEndFromValues(panel, Color{0.25f, 0.5f, 0.75f, 0.125f}, 0.5f);
    // Half a second is 15 frames at this clock, so two frames land well inside the run and the 20
    // after them pass its end.
    RunFrames(2);
    const Color moving = ColorOf(panel);
    EXPECT_LT(moving.r, 1.0f);
    EXPECT_GT(moving.r, 0.25f);
    RunFrames(20);
    const Color end = ColorOf(panel);
    // Exact comparison is intended: at percentage 1 the apply step writes the stored end colour
    // instead of the curve's result, so no rounding is tolerated.
    EXPECT_EQ(end.r, 0.25f);
    EXPECT_EQ(end.g, 0.5f);
    EXPECT_EQ(end.b, 0.75f);
    EXPECT_EQ(end.a, 0.125f);
}

// magnitude wins over opacity as the alpha given at once, and leaves the table; opacity stays.
TEST_F(TweenTintTest, ATintReturnTakesMagnitudeAsAlphaAndKeepsOpacityInTheTable)
{
    Thing* panel = Tinted("Panel", Color{0.2f, 0.4f, 0.6f, 1.0f});
    TweenEngine::StartTintReturn(panel, Table({{"magnitude", Boxed(0.2f)}, {"opacity", Boxed(0.8f)}}));
    // No frame has run since the launch, so this alpha has to come from the launcher itself and
    // not from an apply step.
    EXPECT_EQ(ColorOf(panel).a, 0.2f) << "set at once";
    EXPECT_EQ(ColorOf(panel).r, 0.2f) << "red, green and blue kept";
    ManagedHashtable* table = NewestTable();
    EXPECT_FALSE(table->ContainsKey(TweenKeys::kMagnitude));
    EXPECT_TRUE(table->ContainsKey(TweenKeys::kOpacity));
    // The table holds the colour read before magnitude was applied, hence alpha 1 here while the
    // texture already shows 0.2.
    const Color stored = ManagedUnbox<Color>(table->get_Item(TweenKeys::kTint));
    EXPECT_EQ(stored.a, 1.0f) << "the colour it had";
}

// Without a holder the stored colour is transparent black and nothing changes; a key of the wrong
// type fails before anything is set.
TEST_F(TweenTintTest, AFadeReturnWithoutAHolderStoresNothingAndABadKeyChangesNothing)
{
    Thing* bare = NewObject("Bare");
    TweenEngine::StartFadeReturnFromValues(bare, 0.5f, 1.0f);
    const Color stored = ManagedUnbox<Color>(NewestTable()->get_Item(TweenKeys::kTint));
    EXPECT_EQ(stored.r + stored.g + stored.b + stored.a, 0.0f);

    Thing* panel = Tinted("Panel", Color{1, 1, 1, 1});
    // Counted after the bare object's tween was started, so the check below compares with this
    // number and not with zero.
    const int32_t before = TweenEngine::CountAll();
    const RaisedException raised = CatchRaised(
        [&] {
            // The valid "a" travels with the bad "opacity" on purpose: if the launcher wrote
            // colours before reading all its keys, the panel would be left at alpha 0.5.
            TweenEngine::StartTintReturn(panel, Table({{"a", Boxed(0.5f)}, {"opacity", Text("half")}}));
        });
    EXPECT_EQ(raised.className, "InvalidCastException");
    EXPECT_EQ(ColorOf(panel).a, 1.0f) << "the holder keeps its colour";
    EXPECT_EQ(TweenEngine::CountAll(), before);
}

// One call moves each channel one smoothing step from rest; children first, with the same table.
TEST_F(TweenTintTest, FollowTintStepsEveryDescendantAndFollowOpacityNeedsItsKey)
{
    // A frame runs first so that the step the follow functions smooth over is one frame time,
    // which Remaining assumes.
    RunFrame();
    Thing* parent = Tinted("Parent", Color{1, 1, 1, 1});
    Thing* child = Tinted("Child", Color{1, 1, 1, 1}, parent);
    // The key is an upper-case "A" here and a lower-case "a" in the test above; both have to reach
    // the alpha channel.
    TweenEngine::FollowTint(parent, Table({{"A", Boxed(0.0f)}}));
    EXPECT_NEAR(ColorOf(parent).a, Remaining(0.05f), 1e-4) << "the default smoothing time";
    EXPECT_NEAR(ColorOf(child).a, Remaining(0.05f), 1e-4) << "the child too";
    EXPECT_EQ(ColorOf(child).r, 1.0f) << "channels not asked for stay";

    TweenEngine::FollowOpacity(child, 0.0f, 2.0f);
    // The second call starts from the alpha the first one left, again from rest, so the two shares
    // multiply: 0.623 * 0.855 is about 0.533.
    EXPECT_NEAR(ColorOf(child).a, Remaining(0.05f) * Remaining(0.1f), 1e-4) << "duration 2: t = 0.1";
    EXPECT_EQ(CatchRaised(
                  [&] {
                      TweenEngine::FollowOpacity(child, Table({{"duration", Boxed(1.0f)}}));
                  })
                  .className,
              "NullReferenceException");
}

TEST_F(TweenTintTest, TheScreenFadeObjectIsMadeOnceAndFadesAreRefusedWithoutIt)
{
    TweenEngine::StartScreenFadeToEndFromValues(1.0f, 1.0f);
    EXPECT_EQ(CountLogged("needs the fade object"), 1);
    EXPECT_EQ(TweenEngine::CountAll(), 0);

    Thing* fade = TweenEngine::CreateFadeObject(nullptr);
    ASSERT_NE(fade, nullptr);
    const Vector3 at = fade->get_transform()->get_position();
    EXPECT_EQ(at.x, 0.5f);
    EXPECT_EQ(at.y, 0.5f);
    EXPECT_EQ(at.z, 999999.0f);
    EXPECT_EQ(ColorOf(fade).a, 0.0f) << "transparent";
    EXPECT_EQ(ColorOf(fade).r, 0.5f);
    EXPECT_EQ(TweenEngine::CreateFadeObject(nullptr), nullptr) << "a second one is refused";
    // Changing the depth has to leave x and y alone, which is why x is read again afterwards.
    TweenEngine::SetFadeDepth(-5);
    EXPECT_EQ(fade->get_transform()->get_position().z, -5.0f);
    EXPECT_EQ(fade->get_transform()->get_position().x, 0.5f);

    TweenEngine::StartScreenFadeToEndFromValues(0.5f, 1.0f);
    // The fade lasts one second, 30 frames, so 40 frames pass its end and the exact alpha can be
    // compared.
    RunFrames(40);
    EXPECT_EQ(ColorOf(fade).a, 0.5f) << "magnitude is the end alpha";
    TweenEngine::DestroyFadeObject();
    // Destruction is deferred to a frame. Without this one the old fade object would still exist
    // and the next creation would be refused.
    RunFrame();
    Thing* again = TweenEngine::CreateFadeObject(nullptr);
    EXPECT_NE(again, nullptr) << "a new one after the old is gone";
    // Removes the second object as well and lets a frame carry that out, so the test ends without
    // a fade object.
    TweenEngine::DestroyFadeObject();
    RunFrame();
}
} // namespace
