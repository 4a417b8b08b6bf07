// Touches folded into frames: scripted event sequences against the phases, slots and positions
// each frame must show, the slot limit, reused touch objects and the screen mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"

namespace
{
const float kW = 640.0f, kH = 960.0f;

class TouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTouchInputState();
        TouchServices& services = GetTouchServices();
        services.screenWidth = 640;
        services.screenHeight = 960;
        services.mainView = 1;
        services.mainViewBounds = Vector2Plain{320.0f, 480.0f};
    }
    void TearDown() override { ResetTouchInputState(); }

    // One event with one changed touch; every touch still down is listed among all touches.
    void Event(uintptr_t object, int32_t phase, float x, float y, float px, float py, double time = 0.0,
               uintptr_t view = 1)
    {
        PlatformTouch touch;
        touch.object = object;
        touch.view = view;
        touch.phase = phase;
        touch.location = Vector2Plain{x, y};
        touch.previousLocation = Vector2Plain{px, py};
        touch.viewBounds = Vector2Plain{320.0f, 480.0f};
        touch.timestamp = time;
        if (phase == kTouchEnded || phase == kTouchCanceled)
            m_Down.erase(std::remove(m_Down.begin(), m_Down.end(), object), m_Down.end());
        else if (std::find(m_Down.begin(), m_Down.end(), object) == m_Down.end())
            m_Down.push_back(object);
        std::vector<uintptr_t> all = m_Down;
        all.push_back(object);
        RecordTouchEvents(&touch, 1, all.data(), all.size());
    }

    // "slot:phase" of every frame touch.
    static std::string Frame()
    {
        UpdateTouchesForFrame();
        std::string text;
        for (int32_t i = 0; i < GetTouchCount(); ++i)
        {
            ManagedTouch touch;
            GetTouch(i, touch);
            text += (text.empty() ? "" : " ") + std::to_string(touch.touchId) + ":" + std::to_string(touch.phase);
        }
        return text;
    }

    std::vector<uintptr_t> m_Down;
};

TEST_F(TouchInputTest, ScriptedSequencesShowEachPhaseChangeInExactlyOneFrame)
{
    // Phases: 0 Began, 1 Moved, 2 Stationary, 3 Ended, 4 Cancelled.
    Event(10, kTouchBegan, 10, 10, 10, 10);
    Event(10, kTouchEnded, 10, 10, 10, 10);
    EXPECT_EQ(Frame(), "0:0") << "a tap between two frames begins first";
    EXPECT_EQ(Frame(), "0:3") << "and ends in the next";
    EXPECT_EQ(Frame(), "") << "then the slot is free";

    Event(11, kTouchBegan, 10, 10, 10, 10);
    Event(12, kTouchBegan, 20, 20, 20, 20);
    EXPECT_EQ(Frame(), "0:0 1:0");
    Event(12, kTouchMoved, 30, 20, 20, 20);
    EXPECT_EQ(Frame(), "0:2 1:1") << "a resting finger is stationary";
    EXPECT_EQ(Frame(), "0:2 1:2");
    Event(11, kTouchEnded, 10, 10, 10, 10);
    EXPECT_EQ(Frame(), "0:3 1:2");
    Event(13, kTouchBegan, 5, 5, 5, 5);
    EXPECT_EQ(Frame(), "0:0 1:2") << "a new finger takes the lowest free slot";
}

TEST_F(TouchInputTest, BeganAndMovedInOneFrameAccumulatesTheDeltaAndTime)
{
    Event(10, kTouchBegan, 0, 0, 0, 0, 1.0);
    Event(10, kTouchMoved, 32, 0, 0, 0, 1.25);
    Event(10, kTouchMoved, 64, 48, 32, 0, 1.5);
    UpdateTouchesForFrame();
    ManagedTouch touch;
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchBegan);
    // 64 points of 320 across 640 pixels; 48 points down of 480 is 96 pixels towards the bottom.
    EXPECT_FLOAT_EQ(touch.positionDelta.x, 128.0f);
    EXPECT_FLOAT_EQ(touch.positionDelta.y, -96.0f);
    EXPECT_FLOAT_EQ(touch.timeDelta, 0.5f);
    EXPECT_FALSE(GetTouch(1, touch));
}

// A finger that had no event since the last frame lies still: stationary with a zero position delta,
// its position and time delta kept from the frame of its last event.
TEST_F(TouchInputTest, AStillFingerIsStationaryWithAZeroDelta)
{
    Event(10, kTouchBegan, 0, 0, 0, 0, 1.0);
    Event(10, kTouchMoved, 32, 0, 0, 0, 1.25);
    UpdateTouchesForFrame();
    UpdateTouchesForFrame();
    ManagedTouch touch;
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchStationary);
    EXPECT_EQ(touch.positionDelta.x, 0.0f);
    EXPECT_EQ(touch.positionDelta.y, 0.0f);
    EXPECT_FLOAT_EQ(touch.position.x, 64.0f);
    EXPECT_FLOAT_EQ(touch.timeDelta, 0.25f);
}

TEST_F(TouchInputTest, PositionsAreScreenPixelsFromTheBottomLeft)
{
    Event(10, kTouchBegan, 0, 0, 0, 0);
    Event(11, kTouchBegan, 320, 480, 320, 480);
    UpdateTouchesForFrame();
    ManagedTouch topLeft, bottomRight;
    ASSERT_TRUE(GetTouch(0, topLeft));
    ASSERT_TRUE(GetTouch(1, bottomRight));
    EXPECT_FLOAT_EQ(topLeft.position.x, 0.0f);
    EXPECT_FLOAT_EQ(topLeft.position.y, kH);
    EXPECT_FLOAT_EQ(bottomRight.position.x, kW);
    EXPECT_FLOAT_EQ(bottomRight.position.y, 0.0f);
    EXPECT_FLOAT_EQ(topLeft.rawPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(bottomRight.rawPosition.y, 480.0f);
}

TEST_F(TouchInputTest, OneHundredTwentyNinthFingerIsRefusedUntilASlotFrees)
{
    ShellLogRecord log;
    for (uintptr_t finger = 1; finger <= kMaxTouchSlots; ++finger)
        Event(finger, kTouchBegan, 1, 1, 1, 1);
    EXPECT_FALSE(ShellLogRecord::Has("Out of free touches!"));
    Event(1000, kTouchBegan, 1, 1, 1, 1);
    EXPECT_TRUE(ShellLogRecord::Has("Out of free touches!"));
    UpdateTouchesForFrame();
    EXPECT_EQ(GetTouchCount(), kMaxTouchSlots);

    Event(6, kTouchEnded, 1, 1, 1, 1);
    Event(3, kTouchEnded, 1, 1, 1, 1);
    UpdateTouchesForFrame();
    Event(2000, kTouchBegan, 1, 1, 1, 1);
    UpdateTouchesForFrame();
    ManagedTouch touch;
    bool found = false;
    for (int32_t i = 0; i < GetTouchCount(); ++i)
        if (GetTouch(i, touch) && touch.phase == kTouchBegan)
        {
            EXPECT_EQ(touch.touchId, 2) << "the lowest free slot";
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(TouchInputTest, ReusedTouchObjectAfterItsEndGetsANewSlot)
{
    Event(10, kTouchBegan, 1, 1, 1, 1);
    Event(11, kTouchBegan, 1, 1, 1, 1);
    EXPECT_EQ(Frame(), "0:0 1:0");
    Event(10, kTouchEnded, 1, 1, 1, 1);
    Event(10, kTouchBegan, 2, 2, 2, 2);
    EXPECT_EQ(Frame(), "0:3 1:2 2:0") << "the ended finger and the new one are apart";
    EXPECT_EQ(Frame(), "1:2 2:2");
}

TEST_F(TouchInputTest, VanishedTouchIsCancelledAndIgnoredViewsNeverAppear)
{
    Event(10, kTouchBegan, 1, 1, 1, 1);
    EXPECT_EQ(Frame(), "0:0");
    m_Down.clear();
    Event(11, kTouchBegan, 1, 1, 1, 1);
    EXPECT_EQ(Frame(), "0:4 1:0");
    EXPECT_EQ(Frame(), "1:2");

    SetViewTouchMode(7, 0);
    Event(12, kTouchBegan, 1, 1, 1, 1, 0.0, 7);
    EXPECT_EQ(Frame(), "1:2");
    SetViewTouchMode(7, 2);
    Event(12, kTouchBegan, 1, 1, 1, 1, 0.0, 7);
    EXPECT_EQ(Frame(), "0:0 1:2");
}

TEST_F(TouchInputTest, ResetInputFreesEverySlotAndRestartsTheFrameNumber)
{
    Event(10, kTouchBegan, 1, 1, 1, 1);
    UpdateTouchesForFrame();
    UpdateTouchesForFrame();
    ResetInput();
    EXPECT_EQ(GetTouchFrameNumber(), 1u);
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(CountActiveTouches(), 0);
}
} // namespace
