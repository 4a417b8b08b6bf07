// Playables: port counts and weights, connections and their errors, pooled port records, the time
// advance in each wrap mode, the preparation traversal and destruction.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "Modules/Animation/Director/PlayableConnections.h"
#include "Modules/Animation/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

// Fake stacks would hide the managed exceptions' roots from the collector.
extern "C" const char* __asan_default_options()
{
    // AddressSanitizer finds this function by its name, which is why it has C linkage. With the
    // option on, locals may live outside the real stack, where a collector that scans the stack
    // does not look.
    return "detect_stack_use_after_return=0";
}

namespace
{
// Gives each test an empty graph without outputs, for tests that call playables directly. Tests
// that need passes over a tree make their own graph with NewGraphWithRoot.
class PlayableTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        // Comes after the base's set-up, since Manager() dereferences the graph manager.
        m_Graph = Manager().CreateGraph();
    }
    // The graph owns the playable, so tests keep the plain pointer and never delete it.
    TestPlayable* New(const char* name) { return m_Graph->CreatePlayable<TestPlayable>(name); }
    PlayableGraph* m_Graph = nullptr;
};

// Counts that come from scripts are refused with an ArgumentException before any port is touched.
// 65536 is the largest count allowed, and a negative count has its own message.
TEST_F(PlayableTest, PortCountsFromScriptsAreChecked)
{
    TestPlayable* playable = New("p");
    struct Case
    {
        int32_t count;
        const char* inputMessage;
        const char* outputMessage;
    };
    // The accepted cases come last: the playable first grows to 65536 ports and then shrinks to 3,
    // the count that is checked after the loop.
    const Case cases[] = {
        {-1, "Playable Input Count cannot be a negative number.", "Playable Output Count cannot be a negative number."},
        {65537, "Playable Input Count is too large.", "Playable Output Count is too large."},
        {INT32_MAX, "Playable Input Count is too large.", "Playable Output Count is too large."},
        {65536, "not raised", "not raised"},
        {3, "not raised", "not raised"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // CatchRaised gives the message "not raised" when the call returns normally, so one
        // comparison covers both outcomes.
        const RaisedException input = CatchRaised([&] { playable->SetInputCount(c.count); });
        EXPECT_EQ(c.inputMessage, input.message);
        if (input.message != "not raised")
        {
            EXPECT_EQ("ArgumentException", input.className);
        }
        EXPECT_EQ(c.outputMessage, CatchRaised([&] { playable->SetOutputCount(c.count); }).message);
    }
    // 3 comes from the last case. None of the refused counts has left a trace.
    EXPECT_EQ(3, playable->GetInputCount());
    EXPECT_EQ(3, playable->GetOutputCount());
    // New ports are empty with weight 0.
    EXPECT_EQ(0.0f, playable->GetInputWeight(2));
    EXPECT_EQ(nullptr, playable->GetInput(2));
}

TEST_F(PlayableTest, WeightsOutsideTheRangeOrBelowZeroAreIgnored)
{
    TestPlayable* playable = New("p");
    playable->SetInputCount(2);
    playable->SetInputWeight(1, 0.5f);
    // A negative weight is dropped, not clamped to 0: the 0.5 set before stays.
    playable->SetInputWeight(1, -0.25f);
    // With two inputs the valid ports are 0 and 1. Writing to port 2 does not add a port.
    playable->SetInputWeight(2, 0.75f);
    playable->SetInputWeight(-1, 0.75f);
    EXPECT_EQ(0.5f, playable->GetInputWeight(1));
    // Reading outside the range gives -1, which can't be mistaken for a stored weight because
    // negative ones are never stored.
    EXPECT_EQ(-1.0f, playable->GetInputWeight(-1));
    EXPECT_EQ(-1.0f, playable->GetInputWeight(2));
}

// Connect takes the source, the target, the source's output port and the target's input port. The
// cases run in order on the same three playables, so each refused call must leave the tree as it
// was for the next one.
TEST_F(PlayableTest, ConnectionsAndTheirErrors)
{
    TestPlayable* parent = New("parent");
    TestPlayable* child = New("child");
    TestPlayable* other = New("other");
    // With -1 the target gets a new input port, which starts with weight 1. The source uses output
    // port 0, which a new playable already has.
    ASSERT_TRUE(Playable::Connect(child, parent, 0, -1));
    EXPECT_EQ(child, parent->GetInput(0));
    EXPECT_EQ(1.0f, parent->GetInputWeight(0));
    EXPECT_EQ(parent, child->GetOutput(0));

    struct Case
    {
        const char* name;
        // What the call returns. The two disconnecting cases return true by themselves, as there
        // the log line is what counts.
        bool expected;
        // The one message expected in the log; empty means that nothing may be logged.
        std::string error;
    };
    std::vector<std::pair<Case, std::function<bool()>>> cases = {
        {{"output port taken", false,
          "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first"},
         [&] { return Playable::Connect(child, other, 0, -1); }},
        {{"output port missing", false, "attempting to explicitely set an output connection to a non-existing port"},
         [&] { return Playable::Connect(other, parent, 3, -1); }},
        // The target refuses the port: the source's port is given back without a report.
        {{"input port missing", false, ""}, [&] { return Playable::Connect(other, parent, 0, 7); }},
        {{"input slot invalid", true, "Attempt to disconnect invalid input (4)"},
         [&]
         {
             parent->DisconnectInput(4);
             return true;
         }},
        {{"output slot invalid", true, "Attempt to disconnect invalid output (2)"},
         [&]
         {
             child->DisconnectOutputSlot(2);
             return true;
         }},
    };
    for (auto& [c, call] : cases)
    {
        SCOPED_TRACE(c.name);
        // The count before the call lets the check demand exactly one new message, so a second
        // report would fail too.
        const size_t before = m_Log.Messages().size();
        EXPECT_EQ(c.expected, call());
        if (c.error.empty())
            EXPECT_EQ(before, m_Log.Messages().size());
        else
        {
            ASSERT_EQ(before + 1, m_Log.Messages().size());
            EXPECT_EQ(c.error, m_Log.Messages().back());
        }
    }
    // The attempt with the missing input port had already taken this output when the target
    // refused, so it must be free again.
    EXPECT_EQ(nullptr, other->GetOutput(0));
    // The refused connections have not appended inputs to the parent.
    EXPECT_EQ(1, parent->GetInputCount());

    // A port taken by something that is not a playable counts as free on the output side and
    // cannot be connected on the input side.
    TestPlayable* host = New("host");
    // Marks output 0 as taken by something that is not a playable, as when an output uses it as
    // its source.
    ASSERT_TRUE(Playable::Connect(other, kPortTakenByNonPlayable, 0, 0));
    // The mark does not block the port, so a connection to a real playable still succeeds.
    EXPECT_TRUE(Playable::Connect(other, host, 0, -1));

    // Disconnecting empties both ends, but the parent keeps the port and its weight of 1, so the
    // other ports would keep their numbers.
    parent->DisconnectInput(0);
    EXPECT_EQ(nullptr, parent->GetInput(0));
    EXPECT_EQ(1.0f, parent->GetInputWeight(0));
    EXPECT_EQ(nullptr, child->GetOutput(0));
}

// Port records come from a pool with levels by size. A playable that outgrows its record moves to
// a higher level and gives the old one back; the test follows these counts.
TEST_F(PlayableTest, PortsBeyondSixtyFourKeepWorking)
{
    TestPlayable* mixer = New("mixer");
    std::vector<TestPlayable*> inputs;
    for (int32_t i = 0; i < 100; ++i)
    {
        inputs.push_back(New("input"));
        // Each input is appended one at a time, so the mixer has to move up step by step and not
        // straight to its final size.
        ASSERT_TRUE(Playable::Connect(inputs.back(), mixer, 0, -1)) << i;
    }
    EXPECT_EQ(4, mixer->GetConnectionsLevel());
    ASSERT_EQ(100, mixer->GetInputCount());
    // The connections must survive each move to a larger record, in the same order.
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(inputs[i], mixer->GetInput(i));
    PlayableConnectionsPool& pool = Manager().GetConnectionsPool();
    // Every playable holds one record; the mixer moved up through the levels.
    EXPECT_EQ(100, pool.InUseCount(0));
    EXPECT_EQ(1, pool.InUseCount(4));
    EXPECT_EQ(0, pool.InUseCount(1));

    // 101 playables, less the small record the mixer gave back when it grew (taken again by a
    // later input).
    EXPECT_EQ(100, pool.CreatedCount(0));
    // Levels that ran dry get as many records again; a level still holding a record the mixer gave
    // back does not.
    Manager().UpdateFrameTimes(1.0f, 0.0f, 0.0f);
    // Level 0 had no free record left, so its 100 become 200; level 4 goes from 1 to 2 for the
    // same reason. Level 1 has its one record free and stays at 1.
    EXPECT_EQ(200, pool.CreatedCount(0));
    EXPECT_EQ(2, pool.CreatedCount(4));
    EXPECT_EQ(1, pool.CreatedCount(1));
    New("a");
    New("b");
    Manager().UpdateFrameTimes(1.0f, 0.0f, 0.0f);
    // Two more playables bring the use to 102 of 200, so there are free records and the next frame
    // adds none.
    EXPECT_EQ(200, pool.CreatedCount(0));
    EXPECT_EQ(102, pool.InUseCount(0));
}

// Each case sets a start time, advances once by the delta and compares the time, the previous time
// and the flag that tells how the end was met.
TEST_F(PlayableTest, TimeAdvancesByWrapMode)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        double duration;
        double start;
        double delta;
        double time;
        uint32_t flags;
    };
    // Most cases start at 0.5 and add 0.75, which gives 1.25 against a duration of 1. Clamp and
    // hold stop at 1.0 with different flags, loop wraps to 0.25, and none keeps 1.25. A loop of
    // duration 0 stays at 0.
    const Case cases[] = {
        {"clamp", kPlayableWrapClamp, 1.0, 0.5, 0.25, 0.75, 0},
        {"clamp at the end", kPlayableWrapClamp, 1.0, 0.5, 0.75, 1.0, Playable::kFlagDone},
        {"hold", kPlayableWrapHold, 1.0, 0.5, 0.75, 1.0, Playable::kFlagHeld},
        {"loop", kPlayableWrapLoop, 1.0, 0.5, 0.75, 0.25, Playable::kFlagLooped},
        {"loop inside", kPlayableWrapLoop, 1.0, 0.25, 0.5, 0.75, 0},
        {"loop of duration 0", kPlayableWrapLoop, 0.0, 0.0, 0.5, 0.0, Playable::kFlagLooped},
        {"none", kPlayableWrapNone, 1.0, 0.5, 0.75, 1.25, 0},
        {"backwards", kPlayableWrapClamp, 1.0, 0.5, -0.25, 0.25, 0},
    };
    // Other flags are masked out, since a normal advance also sets kFlagAdvancedWithoutSeek.
    const uint32_t watched = Playable::kFlagDone | Playable::kFlagHeld | Playable::kFlagLooped;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestPlayable* playable = New("p");
        playable->SetWrapMode(c.mode);
        playable->SetDuration(c.duration);
        playable->SetTime(c.start);
        // SetTime counts as a seek, and the first advance after it keeps the time that was set.
        // This call uses that up, so the next one really adds the delta.
        playable->AdvanceTime(0.0);
        playable->AdvanceTime(c.delta);
        EXPECT_DOUBLE_EQ(c.time, playable->GetTime());
        EXPECT_DOUBLE_EQ(c.start, playable->GetPreviousTime());
        EXPECT_EQ(c.flags, playable->GetFlags() & watched);
        EXPECT_TRUE(playable->HasFlag(Playable::kFlagAdvancedWithoutSeek));
    }
}

// A time set by hand must be seen as it is for one frame. If the frame's delta were added at once,
// the playable would never be evaluated at the time asked for.
TEST_F(PlayableTest, TimeSetInTheFrameIsKeptAndReportedAsASeek)
{
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    graph->Play();
    Frame(0.1f);
    EXPECT_FLOAT_EQ(0.1f, float(root->GetTime()));
    EXPECT_EQ(0, root->MakeScriptFrameData(root->m_LastFrame).flags & ScriptFrameData::kSeekOccurred);

    root->SetTime(2.0);
    // The delta of 0.1 is left out in this frame: the time stays 2.0 and the frame data carries
    // the seek flag.
    Frame(0.1f);
    EXPECT_DOUBLE_EQ(2.0, root->GetTime());
    EXPECT_DOUBLE_EQ(2.0, root->m_LastFrame.rootTime);
    EXPECT_EQ(ScriptFrameData::kSeekOccurred, root->MakeScriptFrameData(root->m_LastFrame).flags);
    // The seek lasts for one frame. Now the delta counts again, 2.0 + 0.1, and the flag is gone.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(2.1f, float(root->GetTime()));
    EXPECT_EQ(0, root->MakeScriptFrameData(root->m_LastFrame).flags);
}

// The tree is root, then mixer, then left and right, with one playable below both. Weights and
// speeds multiply on the way down, and a playable reached twice is handled once per pass.
TEST_F(PlayableTest, TraversalCarriesWeightsSpeedsAndPlayStatesDownTheTree)
{
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    TestPlayable* mixer = graph->CreatePlayable<TestPlayable>("mixer");
    TestPlayable* left = graph->CreatePlayable<TestPlayable>("left");
    TestPlayable* right = graph->CreatePlayable<TestPlayable>("right");
    TestPlayable* shared = graph->CreatePlayable<TestPlayable>("shared");
    ASSERT_TRUE(Playable::Connect(mixer, root, 0, -1));
    ASSERT_TRUE(Playable::Connect(left, mixer, 0, -1));
    ASSERT_TRUE(Playable::Connect(right, mixer, 0, -1));
    // The shared playable hangs under both sides.
    left->SetOutputCount(1);
    right->SetOutputCount(1);
    // Each connection needs an output port of its own, so the shared playable gets two: port 0
    // goes to the left and port 1 to the right.
    shared->SetOutputCount(2);
    ASSERT_TRUE(Playable::Connect(shared, left, 0, -1));
    ASSERT_TRUE(Playable::Connect(shared, right, 1, -1));
    // Different weights and speeds on the levels make each product tell which path it came from.
    root->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(0, 0.25f);
    mixer->SetInputWeight(1, 0.75f);
    root->SetSpeed(2.0);
    mixer->SetSpeed(0.5);
    right->SetSpeed(3.0);
    graph->Play();
    // Starts the graph ahead of the frame, so that the state events can be cleared and the list
    // below holds just preparations.
    Manager().ProcessCommands();
    DirectorEvents().clear();
    Frame(0.1f);

    EXPECT_FLOAT_EQ(0.5f * 0.25f, left->m_LastFrame.effectiveWeight);
    // The edge weight is that of the last connection alone; the effective weight is the product of
    // the whole path, here 0.125.
    EXPECT_FLOAT_EQ(0.25f, left->m_LastFrame.edgeWeight);
    EXPECT_FLOAT_EQ(0.5f * 0.75f, right->m_LastFrame.effectiveWeight);
    // Speeds multiply to 2 for the root, 2 * 0.5 = 1 for the mixer and 1 * 3 = 3 for the right
    // side. With a delta of 0.1 that gives the times 0.2, 0.1 and 0.3 below.
    EXPECT_FLOAT_EQ(2.0f * 0.5f * 3.0f, right->m_LastFrame.effectiveSpeed);
    EXPECT_FLOAT_EQ(0.2f, float(root->GetTime()));
    EXPECT_FLOAT_EQ(0.1f, float(mixer->GetTime()));
    EXPECT_FLOAT_EQ(0.3f, float(right->GetTime()));
    // Prepared once, with the values of the first path (through the left side).
    EXPECT_EQ(1, shared->m_PrepareCount);
    // The left path has speed 1 and gives 0.1. Taking the right path would give 0.3, and advancing
    // on both 0.4.
    EXPECT_FLOAT_EQ(0.1f, float(shared->GetTime()));
    EXPECT_FLOAT_EQ(0.5f * 0.25f, shared->m_LastFrame.effectiveWeight);
    // The order is depth first and by input port, each playable before its inputs, with the
    // processor after the whole tree.
    EXPECT_EQ(std::vector<std::string>(
                  {"root prepare", "mixer prepare", "left prepare", "shared prepare", "right prepare", "process 3 1"}),
              DirectorEvents());

    // A paused root does not advance, and its inputs get state 0.
    root->SetPlayState(kPlayableStatePaused);
    DirectorEvents().clear();
    Frame(0.1f);
    EXPECT_FLOAT_EQ(0.2f, float(root->GetTime()));
    EXPECT_FLOAT_EQ(0.1f, float(mixer->GetTime()));
    // Nothing is prepared below a paused root and no time moves, yet the output's processor still
    // runs. The shared playable hears of the pause once.
    EXPECT_EQ(std::vector<std::string>(
                  {"root state 0", "mixer state 0", "left state 0", "shared state 0", "right state 0", "process 3 1"}),
              DirectorEvents());
    EXPECT_EQ(std::vector<int32_t>({1, 0}), mixer->m_States);
}

// Destroying marks and disconnects at once, while the memory is freed at the end of the frame.
// Until then the pointers can be used; afterwards only the handles can be asked.
TEST_F(PlayableTest, DestructionDisconnectsAndFreesAtTheEndOfTheFrame)
{
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    TestPlayable* mixer = graph->CreatePlayable<TestPlayable>("mixer");
    TestPlayable* leaf = graph->CreatePlayable<TestPlayable>("leaf");
    TestPlayable* kept = graph->CreatePlayable<TestPlayable>("kept");
    ASSERT_TRUE(Playable::Connect(mixer, root, 0, -1));
    ASSERT_TRUE(Playable::Connect(leaf, mixer, 0, -1));
    // The root now has the mixer on input 0 and this playable on input 1.
    ASSERT_TRUE(Playable::Connect(kept, root, 0, -1));
    graph->Play();
    Frame(0.1f);
    EXPECT_EQ(4, graph->GetPlayableCount());

    const PlayableHandle mixerHandle = mixer->GetHandle();
    const PlayableHandle leafHandle = leaf->GetHandle();
    // Takes the mixer and what hangs below it, so two playables are pending. Input 0 of the root
    // becomes empty and input 1 does not move up.
    graph->DestroySubtree(mixerHandle);
    EXPECT_TRUE(mixer->IsMarkedForDestruction());
    EXPECT_TRUE(leaf->IsMarkedForDestruction());
    EXPECT_EQ(nullptr, root->GetInput(0));
    EXPECT_EQ(kept, root->GetInput(1));
    EXPECT_EQ(2u, graph->GetPendingDestructionCount());
    Frame(0.1f);
    // After the frame, mixer and leaf point to freed memory, so the check goes through the handles
    // copied before.
    EXPECT_FALSE(mixerHandle.IsValid());
    EXPECT_FALSE(leafHandle.IsValid());
    EXPECT_EQ(2, graph->GetPlayableCount());

    // An output whose source was destroyed reports none, and then holds none.
    TestOutput& output = static_cast<TestOutput&>(graph->GetOutputs().front());
    // Unlike DestroySubtree, this takes just the root. Its input "kept" stays in the graph and is
    // the one playable counted at the end.
    graph->DestroyPlayable(root->GetHandle());
    // The output must stop reporting the source while it is merely marked, before the memory goes.
    EXPECT_EQ(nullptr, output.GetSourcePlayable());
    Frame(0.1f);
    EXPECT_EQ(nullptr, output.GetSourcePlayable());
    EXPECT_EQ(1, graph->GetPlayableCount());
}
} // namespace
