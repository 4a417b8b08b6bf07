// The scrollbar over real rect transforms: steps and their events, the handle's anchors, drags,
// paging on the track and move events; and a scroll view driving its bar and driven by it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Bindings/TestSupport/FixedFrameClock.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace UITest
{
namespace
{
using OrvixEngine::EventSystems::MoveDirection;
using OrvixEngine::EventSystems::MoveEventInfo;
using OrvixEngine::EventSystems::PointerEventInfo;

std::vector<float>& Received()
{
    static std::vector<float> s_Received;
    return s_Received;
}

// A listener of the bar's value event.
struct ValueListener : KestromObject
{
    static KestromClass* ManagedClass();
    void Take(float value) { Received().push_back(value); }
};

KestromClass* ValueListener::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ValueListener>(UIImage(), "UITest", "ValueListener", nullptr)
                                       .Method<&ValueListener::Take>("Take")
                                       .Done();
    return s_Class;
}

// A track 100 x 20 centred on the origin (screen points are track points) with a handle in it.
class ScrollbarTest : public GraphicWorld
{
protected:
    void SetUp() override
    {
        GraphicWorld::SetUp();
        Received().clear();
        m_Clock.Start(0.1f);
        m_Track = NewRectObject("Track", nullptr, Vector2{100.0f, 20.0f});
        m_Handle = NewRectObject("Handle", m_Track, Vector2{0.0f, 0.0f});
        m_Bar = Add<Scrollbar>(m_Track);
        m_Bar->set_handleRect(RectOf(m_Handle));
        auto* listener = static_cast<ValueListener*>(KestromAllocateObject(ValueListener::ManagedClass()));
        m_Bar->get_onValueChanged()->AddListener(
            ManagedDelegateTo<OrvixEngine::Events::OrvixAction<float>, &ValueListener::Take>(listener));
    }
    void TearDown() override
    {
        m_Clock.Stop();
        GraphicWorld::TearDown();
    }
    static RectTransform* RectOf(GameObject* gameObject)
    {
        return static_cast<RectTransform*>(gameObject->get_transform());
    }
    static PointerEventInfo* Pointer(Vector2 position)
    {
        PointerEventInfo* pointer = PointerEventInfo::New(nullptr);
        pointer->m_Position = position;
        return pointer;
    }
    void RunFrames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            m_Clock.Advance(0.1f);
            Frame(++m_Frame);
        }
    }

    FixedFrameClock m_Clock;
    int32_t m_Frame = 0;
    GameObject* m_Track = nullptr;
    GameObject* m_Handle = nullptr;
    Scrollbar* m_Bar = nullptr;
};

TEST_F(ScrollbarTest, StepsSetTheMoveStepAndTheSteppedValue)
{
    struct Case
    {
        int32_t steps;
        float stepSize;
    } cases[] = {{0, 0.1f}, {1, 0.1f}, {11, 0.1f}, {3, 0.5f}};
    for (const Case& c : cases)
    {
        m_Bar->set_numberOfSteps(c.steps);
        EXPECT_FLOAT_EQ(m_Bar->StepSize(), c.stepSize) << c.steps;
    }
    // 5 steps and 0.375: round(1.5) is 2, so 0.5.
    m_Bar->set_numberOfSteps(5);
    m_Bar->set_value(0.375f);
    EXPECT_EQ(m_Bar->get_value(), 0.5f);
}

TEST_F(ScrollbarTest, SettingAnOffStepValueAgainNotifiesAgain)
{
    m_Bar->set_value(0.3f);
    m_Bar->set_value(0.3f);
    EXPECT_EQ(Received(), (std::vector<float>{0.3f})) << "continuous: once";
    Received().clear();
    m_Bar->set_value(0.0f);
    m_Bar->set_numberOfSteps(3);
    Received().clear();
    m_Bar->set_value(0.3f);
    m_Bar->set_value(0.3f);
    EXPECT_EQ(Received(), (std::vector<float>{0.5f, 0.5f})) << "3 steps: the raw value differs from the stepped one";

    // NaN changes nothing and raises nothing.
    Received().clear();
    m_Bar->set_value(std::nanf(""));
    m_Bar->set_size(std::nanf(""));
    EXPECT_EQ(m_Bar->get_value(), 0.5f);
    EXPECT_EQ(m_Bar->get_size(), 0.2f);
    EXPECT_TRUE(Received().empty());
}

TEST_F(ScrollbarTest, TheHandleSpansItsShareOfTheTrack)
{
    struct Case
    {
        ScrollbarDirection direction;
        float value;
        Vector2 anchorMin;
        Vector2 anchorMax;
    } cases[] = {
        {ScrollbarDirection::LeftToRight, 0.0f, {0.0f, 0.0f}, {0.2f, 1.0f}},
        {ScrollbarDirection::RightToLeft, 0.0f, {0.8f, 0.0f}, {1.0f, 1.0f}},
        {ScrollbarDirection::BottomToTop, 1.0f, {0.0f, 0.8f}, {1.0f, 1.0f}},
        {ScrollbarDirection::TopToBottom, 1.0f, {0.0f, 0.0f}, {1.0f, 0.2f}},
    };
    for (const Case& c : cases)
    {
        m_Bar->set_direction(c.direction);
        m_Bar->set_value(c.value);
        const Vector2 min = RectOf(m_Handle)->get_anchorMin();
        const Vector2 max = RectOf(m_Handle)->get_anchorMax();
        EXPECT_NEAR(min.x, c.anchorMin.x, 1e-6f) << static_cast<int>(c.direction);
        EXPECT_NEAR(min.y, c.anchorMin.y, 1e-6f) << static_cast<int>(c.direction);
        EXPECT_NEAR(max.x, c.anchorMax.x, 1e-6f) << static_cast<int>(c.direction);
        EXPECT_NEAR(max.y, c.anchorMax.y, 1e-6f) << static_cast<int>(c.direction);
    }
}

TEST_F(ScrollbarTest, ADragPutsTheHandleUnderThePointer)
{
    // Pressed off the handle (no offset) at track x 30: the handle's left corner 70 into the 80
    // units of travel.
    m_Bar->OnBeginDrag(Pointer(Vector2{30.0f, 0.0f}));
    m_Bar->OnDrag(Pointer(Vector2{30.0f, 0.0f}));
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.875f);

    // A handle as long as the track leaves nothing to drag.
    m_Bar->set_value(0.0f);
    m_Bar->set_size(1.0f);
    m_Bar->OnBeginDrag(Pointer(Vector2{10.0f, 0.0f}));
    m_Bar->OnDrag(Pointer(Vector2{40.0f, 0.0f}));
    EXPECT_EQ(m_Bar->get_value(), 0.0f);
}

TEST_F(ScrollbarTest, APressBesideTheHandlePagesTowardsThePointer)
{
    struct Case
    {
        ScrollbarDirection direction;
        float start;
        float end;
    } cases[] = {
        // The handle at the right end; the pointer near the left end.
        {ScrollbarDirection::LeftToRight, 1.0f, 0.0f},
        {ScrollbarDirection::RightToLeft, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        m_Bar->set_direction(c.direction);
        m_Bar->set_value(c.start);
        PointerEventInfo* press = Pointer(Vector2{-45.0f, 0.0f});
        m_Bar->OnPointerDown(press);
        RunFrames(8);
        EXPECT_NEAR(m_Bar->get_value(), c.end, 1e-5f) << static_cast<int>(c.direction);
        m_Bar->OnPointerUp(press);
        RunFrames(1);
    }
}

TEST_F(ScrollbarTest, AutomaticMovesAlongTheAxisChangeTheValue)
{
    struct Case
    {
        ScrollbarDirection direction;
        MoveDirection move;
        float expected;
    } cases[] = {
        {ScrollbarDirection::LeftToRight, MoveDirection::Left, 0.4f},
        {ScrollbarDirection::RightToLeft, MoveDirection::Left, 0.6f},
        {ScrollbarDirection::LeftToRight, MoveDirection::Right, 0.6f},
        {ScrollbarDirection::LeftToRight, MoveDirection::Up, 0.5f},
        {ScrollbarDirection::BottomToTop, MoveDirection::Up, 0.6f},
        {ScrollbarDirection::TopToBottom, MoveDirection::Down, 0.6f},
    };
    for (const Case& c : cases)
    {
        m_Bar->set_direction(c.direction);
        m_Bar->set_value(0.5f);
        MoveEventInfo* move = MoveEventInfo::New(nullptr);
        move->m_MoveDirection = c.move;
        m_Bar->OnMove(move);
        EXPECT_NEAR(m_Bar->get_value(), c.expected, 1e-6f)
            << static_cast<int>(c.direction) << " " << static_cast<int>(c.move);
    }
}

// A scroll view with a vertical bar, both driving the other.
TEST_F(ScrollbarTest, AScrollViewAndItsBarFollowEachOther)
{
    GameObject* view = NewRectObject("View", nullptr, Vector2{100.0f, 100.0f});
    GameObject* content = NewRectObject("Content", view, Vector2{100.0f, 400.0f});
    auto* scroll = Add<ScrollRect>(view);
    scroll->set_content(RectOf(content));
    m_Bar->set_direction(ScrollbarDirection::BottomToTop);
    scroll->set_verticalScrollbar(m_Bar);
    RunRebuild();
    RunFrames(1);
    EXPECT_FLOAT_EQ(m_Bar->get_size(), 0.25f) << "a quarter of the content shows";
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.5f);

    m_Bar->set_value(1.0f);
    EXPECT_NEAR(scroll->get_verticalNormalizedPosition(), 1.0f, 1e-5f);
    EXPECT_NEAR(RectOf(content)->get_anchoredPosition().y, -150.0f, 1e-3f) << "its top at the view's top";

    // Pulled 40 past the top (elastic): the handle shortens while the content is over-stretched.
    PointerEventInfo* drag = Pointer(Vector2{0.0f, 0.0f});
    scroll->OnBeginDrag(drag);
    drag->m_Position = Vector2{0.0f, -40.0f};
    scroll->OnDrag(drag);
    RunFrames(1);
    EXPECT_LT(m_Bar->get_size(), 0.25f);
    EXPECT_GT(m_Bar->get_size(), 0.2f);
    scroll->OnEndDrag(drag);

    scroll->set_verticalScrollbar(nullptr);
    const float before = RectOf(content)->get_anchoredPosition().y;
    m_Bar->set_value(0.0f);
    EXPECT_EQ(RectOf(content)->get_anchoredPosition().y, before) << "the listener went with the bar";
}
} // namespace
} // namespace UITest
