// The rect transform utility's point test and pixel snapping; expected values follow the
// crossing-test and snapping rules (no published reference).
#include <gtest/gtest.h>

#include "Modules/UI/RectTransformUtility.h"

using namespace UI::RectTransformUtility;

TEST(RectTransformUtility, PointOnAnEdgeIsInsideAndJustOutsideIsNot)
{
    const Vector2f corners[4] = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {{50, 25}, true},        {{100, 25}, true},      {{0, 0}, true},         {{50, 50}, true},
        {{100.001f, 25}, false}, {{50, -0.001f}, false}, {{-0.001f, 10}, false}, {{50, 50.001f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuadContainsPoint(corners, c.point), c.inside) << c.point.x << ", " << c.point.y;
}

TEST(RectTransformUtility, SnapsToTheScaledPixelGridOfTheCanvasRect)
{
    // The element is the snapping canvas itself: identity, rect from (-100, -50), scale factor 2.
    const Vector3f snapped = SnapThrough(Matrix4x4f::identity, Vector3f(10.3f, 7.2f, 0), Vector2f(-100, -50), 2.0f);
    EXPECT_FLOAT_EQ(snapped.x, 10.5f);
    EXPECT_FLOAT_EQ(snapped.y, 7.0f);
    // Scale 1: whole distances from the rect's minimum corner.
    const Vector3f whole = SnapThrough(Matrix4x4f::identity, Vector3f(3.4f, 8.6f, 0), Vector2f(-0.25f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(whole.x + 0.25f, 4.0f);
    EXPECT_FLOAT_EQ(whole.y - 0.5f, 8.0f);
}

TEST(RectTransformUtility, MissingObjectsLeaveThePointAndGiveAnEmptyRect)
{
    EXPECT_FALSE(RectangleContainsScreenPoint(nullptr, Vector2f(0, 0)));
    const Vector2f point(3.3f, 4.4f);
    EXPECT_EQ(PixelAdjustPoint(point, nullptr, nullptr), point);
    const Rectf empty = PixelAdjustRect(nullptr, nullptr);
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.height, 0.0f);
}
