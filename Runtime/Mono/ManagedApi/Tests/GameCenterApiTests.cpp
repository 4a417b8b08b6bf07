// The social records' defaults and the Game Center platform over recording layer calls: requests
// before authentication answer at once, an authentication the layer refuses completes false with
// its text, and a leaderboard query leaves the platform's list and is released once answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platforms/iPhone/GameCenter/GameCenterBridge.h"
#include "Platforms/iPhone/GameCenter/GameCenterCallbackQueue.h"
#include "Platforms/iPhone/GameCenter/GameCenterInternalCalls.h"
#include "Runtime/Mono/ManagedApi/GameCenterModule/GameCenterPlatform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromReflection.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine;
using namespace OrvixEngine::SocialPlatforms;
using namespace OrvixEngine::SocialPlatforms::GameCenter;

std::vector<std::string> s_Heard;
int32_t s_TextureSize = 0;
int s_Released = 0;
bool s_Loading = false;

// Only the width is kept, to see the size of the image that a new profile makes for itself.
void CreateTexture(KestromObject*, int32_t width, int32_t, int32_t, bool, bool, void*)
{
    s_TextureSize = width;
}
void Nothing(KestromObject*) {}
int s_Logged = 0;
void DebugLog(int32_t, KestromString*, KestromObject*)
{
    ++s_Logged;
}
// What the built layer does without GameKit: the answer comes at once.
void RefuseAuthentication()
{
    GameCenterPlatform::AuthenticateCallbackWrapper(0, KestromStringFromUTF8("GameCenter is not supported"));
}
// The layer's sign-in state. The platform's local user picks it up when it is populated, so
// changing it alone does not alter a user that already exists.
bool s_Authenticated = false;
bool NotAuthenticated()
{
    return false;
}
bool Authenticated()
{
    return s_Authenticated;
}
KestromString* NoText()
{
    return KestromStringFromUTF8("");
}
KestromObject* NoImage()
{
    return nullptr;
}
bool IsLoading(KestromObject*)
{
    return s_Loading;
}
void Release(KestromObject*)
{
    ++s_Released;
}
// Starts a load that never finishes by itself; the case ends it by setting s_Loading to false.
void StartLoad(KestromObject*, KestromString*, int32_t, int32_t, KestromArray*, int32_t, int32_t, KestromObject*)
{
    s_Loading = true;
}

// A listener object whose methods the callbacks name.
struct Listener : KestromObject
{
    static KestromClass* ManagedClass();
    // Records the flag as text, so that a single list can show both the number and the order of
    // the answers.
    void Heard(bool success) { s_Heard.push_back(success ? "true" : "false"); }
    void HeardWithText(bool success, KestromString* text)
    {
        s_Heard.push_back(std::string(success ? "true" : "false") + " " + KestromStringToUTF8(text));
    }
};
KestromClass* Listener::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Listener>(GameCenterModuleImage(), "Tests", "GameCenterListener", nullptr)
            .Method<&Listener::Heard>("Heard")
            .Method<&Listener::HeardWithText>("HeardWithText")
            .Done();
    return s_Class;
}

// Binds the listener to the form that hears only the flag; cases that also want the text bind
// HeardWithText themselves.
OrvixAction<bool>* Callback(Listener* listener)
{
    return ManagedDelegateTo<OrvixAction<bool>, &Listener::Heard>(listener);
}

class GameCenterApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const struct
        {
            const char* name;
            const void* function;
        } calls[] = {
            {"OrvixEngine.Texture2D::Internal_Create", reinterpret_cast<const void*>(&CreateTexture)},
            {"OrvixEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&DebugLog)},
            {"OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate",
             reinterpret_cast<const void*>(&RefuseAuthentication)},
            {"OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated",
             reinterpret_cast<const void*>(&Authenticated)},
            {"OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage",
             reinterpret_cast<const void*>(&NotAuthenticated)},
            {"OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName",
             reinterpret_cast<const void*>(&NoText)},
            {"OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID",
             reinterpret_cast<const void*>(&NoText)},
            {"OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage",
             reinterpret_cast<const void*>(&NoImage)},
            {"OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
             reinterpret_cast<const void*>(&StartLoad)},
            {"OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading",
             reinterpret_cast<const void*>(&IsLoading)},
            {"OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose", reinterpret_cast<const void*>(&Release)},
        };
        for (const auto& call : calls)
            RegisterInternalCall(call.name, call.function);
        (void)&Nothing;
        s_Heard.clear();
        s_Authenticated = false;
        // The local user is a static of the platform: each case starts before anyone asked for it.
        ManagedStatic<KestromObject*>(GetScriptingFieldByName(GameCenterPlatform::ManagedClass(), "m_LocalUser")) =
            nullptr;
    }
};

TEST_F(GameCenterApiTest, NewRecordsHoldTheirDefaults)
{
    UserProfile* profile = UserProfile::New();
    EXPECT_EQ(profile->get_state(), UserState::Offline);
    // Pins the number behind the name as well, since a reordered enum would still pass the line
    // above.
    EXPECT_EQ(int32_t(profile->get_state()), 3);
    EXPECT_EQ(s_TextureSize, 32);
    Leaderboard* board = Leaderboard::New();
    // The default range is the first ten places: from 1, count 10.
    EXPECT_EQ(board->range.from, 1);
    EXPECT_EQ(board->range.count, 10);
    EXPECT_EQ(int32_t(board->userScope), 0);
    // Pins the numbers of the scopes that the text form below shows as Global (0) and AllTime (2).
    EXPECT_EQ(int32_t(board->timeScope), 2);
    EXPECT_EQ(Score::New(KestromStringFromUTF8("b"), 5)->get_rank(), -1);
    // The text forms: no reference gives these texts (they are this system's own); pinned to guard
    // against change.
    EXPECT_EQ(KestromStringToUTF8(profile->ToString()), "0 - Uninitialized - False - Offline");
    EXPECT_EQ(KestromStringToUTF8(board->ToString()), "ID: 'unknown' Title: 'unknown' Loading: 'False' Range: "
                                                      "[1,10] MaxRange: '0' Scores: '0' UserScope: 'Global' "
                                                      "TimeScope: 'AllTime' UserFilter: '0'");
    EXPECT_EQ(KestromStringToUTF8(Achievement::New()->ToString()), "unknown - 0 - False - False - 01/01/0001 00:00:00");
}

// A script holding the interfaces reads the records through them: each record implements its
// interface, a call through an interface's operation reaches the record's own property, a local
// user is a user profile, and the lists hold interfaces.
TEST_F(GameCenterApiTest, RecordsAnswerThroughTheirInterfaces)
{
    Score* score = Score::New(KestromStringFromUTF8("board"), 7);
    EXPECT_EQ(ManagedVirtualOf<&IScore::get_rank>(score), -1);
    EXPECT_EQ(ManagedVirtualOf<&IScore::get_value>(score), 7);
    ManagedVirtualOf<&IScore::set_value>(score, int64_t(9));
    // Reads the field itself, so the write through the interface is shown to land in the record
    // and not only to be echoed by the interface's getter.
    EXPECT_EQ(score->value, 9);
    EXPECT_EQ(KestromStringToUTF8(ManagedVirtualOf<&IScore::get_leaderboardID>(score)), "board");

    LocalUser* user = LocalUser::New();
    EXPECT_TRUE(ManagedIsInstanceOf(user, ManagedClassOf<ILocalUser>()));
    EXPECT_TRUE(ManagedIsInstanceOf(user, ManagedClassOf<IUserProfile>()));
    EXPECT_EQ(ManagedVirtualOf<&IUserProfile::get_state>(user), UserState::Offline);
    // A new user has an empty friends array and not null, so a script can loop over it without a
    // check.
    EXPECT_EQ(ManagedVirtualOf<&ILocalUser::get_friends>(user)->Length(), 0u);

    Leaderboard* board = Leaderboard::New();
    EXPECT_EQ(ManagedVirtualOf<&ILeaderboard::get_range>(board).count, 10);
    IScore* local = ManagedVirtualOf<&ILeaderboard::get_localUserScore>(board);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(ManagedVirtualOf<&IScore::get_rank>(local), -1);
    // The array's element class is the interface, not Score, so it can take any object that
    // implements IScore.
    EXPECT_EQ(board->m_Scores->object.klass, KestromArrayClass(ManagedClassOf<IScore>(), 1));

    Achievement* achievement = Achievement::New(KestromStringFromUTF8("a"), 50.0);
    // Setting 75 percent changes only the percentage; the completed flag is separate and stays
    // false.
    ManagedVirtualOf<&IAchievement::set_percentCompleted>(achievement, 75.0);
    EXPECT_EQ(ManagedVirtualOf<&IAchievement::get_percentCompleted>(achievement), 75.0);
    EXPECT_FALSE(ManagedVirtualOf<&IAchievement::get_completed>(achievement));
    // The counter-check: an instance test that always said yes would pass the checks above.
    EXPECT_FALSE(ManagedIsInstanceOf(achievement, ManagedClassOf<IScore>()));
}

TEST_F(GameCenterApiTest, RequestsBeforeAuthenticationAnswerAtOnce)
{
    GameCenterPlatform* platform = GameCenterPlatform::New();
    auto* listener = static_cast<Listener*>(KestromAllocateObject(Listener::ManagedClass()));
    // Each request calls its callback before it returns, so the three answers can be read without
    // waiting.
    platform->ReportScore(10, KestromStringFromUTF8("board"), Callback(listener));
    platform->LoadFriends(platform->get_localUser(), Callback(listener));
    platform->LoadScores(Leaderboard::New(), Callback(listener));
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"false", "false", "false"}));
    EXPECT_EQ(s_Logged, 3) << "each refusal is logged";
    EXPECT_EQ(GameCenterPlatform::LoadingBoardCount(), 0) << "no query was started";
}

TEST_F(GameCenterApiTest, ARefusedAuthenticationCompletesFalseWithItsText)
{
    GameCenterPlatform* platform = GameCenterPlatform::New();
    auto* listener = static_cast<Listener*>(KestromAllocateObject(Listener::ManagedClass()));
    // The answer comes back while Authenticate is still calling the layer: RefuseAuthentication
    // calls AuthenticateCallbackWrapper, which finds the waiting callback. The platform therefore
    // has to store the callback before it makes that call, or there would be nothing to complete.
    platform->Authenticate(platform->get_localUser(),
                           ManagedDelegateTo<OrvixAction<bool, KestromString*>, &Listener::HeardWithText>(listener));
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"false GameCenter is not supported"}));
    EXPECT_FALSE(platform->get_localUser()->get_authenticated());
}

TEST_F(GameCenterApiTest, AnAnsweredLeaderboardQueryLeavesTheListAndIsReleased)
{
    // Set before PopulateLocalUser, which copies it into the local user. Otherwise LoadScores
    // would refuse at once, as in the case for requests made too early.
    s_Authenticated = true;
    GameCenterPlatform* platform = GameCenterPlatform::New();
    GameCenterPlatform::PopulateLocalUser();
    Leaderboard* board = Leaderboard::New();
    auto* listener = static_cast<Listener*>(KestromAllocateObject(Listener::ManagedClass()));
    platform->LoadScores(board, Callback(listener));
    // The query stays listed while it runs, which is how GetLoading can find it again from the
    // board it was started for.
    EXPECT_EQ(GameCenterPlatform::LoadingBoardCount(), 1);
    EXPECT_TRUE(platform->GetLoading(board));
    // The load is ended first and the answer delivered after it, so the wrapper meets a query that
    // is no longer loading and can take it off the list.
    s_Loading = false;
    GameCenterPlatform::LeaderboardCallbackWrapper(Callback(listener), false);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"false"}));
    EXPECT_EQ(GameCenterPlatform::LoadingBoardCount(), 0);
    // Leaving the list also gives up the native query, once.
    EXPECT_EQ(s_Released, 1);
}
} // namespace

namespace
{
// Filled by UserKeeper::Keep. The case reads the platform's user list this way, as a callback
// would receive it.
ManagedArray<UserProfile*>* s_Kept = nullptr;

// Keeps the users array a callback hears.
struct UserKeeper : KestromObject
{
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<UserKeeper>(GameCenterModuleImage(), "Tests", "UserKeeper", nullptr)
                .Method<&UserKeeper::Keep>("Keep")
                .Done();
        return s_Class;
    }
    void Keep(ManagedArray<UserProfile*>* kept) { s_Kept = kept; }
};

TEST_F(GameCenterApiTest, TheLayersCachesKeepTheirEntriesAndRefuseOutsideIndices)
{
    // Gives the cache three slots, with valid indices 0 to 2.
    GameCenterPlatform::ClearUsers(3);
    // The 1 is the friend flag, which get_isFriend reports as true below.
    GcUserProfileData data{KestromStringFromUTF8("Ann"), KestromStringFromUTF8("7"), 1, nullptr};
    GameCenterPlatform::SetUser(data, 1);
    // Asking for the size already held keeps the array, so Ann in slot 1 has to be there still.
    GameCenterPlatform::ClearUsers(3);
    auto* keeper = static_cast<UserKeeper*>(KestromAllocateObject(UserKeeper::ManagedClass()));
    GameCenterPlatform::TriggerUsersCallbackWrapper(
        ManagedDelegateTo<OrvixAction<ManagedArray<UserProfile*>*>, &UserKeeper::Keep>(keeper));
    ManagedArray<UserProfile*>* users = s_Kept;
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->Length(), 3u);
    ASSERT_NE(users->Elements()[1], nullptr) << "the same array the second time: its entries survive";
    EXPECT_EQ(KestromStringToUTF8(users->Elements()[1]->get_userName()), "Ann");
    EXPECT_TRUE(users->Elements()[1]->get_isFriend());
    // Starts the count here, because SetUp does not clear this counter.
    s_Logged = 0;
    // Index 5 is well outside the three slots and gives two messages: one for the missing texture
    // and one for the index would be indistinguishable here, so only the number is checked.
    GameCenterPlatform::SetUserImage(nullptr, 5);
    EXPECT_EQ(s_Logged, 2) << "two messages, nothing stored";
    // Index 3 is one past the last slot, the edge a wrong comparison would let through. It adds
    // one message, 2 + 1 = 3.
    GameCenterPlatform::SetUser(data, 3);
    EXPECT_EQ(s_Logged, 3);
}

TEST_F(GameCenterApiTest, ScoreHalvesMakeOneValueAndTimesCountFrom1970)
{
    // The value arrives as a low and a high half of 32 bits. The low half 0xFFFFFFFE is -2 as a
    // signed number and must be widened without its sign: 4294967296 + 4294967294 = 8589934590.
    // Adding -2 instead would give 4294967294.
    const GcScoreData data{KestromStringFromUTF8("board"), int32_t(0xFFFFFFFE),         1, 86400,
                           KestromStringFromUTF8("8.6 G"), KestromStringFromUTF8("p1"), 4};
    Score* score = data.ToScore();
    EXPECT_EQ(score->get_value(), (int64_t(1) << 32) + 0xFFFFFFFEll);
    EXPECT_EQ(score->get_rank(), 4);
    // 86400 seconds are one day, so the date is 2 January 1970; the text puts the month first.
    EXPECT_EQ(KestromDateTimeText(score->m_Date), "01/02/1970 00:00:00");
    // Completed is 1 at only 50 percent, which shows that the flag is taken from the layer's data
    // and not worked out from the percentage.
    const GcAchievementData achievement{KestromStringFromUTF8("a"), 50.0, 1, 0, 0};
    EXPECT_TRUE(achievement.ToAchievement()->get_completed());
    EXPECT_FALSE(achievement.ToAchievement()->get_hidden());
}

TEST_F(GameCenterApiTest, AnAnswerWithoutAPendingAuthenticationStillRefreshesTheLocalUser)
{
    GameCenterPlatform* platform = GameCenterPlatform::New();
    // Asking for the local user creates it, before the layer has been read.
    EXPECT_EQ(KestromStringToUTF8(platform->get_localUser()->get_userName()), "Uninitialized");
    s_Authenticated = true;
    // No request is waiting, so there is no callback to complete, and the null text must do no
    // harm. The local user is still read again from the layer, which now reports a sign-in.
    GameCenterPlatform::AuthenticateCallbackWrapper(1, nullptr);
    EXPECT_TRUE(platform->get_localUser()->get_authenticated());
    EXPECT_EQ(KestromStringToUTF8(platform->get_localUser()->get_userName()), "");
    // Nobody asked, so nobody is told.
    EXPECT_TRUE(s_Heard.empty());
}
} // namespace

namespace
{
// The layer's answer by name as the runtime delivers it, without the scripting manager's class
// lists: the platform's static method of that name, with the layer's arguments.
void DeliverByName(const char* methodName, ScriptingArguments& arguments)
{
    // Searches static methods only, as the answers are delivered without a platform object.
    const KestromMethod* method =
        KestromFindMethodByName(GameCenterPlatform::ManagedClass(), methodName, kKestromBindingStatic);
    // A failed ASSERT leaves only this function, so a misspelt name is reported here and the
    // callback then stays unanswered.
    ASSERT_NE(method, nullptr) << methodName;
    // The null target goes with a static method.
    RuntimeInvokeMethod(const_cast<KestromMethod*>(method), nullptr, arguments.InArgs(), nullptr);
}

// Over the built Game Center layer, which has no GameKit: its refusal reaches the managed callback
// through the platform's answer by name.
TEST_F(GameCenterApiTest, AuthenticatingOverTheBuiltLayerCompletesFalseWithItsText)
{
    RegisterGameCenterInternalCalls();
    SetGameCenterMethodInvoker(&DeliverByName);
    GameCenterPlatform* platform = GameCenterPlatform::New();
    auto* listener = static_cast<Listener*>(KestromAllocateObject(Listener::ManagedClass()));
    platform->Authenticate(platform->get_localUser(),
                           ManagedDelegateTo<OrvixAction<bool, KestromString*>, &Listener::HeardWithText>(listener));
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"false GameCenter is not supported"}));
    EXPECT_FALSE(platform->get_localUser()->get_authenticated());
    // A second request on the same platform shows that the first left nothing pending that would
    // block it or be answered again: the list grows from one entry to two.
    platform->Authenticate(platform->get_localUser(), Callback(listener));
    EXPECT_EQ(s_Heard.back(), "false") << "the one-argument form hears the answer without its text";
    EXPECT_EQ(s_Heard.size(), 2u);
    // The invoker and the bridge's state are global, so both are put back for whatever runs next.
    SetGameCenterMethodInvoker(nullptr);
    ResetGameCenterBridge();
}
} // namespace
