// The Game Center bridge without GameKit: which managed callbacks run at once, which wait for the
// Game Center step (one a frame, in order), the registered internal calls, and the leaderboard
// record that a new score load replaces.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "Platforms/iPhone/GameCenter/GameCenterBridge.h"
#include "Platforms/iPhone/GameCenter/GameCenterCallbackQueue.h"
#include "Platforms/iPhone/GameCenter/GameCenterInternalCalls.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Player/Modules/ModuleCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// One managed call as "Method(arg, arg)": ints as numbers, strings quoted, null as null, objects as
// "object".
std::vector<std::string> s_GameCenterCalls;

// Stands in for the managed runtime: instead of calling a method it writes the call down as text,
// so a test can compare names, argument order and values in one string. An int and a null text,
// for example, become "Method(0, null)".
void RecordGameCenterCall(const char* methodName, ScriptingArguments& arguments)
{
    std::string call = std::string(methodName) + "(";
    for (int32_t i = 0; i < arguments.GetCount(); ++i)
    {
        if (i > 0)
            call += ", ";
        switch (arguments.types[i])
        {
        case kScriptingArgumentInt:
            call += std::to_string(arguments.values[i].int32);
            break;
        case kScriptingArgumentString:
            // A null string is written without quotes and an empty one as a pair of quotes, so the
            // tests can tell them apart.
            if (arguments.arguments[i] == nullptr)
                call += "null";
            else
                call += "\"" +
                        std::string(
                            ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(arguments.arguments[i])).c_str()) +
                        "\"";
            break;
        default:
            // Object arguments carry no printable value; what matters is whether one was passed
            // and in which place.
            call += arguments.arguments[i] == nullptr ? "null" : "object";
        }
    }
    s_GameCenterCalls.push_back(call + ")");
}

// Sends each managed call to the recorder for the length of one test. The recorder, the queue and
// the bridge state are shared by the whole process, so they are put back afterwards.
class GameCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_GameCenterCalls.clear();
        SetGameCenterMethodInvoker(&RecordGameCenterCall);
    }
    void TearDown() override
    {
        // Drops entries a test left undelivered, which would otherwise be the first ones the next
        // test dispatches.
        ClearGameCenterCallbackQueue();
        SetGameCenterMethodInvoker(nullptr);
        ResetGameCenterBridge();
    }
};

TEST_F(GameCenterTest, AuthenticationAnswersUnsupportedAtOnceEveryTime)
{
    GameCenterState& state = GetGameCenterState();
    EXPECT_FALSE(state.IsSupported());
    state.Authenticate();
    // The second call shows that a failed attempt is not remembered: it is answered again, with
    // the same code and text.
    state.Authenticate();
    EXPECT_EQ(s_GameCenterCalls,
              (std::vector<std::string>{"AuthenticateCallbackWrapper(0, \"GameCenter is not supported\")",
                                        "AuthenticateCallbackWrapper(0, \"GameCenter is not supported\")"}));
    // Nothing waits in the queue, so both answers above were direct calls and not deliveries.
    EXPECT_EQ(GetPendingGameCenterCallbackCount(), 0u);
    EXPECT_FALSE(state.IsAuthenticated());
    EXPECT_FALSE(state.IsUnderage());
    EXPECT_TRUE(state.GetUserName().empty());
    EXPECT_TRUE(state.GetUserID().empty());
    EXPECT_EQ(state.GetUserImage(), nullptr) << "no graphics layer installed an image factory";
}

TEST_F(GameCenterTest, QueuedCallbacksArriveOneAFrameInOrder)
{
    // The four requests between them give each shape of entry without text: a value alone, a
    // callback with a value, and a callback alone.
    GameCenterResetAllAchievements();
    GameCenterReportScore(5, core::string("board"), nullptr);
    GameCenterLoadUsers(nullptr, nullptr);
    GameCenterLoadFriends(nullptr);
    // Clearing the friend list happens at once; only the completion waits.
    EXPECT_EQ(s_GameCenterCalls, std::vector<std::string>{"ClearFriends(0)"});
    // Emptied so that the sizes checked below count deliveries only: one after frame 0, four after
    // frame 3.
    s_GameCenterCalls.clear();

    // The order is that of the requests above. A null callback still takes its place in front of
    // the value, so the score report reads (null, 0).
    const std::vector<std::string> expected = {"TriggerResetAchievementCallback(0)", "ScoreCallbackWrapper(null, 0)",
                                               "TriggerUsersCallbackWrapper(null)",
                                               "TriggerFriendsCallbackWrapper(null, 1)"};
    for (size_t frame = 0; frame < expected.size(); ++frame)
    {
        DispatchPendingGameCenterCallback();
        // Stops the test on a mismatch, because reading the last element of an empty list below
        // would be undefined.
        ASSERT_EQ(s_GameCenterCalls.size(), frame + 1) << "one callback per frame";
        EXPECT_EQ(s_GameCenterCalls.back(), expected[frame]);
    }
    // A fifth dispatch with four entries queued must return without a call.
    DispatchPendingGameCenterCallback();
    EXPECT_EQ(s_GameCenterCalls.size(), expected.size()) << "an empty queue delivers nothing";
}

TEST_F(GameCenterTest, LoadsComeBackEmptyAndReportsFail)
{
    // Without the module's managed record classes there is no array to fill: null, in its place.
    GameCenterLoadAchievements(nullptr);
    GameCenterLoadScores(core::string("board"), nullptr);
    GameCenterLoadAchievementDescriptions(nullptr);
    // Achievements and scores are answered directly. The descriptions request does two things: the
    // clear is recorded here, while its completion appears only after the dispatch below.
    EXPECT_EQ(s_GameCenterCalls,
              (std::vector<std::string>{"AchievementCallbackWrapper(null, null)",
                                        "ScoreLoaderCallbackWrapper(null, null)", "ClearAchievementDescriptions(0)"}));
    s_GameCenterCalls.clear();
    DispatchPendingGameCenterCallback();
    EXPECT_EQ(s_GameCenterCalls, std::vector<std::string>{"TriggerAchievementDescriptionCallback(null)"});
    s_GameCenterCalls.clear();

    // The progress value does not affect the answer: the completion reports 0.
    GameCenterReportProgress(core::string("first"), 60.0, nullptr);
    // This record is on the stack, so it may go to the load and the loading query but not to
    // GcLeaderboardReplaceRecord, which deletes what it replaces.
    GcLeaderboardRecord record;
    // Set by hand as the internal call would do it; otherwise the false expected below would hold
    // even if the load never touched the flag.
    record.loading = true;
    GcLeaderboardLoadScores(&record, nullptr, core::string("board"), 1, 10, 0, 2, nullptr);
    // Checked before any dispatch: the flag is cleared by the load itself, while its completion
    // callback is still queued.
    EXPECT_FALSE(GcLeaderboardIsLoading(&record));
    EXPECT_FALSE(GcLeaderboardIsLoading(nullptr));
    // Two entries are waiting, the progress report and then the leaderboard load, and each
    // dispatch delivers one.
    DispatchPendingGameCenterCallback();
    DispatchPendingGameCenterCallback();
    EXPECT_EQ(s_GameCenterCalls,
              (std::vector<std::string>{"ProgressCallbackWrapper(null, 0)", "LeaderboardCallbackWrapper(null, 0)"}));
}

TEST_F(GameCenterTest, InternalCallsAreRegisteredUnderTheirManagedNames)
{
    RegisterGameCenterInternalCalls();
    // The names are written out again here instead of being shared with the registration, so a
    // misspelt or dropped entry there fails the lookup.
    const char* const names[] = {"Internal_Authenticate",
                                 "Internal_Authenticated",
                                 "Internal_UserName",
                                 "Internal_UserID",
                                 "Internal_Underage",
                                 "Internal_UserImage",
                                 "Internal_LoadFriends",
                                 "Internal_LoadAchievementDescriptions",
                                 "Internal_LoadAchievements",
                                 "Internal_ReportProgress",
                                 "Internal_ReportScore",
                                 "Internal_LoadScores",
                                 "Internal_ShowAchievementsUI",
                                 "Internal_ShowLeaderboardUI",
                                 "Internal_LoadUsers",
                                 "Internal_ResetAllAchievements",
                                 "Internal_ShowDefaultAchievementBanner",
                                 "Internal_ShowSpecificLeaderboardUI"};
    for (const char* name : names)
    {
        const std::string full = std::string("OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::") + name;
        EXPECT_NE(RuntimeLookupInternalCall(full.c_str()), nullptr) << full;
    }
    // GcLeaderboard has an Internal_LoadScores of its own; only the class part of the full name
    // separates it from the GameCenterPlatform one.
    for (const char* name : {"Internal_LoadScores", "Loading", "Dispose"})
    {
        const std::string full = std::string("OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::") + name;
        EXPECT_NE(RuntimeLookupInternalCall(full.c_str()), nullptr) << full;
    }

    // The table holds untyped pointers, so this type must match the registered function exactly.
    auto banner = reinterpret_cast<void (*)(bool)>(RuntimeLookupInternalCall(
        "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner"));
    // Switched on and then off, so a call that did nothing could not satisfy both checks.
    banner(true);
    EXPECT_TRUE(GameCenterGetShowDefaultAchievementBanner());
    banner(false);
    EXPECT_FALSE(GameCenterGetShowDefaultAchievementBanner());

    auto userName = reinterpret_cast<ScriptingStringPtr (*)()>(
        RuntimeLookupInternalCall("OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName"));
    ScriptingStringPtr name = userName();
    // Stops here on null, since the next line reads the string's length.
    ASSERT_NE(name, nullptr) << "unsupported gives an empty string, not null";
    EXPECT_EQ(GetScriptingStringLength(name), 0);
}

TEST_F(GameCenterTest, ModuleInitialisationInstallsTheGameCenterStep)
{
    // The step is emptied first, so one installed earlier cannot make the check below pass by
    // itself. The old function is kept to be put back.
    const PlayerLoopFunction previous = SetPlayerLoopStep(kPlayerLoopStepGameCenterUpdate, nullptr);
    RegisterGameCenterModule();
    // Registration alone does not set the step; invoking the initialize callbacks does.
    GetModuleCallbacks().initialize.Invoke();
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepGameCenterUpdate), &DispatchPendingGameCenterCallback);
    SetPlayerLoopStep(kPlayerLoopStepGameCenterUpdate, previous);
    // Clears the callbacks registered above, so they do not carry over to tests that run later in
    // the process.
    FreeModuleCallbacks();
}

// Follows one field through its whole life: empty, first record, second record, disposed. It needs
// no fixture, as no managed call is made and the queue is not used.
TEST(GameCenterLeaderboardRecordTest, ANewScoreLoadFreesTheRecordItReplaces)
{
    // Until the allocators exist, blocks come from the start-up pool, which a free does not poison.
    GetMemoryManager().CreateAllocators();
    GcLeaderboardRecord* field = nullptr;
    GcLeaderboardRecord* first = EngineNew<GcLeaderboardRecord>(kMemNewDelete);
    // The field starts as null, so this first store has nothing to free.
    GcLeaderboardReplaceRecord(field, first);
    EXPECT_EQ(field, first);
    GcLeaderboardRecord* second = EngineNew<GcLeaderboardRecord>(kMemNewDelete);
    GcLeaderboardReplaceRecord(field, second);
    EXPECT_EQ(field, second);
#if defined(__SANITIZE_ADDRESS__)
    // Only an address sanitizer build can observe the free itself; other builds check just the
    // pointer held by the field.
    EXPECT_TRUE(__asan_address_is_poisoned(first)) << "the replaced record is freed";
    // The record now in the field must survive the replacement, which shows that the old one was
    // freed and not the new one.
    EXPECT_FALSE(__asan_address_is_poisoned(second));
#endif
    // Null takes the same path as a dispose from managed code: the held record is freed and the
    // field cleared, so nothing is left for the test to delete.
    GcLeaderboardReplaceRecord(field, nullptr);
    EXPECT_EQ(field, nullptr);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(second)) << "disposing frees the last record";
#endif
}
} // namespace
