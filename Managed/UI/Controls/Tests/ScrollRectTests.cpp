// The scroll view over real rect transforms: drags against the three movement types, inertia and
// the elastic return frame by frame, the normalized position, and the viewport's room for the bars.
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Runtime/Mono/Bindings/TestSupport/FixedFrameClock.h"

namespace UITest
{
namespace
{
using OrvixEngine::EventSystems::PointerEventInfo;

// A 100 x 100 view (the scroll view's own rect, centred on the origin, so screen points are view
// points) over a content 100 x 200 in it.
class ScrollRectTest : public GraphicWorld
{
protected:
    // Ten frames make one second, which the inertia test counts on.
    static constexpr float kFrameTime = 0.1f;
    void SetUp() override
    {
        // The base world must stand before any object is made. No frame is run here, so a test
        // that needs one before its first step runs it itself.
        GraphicWorld::SetUp();
        m_Clock.Start(kFrameTime);
        m_View = NewRectObject("View", nullptr, Vector2{100.0f, 100.0f});
        m_Content = NewRectObject("Content", m_View, Vector2{100.0f, 200.0f});
        m_Scroll = Add<ScrollRect>(m_View);
        m_Scroll->set_content(RectOf(m_Content));
    }
    void TearDown() override
    {
        m_Clock.Stop();
        GraphicWorld::TearDown();
    }
    static RectTransform* RectOf(GameObject* gameObject)
    {
        // The cast holds because the objects passed in come from NewRectObject, whose transform is
        // a RectTransform.
        return static_cast<RectTransform*>(gameObject->get_transform());
    }
    // The frame number carries on across calls within a test, while the frame time can differ per
    // call, down to 0.
    void RunFrames(int32_t count, float frameTime = kFrameTime)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            m_Clock.Advance(frameTime);
            Frame(++m_Frame);
        }
    }
    PointerEventInfo* Pointer(Vector2 position)
    {
        // The event has no event system; apart from the position, a test sets what else it needs,
        // such as the scroll delta.
        PointerEventInfo* pointer = PointerEventInfo::New(nullptr);
        pointer->m_Position = position;
        return pointer;
    }
    // How far the content's top edge is below the view's top edge.
    float TopGap() { return 50.0f - (RectOf(m_Content)->get_anchoredPosition().y + 100.0f); }

    FixedFrameClock m_Clock;
    int32_t m_Frame = 0;
    GameObject* m_View = nullptr;
    GameObject* m_Content = nullptr;
    ScrollRect* m_Scroll = nullptr;
};

TEST_F(ScrollRectTest, ADragPastTheEdgeFollowsByTheMovementType)
{
    // Dragged 150 down: the content's top would be 100 below the view's top.
    struct Case
    {
        MovementType type;
        float gap;
    } cases[] = {
        {MovementType::Unrestricted, 100.0f},
        // (1 - 1 / (100 * 0.55 / 100 + 1)) * 100.
        {MovementType::Elastic, 35.483871f},
        {MovementType::Clamped, 0.0f},
    };
    // No frame runs inside the loop, so the gap is what OnDrag alone produced, before any elastic
    // return could shrink it.
    for (const Case& c : cases)
    {
        // Each case starts from the centred content; otherwise the drag would add to where the
        // last case left it.
        RectOf(m_Content)->set_anchoredPosition(Vector2{0.0f, 0.0f});
        m_Scroll->set_movementType(c.type);
        m_Scroll->OnBeginDrag(Pointer(Vector2{0.0f, 0.0f}));
        // Followed in full, the drag takes the content's centre from 0 to -150 and its top edge
        // from 100 to -50, so TopGap gives 50 - (-50) = 100.
        m_Scroll->OnDrag(Pointer(Vector2{0.0f, -150.0f}));
        EXPECT_NEAR(TopGap(), c.gap, 1e-3f) << static_cast<int>(c.type);
        m_Scroll->OnEndDrag(Pointer(Vector2{0.0f, -150.0f}));
    }
    // A pull of 1e6 over a view of 100 gives (1 - 1 / 5501) * 100, about 99.98: the stretch nears
    // the view's size without reaching it. The next check asks that a pull the other way gives the
    // same stretch with the sign turned.
    EXPECT_LT(ScrollRect::ElasticStretch(1e6f, 100.0f), 100.0f) << "never the whole view";
    EXPECT_EQ(ScrollRect::ElasticStretch(-100.0f, 100.0f), -ScrollRect::ElasticStretch(100.0f, 100.0f));

    // Without content the scroll view is inactive: a drag moves nothing.
    RectOf(m_Content)->set_anchoredPosition(Vector2{0.0f, 0.0f});
    // Only the scroll view's reference is dropped; the content object still exists, so its
    // position can be read afterwards.
    m_Scroll->set_content(nullptr);
    m_Scroll->OnBeginDrag(Pointer(Vector2{0.0f, 0.0f}));
    m_Scroll->OnDrag(Pointer(Vector2{0.0f, 40.0f}));
    EXPECT_EQ(RectOf(m_Content)->get_anchoredPosition().y, 0.0f);
}

TEST_F(ScrollRectTest, InertiaDecaysByTheRatePerSecond)
{
    // The content reaches 49950 beyond the view at both ends, far more than the speed can cover,
    // so no edge takes part in the decay.
    RectOf(m_Content)->set_sizeDelta(Vector2{100.0f, 100000.0f});
    m_Scroll->set_movementType(MovementType::Unrestricted);
    m_Scroll->set_horizontal(false);
    RunFrames(1);
    m_Scroll->set_velocity(Vector2{0.0f, 1000.0f});
    // Ten frames of 0.1 s are the one second of the rate. Spread evenly, each frame keeps
    // 0.135^0.1, about 0.8185, of the speed.
    RunFrames(10);
    // 0.135 of the velocity is kept after a second: 1000 to 135.
    EXPECT_NEAR(m_Scroll->get_velocity().y, 135.0f, 0.01f);
    // Six more seconds of decay alone would leave about 0.0008, not 0. The exact comparison
    // therefore depends on the cut-off, which the speed passes in the third of these seconds (135,
    // 18.2, 2.5, 0.33).
    RunFrames(60);
    EXPECT_EQ(m_Scroll->get_velocity().y, 0.0f) << "zeroed below 1";
}

TEST_F(ScrollRectTest, AfterReleaseTheElasticContentSpringsBack)
{
    // The movement type is not set here, so the test relies on the default being elastic.
    RunFrames(1);
    m_Scroll->OnBeginDrag(Pointer(Vector2{0.0f, 0.0f}));
    m_Scroll->OnDrag(Pointer(Vector2{0.0f, -150.0f}));
    m_Scroll->OnEndDrag(Pointer(Vector2{0.0f, -150.0f}));
    // Clearing the speed leaves the elastic pull as the only thing that can move the content back.
    m_Scroll->set_velocity(Vector2{0.0f, 0.0f});
    const float stretched = TopGap();
    // One frame must move the content part of the way: a jump straight to the edge fails the first
    // check, and no movement fails the second.
    RunFrames(1);
    EXPECT_GT(TopGap(), 0.0f);
    EXPECT_LT(TopGap(), stretched);
    RunFrames(20);
    EXPECT_NEAR(TopGap(), 0.0f, 0.5f) << "back at the edge, the smooth damp's speed below 1";
    EXPECT_EQ(m_Scroll->get_velocity().y, 0.0f);
}

TEST_F(ScrollRectTest, AFrameOfNoTimeKeepsTheVelocity)
{
    // With this height the content's edges are far outside the view, so no elastic return can
    // alter the velocity.
    RectOf(m_Content)->set_sizeDelta(Vector2{100.0f, 100000.0f});
    RunFrames(1);
    // The drag is left open on purpose. A speed taken from the distance moved over the frame time
    // would be 0 / 0 in the frame below, and the NaN would spread to the position.
    m_Scroll->OnBeginDrag(Pointer(Vector2{0.0f, 0.0f}));
    m_Scroll->set_velocity(Vector2{0.0f, 500.0f});
    RunFrames(1, 0.0f);
    EXPECT_EQ(m_Scroll->get_velocity().y, 500.0f);
    EXPECT_TRUE(std::isfinite(RectOf(m_Content)->get_anchoredPosition().y));
}

TEST_F(ScrollRectTest, TheNormalizedPositionRunsFromBottomToTop)
{
    RunFrames(1);
    // The content is 100 taller than the view, so its centre runs between 50 and -50. At 50 its
    // bottom edge meets the view's bottom (-100 + 50 = -50), which is position 0; at -50 its top
    // meets the view's top, which is 1. In between the value is (50 - y) / 100.
    struct Case
    {
        float contentY;
        float expected;
    } cases[] = {{50.0f, 0.0f}, {-50.0f, 1.0f}, {0.0f, 0.5f}};
    for (const Case& c : cases)
    {
        RectOf(m_Content)->set_anchoredPosition(Vector2{0.0f, c.contentY});
        EXPECT_NEAR(m_Scroll->get_verticalNormalizedPosition(), c.expected, 1e-5f) << c.contentY;
    }
    m_Scroll->set_verticalNormalizedPosition(1.0f);
    EXPECT_NEAR(RectOf(m_Content)->get_anchoredPosition().y, -50.0f, 1e-4f);
    // Content and view are both 100 wide, so there is no hidden width to divide by, and the result
    // must still be a plain number.
    EXPECT_EQ(m_Scroll->get_horizontalNormalizedPosition(), 0.0f) << "as wide as the view";

    // Within 0.01 of where it is: the velocity on that axis is kept.
    m_Scroll->set_velocity(Vector2{0.0f, 30.0f});
    m_Scroll->set_verticalNormalizedPosition(1.0f);
    EXPECT_EQ(m_Scroll->get_velocity().y, 30.0f);
    m_Scroll->set_verticalNormalizedPosition(std::nanf(""));
    EXPECT_NEAR(RectOf(m_Content)->get_anchoredPosition().y, -50.0f, 1e-4f) << "NaN moves nothing";
}

TEST_F(ScrollRectTest, AWheelStepOnAHorizontalViewMovesAlongX)
{
    RectOf(m_Content)->set_sizeDelta(Vector2{400.0f, 100.0f});
    // With the vertical axis off, the wheel's y step has only x left to act on. A step of 1 at a
    // sensitivity of 3 gives -3, so the sign turns as well.
    m_Scroll->set_vertical(false);
    m_Scroll->set_movementType(MovementType::Unrestricted);
    m_Scroll->set_scrollSensitivity(3.0f);
    PointerEventInfo* wheel = Pointer(Vector2{0.0f, 0.0f});
    wheel->m_ScrollDelta = Vector2{0.0f, 1.0f};
    m_Scroll->OnScroll(wheel);
    EXPECT_EQ(RectOf(m_Content)->get_anchoredPosition().x, -3.0f);
    EXPECT_EQ(RectOf(m_Content)->get_anchoredPosition().y, 0.0f);
}

// A viewport, the content in it and a vertical and a horizontal bar, all children of the view.
class ScrollBarRoomTest : public ScrollRectTest
{
protected:
    void SetUp() override
    {
        // The base makes the view, the content and the scroll view that the rest of this set-up
        // hangs its parts on.
        ScrollRectTest::SetUp();
        // Once the anchors below stretch it over the view, the size delta of -30 means 100 - 30 =
        // 70 each way. No expansion result expected in these tests is -30, so finding it later
        // shows the viewport was not touched.
        m_Viewport = NewRectObject("Viewport", m_View, Vector2{-30.0f, -30.0f});
        RectOf(m_Viewport)->set_anchorMin(Vector2{0.0f, 0.0f});
        RectOf(m_Viewport)->set_anchorMax(Vector2{1.0f, 1.0f});
        RectOf(m_Content)->SetParent(RectOf(m_Viewport), false);
        m_VerticalBar = NewRectObject("Vertical bar", m_View, Vector2{20.0f, 100.0f});
        m_HorizontalBar = NewRectObject("Horizontal bar", m_View, Vector2{100.0f, 20.0f});
        m_Scroll->set_viewport(RectOf(m_Viewport));
        m_Scroll->set_verticalScrollbar(Add<Scrollbar>(m_VerticalBar));
        m_Scroll->set_horizontalScrollbar(Add<Scrollbar>(m_HorizontalBar));
        m_Scroll->set_verticalScrollbarVisibility(ScrollbarVisibility::AutoHideAndExpandViewport);
        m_Scroll->set_horizontalScrollbarVisibility(ScrollbarVisibility::AutoHideAndExpandViewport);
        m_Scroll->set_verticalScrollbarSpacing(-3.0f);
    }
    GameObject* m_Viewport = nullptr;
    GameObject* m_VerticalBar = nullptr;
    GameObject* m_HorizontalBar = nullptr;
};

TEST_F(ScrollBarRoomTest, SmallContentHidesTheBarsAndTheViewportFillsTheView)
{
    // At 50 x 50 the content fits even the initial 70 x 70 viewport, so neither bar is needed and
    // both size deltas go from -30 to 0.
    RectOf(m_Content)->set_sizeDelta(Vector2{50.0f, 50.0f});
    RunRebuild();
    RunFrames(1);
    EXPECT_FALSE(m_VerticalBar->get_activeSelf());
    EXPECT_FALSE(m_HorizontalBar->get_activeSelf());
    EXPECT_EQ(RectOf(m_Viewport)->get_sizeDelta().x, 0.0f);
    EXPECT_EQ(RectOf(m_Viewport)->get_sizeDelta().y, 0.0f);
}

TEST_F(ScrollBarRoomTest, TallContentLeavesTheVerticalBarItsWidthLessTheSpacing)
{
    // 300 is taller than the view, so the vertical bar shows. It takes 20 + (-3) = 17 of the
    // width, and the 50 wide content still fits in the 83 left, so the horizontal bar stays hidden
    // and the height is not reduced.
    RectOf(m_Content)->set_sizeDelta(Vector2{50.0f, 300.0f});
    RunRebuild();
    RunFrames(1);
    EXPECT_TRUE(m_VerticalBar->get_activeSelf());
    EXPECT_FALSE(m_HorizontalBar->get_activeSelf());
    EXPECT_EQ(RectOf(m_Viewport)->get_sizeDelta().x, -17.0f);
    EXPECT_EQ(RectOf(m_Viewport)->get_sizeDelta().y, 0.0f);
    EXPECT_EQ(RectOf(m_HorizontalBar)->get_rect().GetWidth(), 100.0f - 17.0f) << "the bar spans the view less 17";
}

TEST_F(ScrollBarRoomTest, ABarThatIsNotADirectChildTurnsTheExpansionOff)
{
    // The bar moves under the viewport and is then assigned again, so the scroll view is given it
    // with its new parent.
    RectOf(m_VerticalBar)->SetParent(RectOf(m_Viewport), false);
    m_Scroll->set_verticalScrollbar(m_VerticalBar->GetComponent<Scrollbar>());
    RectOf(m_Content)->set_sizeDelta(Vector2{50.0f, 50.0f});
    RunRebuild();
    RunFrames(1);
    // With the expansion on, this small content would give 0, as in the first test of this
    // fixture; -30 is the value from SetUp.
    EXPECT_EQ(RectOf(m_Viewport)->get_sizeDelta().x, -30.0f) << "left alone";
    EXPECT_FALSE(m_VerticalBar->get_activeSelf()) << "visibility still applies";
}

TEST_F(ScrollBarRoomTest, APermanentBarFollowsItsAxis)
{
    m_Scroll->set_verticalScrollbarVisibility(ScrollbarVisibility::Permanent);
    // The content is still 200 tall and overflows the viewport, so the bar's hiding comes from the
    // axis being off and not from the content's size.
    m_Scroll->set_vertical(false);
    RunFrames(1);
    EXPECT_FALSE(m_VerticalBar->get_activeSelf());
    m_Scroll->set_vertical(true);
    RunFrames(1);
    EXPECT_TRUE(m_VerticalBar->get_activeSelf());
}
} // namespace
} // namespace UITest
