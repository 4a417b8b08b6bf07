// The array delegate's forwarding and the lifecycle registration of render delegates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Orvix/RenderPluginDelegate.h"

namespace
{
// One log is shared by all recorders, so a test can check the order of calls across several
// delegates as well as within one. SetUp empties it before each test.
std::vector<std::string> s_Calls;

// Answers exactly the methods in its mask and records each call with its name.
class RecordingPluginDelegate : public RenderPluginDelegate
{
public:
    // The mask is only reported through RespondsTo(). Nothing in this class filters by it, so a
    // method called directly on a recorder is logged whatever the mask says; leaving out
    // unanswered methods is up to the caller.
    RecordingPluginDelegate(const char* name, uint32_t mask) : m_Name(name), m_Mask(mask) {}
    uint32_t RespondsTo() const override { return m_Mask; }
    void MainDisplayInited(OrvixDisplaySurfaceBase* surface) override
    {
        // The base version makes the lifecycle registration, since nothing in this override does
        // so itself. Without this call "d active" would be missing from the last test.
        RenderPluginDelegate::MainDisplayInited(surface);
        Call("inited");
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        // The width 640 set in CallEverything shows that the same parameters arrived through the
        // forwarding. A null or different record is logged as plain "before" and fails the
        // comparison.
        Call(params != nullptr && params->renderW == 640 ? "before 640" : "before");
    }
    void OnAfterMainDisplaySurfaceRecreate() override { Call("after"); }
    void OnFrameResolved() override { Call("resolved"); }
    void DidFinishLaunching() override { Call("launched"); }
    void DidBecomeActive() override { Call("active"); }
    void WillResignActive() override { Call("resign"); }
    void DidEnterBackground() override { Call("background"); }
    void WillEnterForeground() override { Call("foreground"); }
    void WillTerminate() override { Call("terminate"); }

private:
    void Call(const char* what) { s_Calls.push_back(m_Name + " " + what); }
    std::string m_Name;
    uint32_t m_Mask;
};

class RenderPluginDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        // Registrations are shared by the whole process, so they are dropped on both sides of a
        // test. A delegate left over from another test would add entries to s_Calls.
        ResetLifeCycleListeners();
    }
    void TearDown() override { ResetLifeCycleListeners(); }

    // Every surface call and every lifecycle event once.
    void CallEverything(RenderPluginDelegate& delegate)
    {
        OrvixDisplaySurfaceBase surface = {};
        RenderingSurfaceParams params = {};
        params.renderW = 640;
        // This call has to come first: delegates register for the lifecycle in it, and the events
        // posted below would otherwise find no listener.
        delegate.MainDisplayInited(&surface);
        delegate.OnBeforeMainDisplaySurfaceRecreate(&params);
        delegate.OnAfterMainDisplaySurfaceRecreate();
        delegate.OnFrameResolved();
        for (uint32_t event : {kDidFinishLaunching, kDidBecomeActive, kWillResignActive, kDidEnterBackground,
                               kWillEnterForeground, kWillTerminate})
            PostApplicationLifeCycleEvent(event);
    }
};

TEST_F(RenderPluginDelegateTest, TheArrayForwardsInOrderToWhatEachElementAnswers)
{
    // The mask covers all ten calls made by CallEverything: four surface calls and six lifecycle
    // events.
    RecordingPluginDelegate all("all", kLifeCycleMethods | kMainDisplayInited | kOnBeforeMainDisplaySurfaceRecreate |
                                           kOnAfterMainDisplaySurfaceRecreate | kOnFrameResolved);
    RecordingPluginDelegate resolvedOnly("resolved-only", kOnFrameResolved);
    RenderPluginArrayDelegate array;
    // The array holds plain pointers to these locals, and their order here is the forwarding
    // order: "all resolved" comes before "resolved-only resolved".
    array.delegateArray = {&all, &resolvedOnly};
    // The array registers itself as well as "all", so five of the six events reach "all" twice,
    // once directly and once forwarded. With four surface calls, the second recorder's one call
    // and the single launch, that makes 4 + 1 + 1 + 10 = 16 entries.
    CallEverything(array);
    // The launch event reaches "all" only through its own registration (made when the array
    // forwarded MainDisplayInited), never through the array.
    const std::vector<std::string> expected = {
        "all inited",      "all before 640",   "all after",     "all resolved", "resolved-only resolved",
        "all launched",    "all active",       "all active",    "all resign",   "all resign",
        "all background",  "all background",   "all foreground", "all foreground", "all terminate",
        "all terminate",
    };
    EXPECT_EQ(s_Calls, expected);
}

TEST_F(RenderPluginDelegateTest, AnElementAnsweringOnlyTheResolvedFrameGetsNothingElse)
{
    RecordingPluginDelegate resolvedOnly("r", kOnFrameResolved);
    RenderPluginArrayDelegate array;
    array.delegateArray = {&resolvedOnly};
    // The element does not answer MainDisplayInited, so it is never registered itself, and the
    // array passes on just one of the ten calls.
    CallEverything(array);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"r resolved"}));
}

TEST_F(RenderPluginDelegateTest, AnEmptyArrayForwardsNothingAndKeepsTheSurface)
{
    RenderPluginArrayDelegate array;
    CallEverything(array);
    EXPECT_TRUE(s_Calls.empty());
    // The surface inside CallEverything is gone by now, so a live one is handed over before the
    // stored pointer is compared.
    OrvixDisplaySurfaceBase surface = {};
    array.MainDisplayInited(&surface);
    EXPECT_EQ(array.MainDisplaySurface(), &surface);
}

TEST_F(RenderPluginDelegateTest, ADelegateHearsTheLifecycleOnlyAfterTheSurfaceIsReady)
{
    RecordingPluginDelegate delegate("d", kMainDisplayInited | kDidBecomeActive);
    PostApplicationLifeCycleEvent(kDidBecomeActive);
    EXPECT_TRUE(s_Calls.empty());
    OrvixDisplaySurfaceBase surface = {};
    delegate.MainDisplayInited(&surface);
    PostApplicationLifeCycleEvent(kDidBecomeActive);
    // The delegate is registered by now, but its mask lacks kWillTerminate, so the event leaves no
    // entry.
    PostApplicationLifeCycleEvent(kWillTerminate);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"d inited", "d active"}));
}
} // namespace
