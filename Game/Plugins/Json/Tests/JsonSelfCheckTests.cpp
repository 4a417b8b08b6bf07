// The self-check display: each check's outcome on what came back, what it logs, what the text mesh
// shows, and the runner's steps on the real-time clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Plugins/Json/JsonSelfCheck.h"
#include "Game/Plugins/Json/JsonSelfCheckRunner.h"
#include "Game/Plugins/Json/SampleClassLibrary/SampleRecord.h"
#include "Game/Plugins/Json/SampleRecords.h"
#include "Game/Plugins/Json/Tests/JsonCheckWorld.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonException.h"
#include "StandIns/ManagedJson/JsonText.h"

namespace
{
using JsonSelfChecks = JsonCheckWorld;

// Looks for a whole line that is equal, not for a part of one.
bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
} // namespace

// One text mesh serves all five checks, so the recorded texts also prove the order they ran in. A
// passing check shows exactly one text.
TEST_F(JsonSelfChecks, EachRunCheckPassesAndShowsItsName)
{
    JsonSelfCheck* checks = JsonSelfCheck::New(RecordingTextMesh());
    checks->CheckVector();
    checks->CheckList();
    checks->CheckTypedList();
    checks->CheckSampleRecord();
    checks->CheckIntKeyDictionary();
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"Vector check: passed", "List check: passed", "Typed list check: passed",
                                        "Sample record check: passed", "Int key check: passed"}));
}

TEST_F(JsonSelfChecks, VectorCheckLogsItsLabelAndTheYReadBack)
{
    // The log may already hold lines from the set-up, so only those added after this mark are
    // compared.
    const size_t mark = Logged().size();
    JsonSelfCheck::New(RecordingTextMesh())->CheckVector();
    // The vector written is (2, 4, 6), and the compared value is its y, which is why both lines
    // say 4. The list is exact, so an added or dropped log line fails the test.
    EXPECT_EQ(LoggedSince(mark),
              (std::vector<std::string>{"", "=== Vector check ===", "JSON: {\"x\":2.0,\"y\":4.0,\"z\":6.0}",
                                        "----------------", "expected: 4", "actual: 4", "----------------"}));
}

// The check joins what came back into one text each for the keys and the entries: the keys 1 to 4
// give "1234". A lost or reordered entry would change these lines.
TEST_F(JsonSelfChecks, SampleRecordCheckGathersTheKeysAndTextsThatCameBack)
{
    const size_t mark = Logged().size();
    JsonSelfCheck::New(RecordingTextMesh())->CheckSampleRecord();
    const std::vector<std::string> lines = LoggedSince(mark);
    EXPECT_TRUE(Contains(lines, "actual: 1234"));
    EXPECT_TRUE(Contains(lines, "actual: onetwothreefour"));
    EXPECT_EQ(Shown().back(), "Sample record check: passed");
}

// This is the check the runner doesn't call. Its exception reaches the caller, so the display has
// to be updated before the throw.
TEST_F(JsonSelfChecks, RecordKeysDoNotComeBackAndTheFailureIsShownBeforeItTravelsOn)
{
    JsonSelfCheck* checks = JsonSelfCheck::New(RecordingTextMesh());
    EXPECT_THROW(checks->CheckRecordKeyDictionary(), KestromException);
    // Stops the test if the count is wrong, since the next lines index both texts.
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[0].front(), '{') << "the text is shown first";
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the reason open.
    EXPECT_EQ(Shown()[1].rfind("Record key check: failed, ", 0), 0u) << Shown()[1];
}

// With no mesh, even a good result can't be shown. CheckVector logs that and returns, whereas
// CheckList lets the exception out.
TEST_F(JsonSelfChecks, AFailureWithoutATextMeshIsLoggedInstead)
{
    const size_t mark = Logged().size();
    JsonSelfCheck* checks = JsonSelfCheck::New(nullptr);
    checks->CheckVector();
    const std::vector<std::string> lines = LoggedSince(mark);
    EXPECT_EQ(lines.back(), "Could not show the failure of Vector check");
    EXPECT_THROW(checks->CheckList(), KestromException) << "checks 2 to 6 raise again";
}

// The first text names an allowed class that isn't a SampleDataRecord, so being allowed isn't
// enough: the class must also fit the list's element type. The runner in the second text is
// defined without being allowed.
TEST_F(JsonSelfChecks, TypeNamesBuildOnlySampleRecordsOfTheDeclaredKind)
{
    JsonSerializerSettings* settings = JsonSerializerSettings::New();
    settings->set_TypeNameHandling(kJsonTypeNamesAll);
    const char* texts[] = {
        "[{\"$type\":\"SampleClassLibrary.SampleRecord, SampleClassLibrary\",\"Text\":\"x\"}]",
        "[{\"$type\":\"JsonSelfCheckRunner, GamePlugins\"}]",
        "[{\"$type\":\"OrvixEngine.GameObject, OrvixEngine.CoreModule\"}]",
    };
    for (const char* text : texts)
    {
        bool refused = false;
        try
        {
            JsonText::Deserialize<ManagedList<SampleDataRecord>>(KestromStringFromUTF8(text), settings);
        }
        catch (const KestromException& failure)
        {
            // Only this exact exception class counts as a refusal; another managed exception
            // leaves the flag false and fails the expectation.
            refused = failure.GetObject()->klass == JsonSerializationException::ManagedClass();
        }
        EXPECT_TRUE(refused) << text;
    }
    // SampleContainerRecord is allowed and derives from the element type, so it is accepted, and
    // the object has the named class rather than the declared one.
    auto* back = JsonText::Deserialize<ManagedList<SampleDataRecord>>(
        KestromStringFromUTF8("[{\"$type\":\"SampleContainerRecord, GamePlugins\",\"Id\":\"c\"}]"), settings);
    EXPECT_EQ((*back)[0]->klass, SampleContainerRecord::ManagedClass());
}

TEST_F(JsonSelfChecks, RunnerStepsFollowTheRealTimeClock)
{
    OrvixEngine::GameObject* holder = NewObject("runner");
    auto* runner = static_cast<JsonSelfCheckRunner*>(GetOrCreateScriptingWrapper(
        AddScript(*static_cast<::GameObject*>(holder->GetNativePointer()), JsonSelfCheckRunner::ManagedClass())));
    EXPECT_EQ(runner->step, 5) << "until it starts";
    // No display: the start fails before the checks and the reference time are set.
    EXPECT_THROW(runner->BeginChecks(), KestromException);
    EXPECT_EQ(runner->checks, nullptr);

    // Sets by hand what BeginChecks would have set, with the same seven-second delay. The start
    // text is left out, so it doesn't appear among the shown texts.
    runner->textMesh = RecordingTextMesh();
    runner->checks = JsonSelfCheck::New(runner->textMesh);
    runner->step = 0;
    runner->referenceTime = OrvixEngine::Time::get_realtimeSinceStartup() + 7.0f;
    std::vector<int32_t> stepFrames;
    // The last step is due near frame 300 + 5 * 90 = 750, so 800 leaves some room and still ends
    // the loop if the runner never finishes.
    for (int32_t frame = 1; frame <= 800 && !runner->finished; ++frame)
    {
        // The behaviour's per-frame message runs the tick.
        const int32_t before = runner->step;
        RunFrame();
        if (runner->step != before)
            stepFrames.push_back(frame);
    }
    // 10 s, then every 3 s, at 30 frames a second (a frame's rounding either way).
    ASSERT_EQ(stepFrames.size(), 6u);
    // The reference time lies 7 s ahead and a step needs 3 s beyond it: 10 s at 30 frames a second
    // is frame 300.
    EXPECT_NEAR(stepFrames[0], 300, 1);
    for (size_t i = 1; i < stepFrames.size(); ++i)
        EXPECT_NEAR(stepFrames[i] - stepFrames[i - 1], 90, 1);
    EXPECT_TRUE(runner->finished);
    EXPECT_EQ(Shown().back(), "JSON self-check: done");
    EXPECT_EQ(Shown().size(), 6u) << "five results, then the finish";
}
