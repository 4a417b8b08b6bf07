// Delayed calls on a host behaviour over the test world's clock (0.02 s a frame): the first wait,
// the repeats, cancelling by name and prefix, and the list a finished call leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Scripts/Actions/DelayedCallRunner.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Game/Scripts/Tests/TestAction.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// The host, and the frames at which each named callback target was called.
struct CallHost : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<CallHost>(GameImage(), "", "CallHost", ManagedClassOf<OrvixEngine::MonoBehaviour>())
                .Done();
        return s_Class;
    }
};

std::vector<std::pair<std::string, int32_t>> s_Calls;
int32_t* s_Frame = nullptr;

struct CallTarget : KestromObject
{
    KestromString* tag;
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = ManagedClassDefinition<CallTarget>(GameImage(), "", "CallTarget", nullptr)
                                           .Field<&CallTarget::tag>("tag")
                                           .Method<&CallTarget::Called>("Called")
                                           .Done();
        return s_Class;
    }
    void Called(EventArgs*, KestromObject*) { s_Calls.push_back({KestromStringToUTF8(tag), *s_Frame}); }
};

class DelayedCallTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        s_Calls.clear();
        s_Frame = &m_Frame;
        m_Host = NewObject("host")->AddComponent<CallHost>();
        m_Runner = DelayedCallRunner::New(m_Host);
        m_Action = TestAction::New();
    }
    void Schedule(const char* name, float delay, float interval, const char* tag = nullptr)
    {
        auto* target = static_cast<CallTarget*>(KestromAllocateObject(CallTarget::ManagedClass()));
        target->tag = KestromStringFromUTF8(tag != nullptr ? tag : name);
        m_Runner->Schedule(ManagedDelegateTo<DelayedCallback, &CallTarget::Called>(target), m_Action, NewEventArgs(),
                           nullptr, KestromStringFromUTF8(name), 0, delay, interval);
    }
    void RunFrames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            RunFrame();
    }
    std::vector<int32_t> FramesOf(const std::string& tag) const
    {
        std::vector<int32_t> frames;
        for (auto& call : s_Calls)
            if (call.first == tag)
                frames.push_back(call.second);
        return frames;
    }

    CallHost* m_Host = nullptr;
    DelayedCallRunner* m_Runner = nullptr;
    TestAction* m_Action = nullptr;
};

TEST_F(DelayedCallTest, CallsComeAfterTheirDelayAndRepeatByTheInterval)
{
    Schedule("once", 2.0f, 0.0f);
    Schedule("tiny", 0.1f, 0.0005f);
    Schedule("repeat", 0.0f, 1.5f);
    RunFrames(240);
    // 2 s is 100 frames of 0.02 s; an interval of 0.0005 counts as none.
    ASSERT_EQ(FramesOf("once").size(), 1u);
    EXPECT_NEAR(FramesOf("once")[0], 100, 1);
    EXPECT_EQ(FramesOf("tiny").size(), 1u);
    // A zero delay still waits one frame; then every 75 frames.
    const std::vector<int32_t> repeats = FramesOf("repeat");
    ASSERT_EQ(repeats.size(), 4u);
    EXPECT_EQ(repeats[0], 1);
    for (size_t i = 1; i < repeats.size(); ++i)
        EXPECT_NEAR(repeats[i] - repeats[i - 1], 75, 1);
    // Finished single calls left the list; the repeating one stays until cancelled.
    EXPECT_EQ(m_Runner->calls->Count(), 1);
}

TEST_F(DelayedCallTest, ExactCancelsLeaveLongerNamesAndPrefixCancelsTakeThemNewestFirst)
{
    Schedule("hint", 0.1f, 0.5f);
    Schedule("hint-2", 0.1f, 0.5f);
    Schedule("other", 0.1f, 0.5f);
    m_Runner->Cancel(KestromStringFromUTF8("hint"), false);
    EXPECT_EQ(m_Action->stops, 1);
    ASSERT_EQ(m_Runner->calls->Count(), 2);
    EXPECT_EQ(KestromStringToUTF8((*m_Runner->calls)[0]->name), "hint-2");
    RunFrames(10);
    EXPECT_TRUE(FramesOf("hint").empty());
    EXPECT_EQ(FramesOf("hint-2").size(), 1u);

    Schedule("hint-3", 0.1f, 0.5f);
    // Prefix mode stops the newest first: the list is walked from its end.
    m_Runner->Cancel(KestromStringFromUTF8("hint"), true);
    EXPECT_EQ(m_Action->stops, 3);
    ASSERT_EQ(m_Runner->calls->Count(), 1);
    EXPECT_EQ(KestromStringToUTF8((*m_Runner->calls)[0]->name), "other");
    RunFrames(40);
    EXPECT_EQ(FramesOf("hint-2").size(), 1u);
    EXPECT_TRUE(FramesOf("hint-3").empty());
    m_Runner->CancelAll();
    EXPECT_EQ(m_Runner->calls->Count(), 0);
    // CancelAll does not stop the actions.
    EXPECT_EQ(m_Action->stops, 3);
}

// Finished calls used to stay listed for good: the list grew with every call, and a late cancel of
// a name stopped whatever later call shared it.
TEST_F(DelayedCallTest, FinishedCallsLeaveTheList)
{
    for (int32_t i = 0; i < 10000; ++i)
        Schedule("sound", 0.0f, 0.0f);
    RunFrames(2);
    EXPECT_EQ(m_Runner->calls->Count(), 0);
    EXPECT_EQ(FramesOf("sound").size(), 10000u);
    Schedule("sound", 1.0f, 0.0f, "later");
    m_Runner->Cancel(KestromStringFromUTF8("sound"), false);
    EXPECT_EQ(m_Action->stops, 1);
}
} // namespace
