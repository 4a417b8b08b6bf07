// Follow functions on live objects at 30 frames a second: one smoothing step from rest leaves
// (1 + x) / (1 + x + 0.48 x^2 + 0.235 x^3) of the difference, x = 2 x frame time / smoothing time
// (the documented closed form); angles take the shorter way; keys may be given in capitals.
#include <gtest/gtest.h>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

using OrvixEngine::Vector3;
typedef OrvixEngine::GameObject Thing;

namespace
{
class TweenFollowTest : public TweenWorld
{
};

float Remaining(float smoothTime)
{
    const float x = 2.0f * (1.0f / 30.0f) / smoothTime;
    return (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

TEST_F(TweenFollowTest, OneStepLeavesTheDocumentedShareAndTakesTheShorterTurn)
{
    Thing* mover = NewObject("Mover");
    RunFrame();
    TweenEngine::FollowTravel(mover, Vector3{10, 0, 0}, 2.0f);
    EXPECT_NEAR(10.0f * (1.0f - Remaining(2.0f * 0.05f)), mover->get_transform()->get_position().x, 1e-3);

    Thing* sized = NewObject("Sized");
    TweenEngine::FollowSize(sized, Table({{"SIZE", Boxed(Vector3{3, 1, 1})}}));
    EXPECT_NEAR(1.0f + 2.0f * (1.0f - Remaining(0.05f)), sized->get_transform()->get_localScale().x, 1e-3)
        << "no duration: the default smoothing time; the key in capitals is found";

    Thing* turner = NewObject("Turner");
    turner->get_transform()->SetEulerAngles(Vector3{0, 350, 0});
    TweenEngine::FollowTurn(turner, Vector3{0, 10, 0}, 1.0f);
    const float y = turner->get_transform()->GetEulerAngles().y;
    const float turned = y < 180.0f ? y + 360.0f : y;
    EXPECT_NEAR(350.0f + 20.0f * (1.0f - Remaining(0.05f)), turned, 1e-2) << "through 360, not back";
}

// A size end that is neither a Vector3 nor a Transform changes nothing, and the x, y, z keys are
// then not read.
TEST_F(TweenFollowTest, ASizeOfAnotherTypeChangesNothing)
{
    Thing* sized = NewObject("Sized");
    RunFrame();
    TweenEngine::FollowSize(sized, Table({{"size", Text("big")}, {"x", Boxed(5.0f)}}));
    EXPECT_EQ(1.0f, sized->get_transform()->get_localScale().x);
}
} // namespace
