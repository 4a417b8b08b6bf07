// The swipe carousel: its layout, the drag from stand-in touches, the snap and the click into view.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Screens/Carousel.h"
#include "Game/Scripts/Screens/TouchSwipeSource.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingClassApi.h"

namespace oe = OrvixEngine;

namespace
{
struct TouchStand
{
    int32_t count = 0;
    oe::Touch touch{};
    float frameTime = 1.0f / 60.0f;
};
TouchStand s_Touch;

int32_t TouchCount()
{
    return s_Touch.count;
}
void ReadTouch(int32_t, oe::Touch* out)
{
    *out = s_Touch.touch;
}
float FrameTime()
{
    return s_Touch.frameTime;
}

// An item that counts the row's notifications, in the frame they came.
struct CountingItem : CarouselItem
{
    int32_t started;
    int32_t ended;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<CountingItem>(GameImage(), "", "CountingItem", ManagedClassOf<CarouselItem>())
                .Field<&CountingItem::started>("started")
                .Field<&CountingItem::ended>("ended")
                .Method<&CountingItem::CountStart>("OnMoveStarted", kKestromMethodVirtual)
                .Overriding()
                .Method<&CountingItem::CountEnd>("OnMoveEnded", kKestromMethodVirtual)
                .Overriding()
                .Done();
        return s_Class;
    }
    void CountStart() { ++started; }
    void CountEnd() { ++ended; }
};

const float kSpacing = 100.0f;
} // namespace

class CarouselTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        s_Touch = TouchStand{};
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Input::get_touchCount", &TouchCount),
            InternalCallOf("OrvixEngine.Input::INTERNAL_CALL_GetTouch", &ReadTouch),
            InternalCallOf("OrvixEngine.Time::get_deltaTime", &FrameTime),
        };
        RegisterInternalCallTable(calls);
        InternalCallSlot::ForgetAllResolved();
    }

    // A row of items laid out kSpacing apart along x, started with the given window and selection.
    Carousel* NewRow(int32_t count, int32_t visible, int32_t selected)
    {
        oe::GameObject* row = NewObject("row");
        Carousel* carousel = row->AddComponent<Carousel>();
        carousel->visibleCount = visible;
        carousel->selected = selected;
        carousel->selectedScale = oe::Vector3{2.0f, 2.0f, 2.0f};
        for (int32_t i = 0; i < count; ++i)
        {
            CountingItem* item = NewObject("item", row)->AddComponent<CountingItem>();
            item->get_transform()->set_localPosition(oe::Vector3{kSpacing * float(i), 0.0f, 0.0f});
            carousel->items->Add(item);
        }
        carousel->Start();
        return carousel;
    }

    static float XOf(Carousel* carousel, int32_t i)
    {
        return (*carousel->items)[i]->get_transform()->get_localPosition().x;
    }
    static CountingItem* ItemOf(Carousel* carousel, int32_t i)
    {
        return static_cast<CountingItem*>((*carousel->items)[i]);
    }

    // One frame with the finger down and moved by dx since the last.
    static void Finger(Carousel* carousel, float dx, int32_t phase = 1)
    {
        s_Touch.count = 1;
        s_Touch.touch.m_Phase = phase;
        s_Touch.touch.m_PositionDelta = oe::Vector2{dx, 0.0f};
        s_Touch.touch.m_TimeDelta = s_Touch.frameTime;
        carousel->Update();
    }
    // Frames without a touch until the row is idle again (a bounded number).
    static int32_t Release(Carousel* carousel)
    {
        s_Touch.count = 0;
        int32_t frames = 0;
        do
        {
            carousel->Update();
            ++frames;
        } while (carousel->state != Carousel::kIdle && frames < 200);
        return frames;
    }
};

TEST_F(CarouselTest, SelectIndexKeepsTheWindowInsideTheRow)
{
    // Visible 3 of 10: the index asked for sits in the middle of the window where it can.
    const struct
    {
        int32_t asked, selected;
    } cases[] = {{5, 4}, {9, 7}, {0, 0}, {1, 0}, {-3, 0}, {8, 7}};
    Carousel* carousel = NewRow(10, 3, 0);
    for (const auto& c : cases)
    {
        carousel->SelectIndex(c.asked);
        EXPECT_EQ(carousel->get_Selected(), c.selected) << c.asked;
        for (int32_t i = 0; i < 10; ++i)
        {
            EXPECT_FLOAT_EQ(XOf(carousel, i), kSpacing * float(i - c.selected)) << c.asked << " item " << i;
            const float scale = (*carousel->items)[i]->get_transform()->get_localScale().x;
            EXPECT_FLOAT_EQ(scale, i == c.selected ? 2.0f : 1.0f) << c.asked << " item " << i;
        }
    }
    EXPECT_TRUE(carousel->get_enabled());
}

TEST_F(CarouselTest, OneItemStandsInTheCentreWithoutUpdates)
{
    Carousel* carousel = NewRow(1, 1, 0);
    EXPECT_EQ(carousel->get_Selected(), 0);
    EXPECT_FLOAT_EQ(XOf(carousel, 0), 0.0f);
    EXPECT_FLOAT_EQ(carousel->spacing.x, 0.0f);
    EXPECT_FALSE(carousel->get_enabled());
}

TEST_F(CarouselTest, AReleasedSwipeSelectsTheNeighbourFromAFifthOfASpacing)
{
    // The first frame must move more than 10 to start the drag; it moves the row in that frame.
    const struct
    {
        float first, second;
        int32_t selected;
    } cases[] = {
        {-12.0f, -9.0f, 3},                    // 21 to the left: the next item
        {-12.0f, -7.0f, 2},                    // 19: back into place
        {12.0f, 9.0f, 1},                      // 21 to the right: the previous item
        {12.0f, 7.0f, 2},   {-9.0f, -9.0f, 2}, // never more than 10 a frame: no drag at all
    };
    for (const auto& c : cases)
    {
        Carousel* carousel = NewRow(5, 1, 2);
        Finger(carousel, c.first);
        Finger(carousel, c.second);
        const bool dragged = carousel->state == Carousel::kDragging;
        EXPECT_EQ(dragged, c.first < -10.0f || c.first > 10.0f) << c.first << " " << c.second;
        Release(carousel);
        EXPECT_EQ(carousel->get_Selected(), c.selected) << c.first << " " << c.second;
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_NEAR(XOf(carousel, i), kSpacing * float(i - c.selected), 0.001f) << c.first << " item " << i;
        EXPECT_EQ(ItemOf(carousel, 0)->started, dragged ? 1 : 0);
        EXPECT_EQ(ItemOf(carousel, 0)->ended, dragged ? 1 : 0);
    }
}

TEST_F(CarouselTest, AnEndItemPulledOutwardStaysSelected)
{
    Carousel* carousel = NewRow(5, 1, 0);
    Finger(carousel, 30.0f);
    Release(carousel);
    EXPECT_EQ(carousel->get_Selected(), 0);
    EXPECT_NEAR(XOf(carousel, 0), 0.0f, 0.001f);
}

TEST_F(CarouselTest, TheRowFreezesHalfASpacingPastItsFirstItem)
{
    Carousel* carousel = NewRow(5, 1, 0);
    Finger(carousel, 30.0f);
    Finger(carousel, 30.0f);
    EXPECT_FLOAT_EQ(XOf(carousel, 0), 60.0f);
    // Past half a spacing (50) every further motion is ignored until release.
    Finger(carousel, 30.0f);
    Finger(carousel, -20.0f);
    EXPECT_FLOAT_EQ(XOf(carousel, 0), 60.0f);
    Finger(carousel, 0.0f, 3);
    EXPECT_NE(carousel->state, Carousel::kDragging);
}

TEST_F(CarouselTest, TheSnapTakesAQuarterSecondAndEndsAFrameLater)
{
    Carousel* carousel = NewRow(5, 1, 2);
    s_Touch.frameTime = 0.05f;
    carousel->MoveTo(4, false, 1.0f);
    EXPECT_EQ(ItemOf(carousel, 0)->started, 1);
    // 0.05 s a frame: the items reach their slots in the fifth frame, and hear of it in the sixth.
    for (int32_t frame = 1; frame <= 5; ++frame)
    {
        carousel->Update();
        EXPECT_NEAR(XOf(carousel, 4), 200.0f * (1.0f - 0.2f * float(frame)), 0.01f) << frame;
        EXPECT_EQ(ItemOf(carousel, 4)->ended, 0) << frame;
    }
    EXPECT_EQ(carousel->state, Carousel::kArrived);
    carousel->Update();
    EXPECT_EQ(ItemOf(carousel, 4)->ended, 1);
    EXPECT_EQ(carousel->state, Carousel::kIdle);
}

TEST_F(CarouselTest, AClickBringsAnItemIntoTheWindow)
{
    // Visible 3 from item 2: items 2 to 4 are in the window.
    const struct
    {
        int32_t clicked, selected;
        bool moves;
    } cases[] = {{6, 4, true}, {5, 3, true}, {1, 1, true}, {3, 2, false}, {4, 2, false}, {2, 2, false}};
    for (const auto& c : cases)
    {
        Carousel* carousel = NewRow(8, 3, 3);
        ASSERT_EQ(carousel->get_Selected(), 2);
        (*carousel->items)[c.clicked]->OnClick();
        EXPECT_EQ(carousel->get_Selected(), c.selected) << c.clicked;
        EXPECT_EQ(ItemOf(carousel, 0)->started, c.moves ? 1 : 0) << c.clicked;
        EXPECT_EQ(carousel->state, c.moves ? Carousel::kBeginSnap : Carousel::kIdle) << c.clicked;
    }
}

TEST_F(CarouselTest, TheTouchSourceScalesTheFingerToTheFrame)
{
    const struct
    {
        int32_t count, phase;
        float dx, touchTime, frameTime;
        bool touching;
        float delta;
    } cases[] = {
        {1, 1, 10.0f, 0.02f, 0.01f, true, 5.0f},     {1, 0, 10.0f, 0.01f, 0.01f, true, 10.0f},
        {1, 2, 0.0f, 0.01f, 0.01f, true, 0.0f},      {1, 1, 200.0f, 0.01f, 0.01f, true, 80.0f},
        {1, 1, -200.0f, 0.01f, 0.01f, true, -80.0f}, {1, 1, 10.0f, 0.0f, 0.01f, true, 0.0f}, // no time step of its own
        {1, 3, 10.0f, 0.01f, 0.01f, false, 0.0f},    {1, 4, 10.0f, 0.01f, 0.01f, false, 0.0f},
        {0, 1, 10.0f, 0.01f, 0.01f, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        TouchSwipeSource* source = TouchSwipeSource::New();
        s_Touch.count = c.count;
        s_Touch.touch.m_Phase = c.phase;
        s_Touch.touch.m_PositionDelta = oe::Vector2{c.dx, 0.0f};
        s_Touch.touch.m_TimeDelta = c.touchTime;
        s_Touch.frameTime = c.frameTime;
        source->Update();
        EXPECT_EQ(source->IsTouching(), c.touching) << c.count << " " << c.phase;
        EXPECT_FLOAT_EQ(source->GetDelta(), c.delta) << c.dx << " " << c.touchTime;
    }
}
