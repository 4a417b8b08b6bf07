// Without GameKit each request takes the path GameKit's failure or empty answer would take, so
// scripts waiting on a callback still hear back, in the order and on the frames they would.
#include "Platforms/iPhone/GameCenter/GameCenterBridge.h"

#include "Platforms/iPhone/GameCenter/GameCenterCallbackQueue.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

namespace
{
GameCenterState* s_State = nullptr;
GameCenterEmptyImageFactory s_EmptyImageFactory = nullptr;
ScriptingGCHandle s_UserImage;
bool s_ShowCompletionBanner = false;

// An empty managed array of a Game Center record class; null when the Game Center module's managed
// classes are not loaded (looked up quietly: a build without them simply gets no array).
ScriptingArrayPtr EmptyRecordArray(const char* className)
{
    ScriptingClassPtr klass = FindScriptingClassByName("OrvixEngine.GameCenterModule.dll",
                                                       "OrvixEngine.SocialPlatforms.GameCenter", className);
    return klass != nullptr ? CreateScriptingArray(klass, 0, 0) : nullptr;
}
} // namespace

GameCenterState& GetGameCenterState()
{
    if (s_State == nullptr)
        s_State = new GameCenterState();
    return *s_State;
}

void GameCenterState::Authenticate()
{
    if (!m_Supported)
    {
        ScriptingArguments arguments;
        arguments.AddInt(0);
        arguments.AddString("GameCenter is not supported");
        InvokeGameCenterPlatformMethod("AuthenticateCallbackWrapper", arguments);
    }
}

bool GameCenterState::IsAuthenticated() const
{
    return false;
}

bool GameCenterState::IsUnderage() const
{
    return false;
}

core::string GameCenterState::GetUserName() const
{
    return core::string();
}

core::string GameCenterState::GetUserID() const
{
    return core::string();
}

ScriptingObjectPtr GameCenterState::GetUserImage()
{
    // Never authenticated here, so the stored image is always replaced by a new empty one.
    s_UserImage.ReleaseAndClear();
    ScriptingObjectPtr image = s_EmptyImageFactory != nullptr ? s_EmptyImageFactory() : nullptr;
    if (image != nullptr)
        s_UserImage.AcquireStrong(image);
    return image;
}

void SetGameCenterEmptyImageFactory(GameCenterEmptyImageFactory factory)
{
    s_EmptyImageFactory = factory;
}

void GameCenterLoadFriends(ScriptingObjectPtr callback)
{
    // No friend players: the list is cleared to 0 and the request completes at once.
    ScriptingArguments clear;
    clear.AddInt(0);
    InvokeGameCenterPlatformMethod("ClearFriends", clear);
    QueueGameCenterCallback("TriggerFriendsCallbackWrapper", callback, 1);
}

void GameCenterLoadUsers(ScriptingArrayPtr, ScriptingObjectPtr callback)
{
    // Empty IDs complete at once; any other list finds no players, which completes the same way.
    QueueGameCenterCallback("TriggerUsersCallbackWrapper", callback);
}

void GameCenterLoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    ScriptingArguments clear;
    clear.AddInt(0);
    InvokeGameCenterPlatformMethod("ClearAchievementDescriptions", clear);
    QueueGameCenterCallback("TriggerAchievementDescriptionCallback", callback);
}

void GameCenterLoadAchievements(ScriptingObjectPtr callback)
{
    ScriptingArguments arguments;
    arguments.AddObject(callback);
    arguments.AddArray(EmptyRecordArray("GcAchievementData"));
    InvokeGameCenterPlatformMethod("AchievementCallbackWrapper", arguments);
}

void GameCenterReportProgress(const core::string&, double, ScriptingObjectPtr callback)
{
    // Loading the achievements to fill the cache fails, so the report fails.
    QueueGameCenterCallback("ProgressCallbackWrapper", callback, 0);
}

void GameCenterReportScore(int64_t, const core::string&, ScriptingObjectPtr callback)
{
    QueueGameCenterCallback("ScoreCallbackWrapper", callback, 0);
}

void GameCenterLoadScores(const core::string&, ScriptingObjectPtr callback)
{
    ScriptingArguments arguments;
    arguments.AddObject(callback);
    arguments.AddArray(EmptyRecordArray("GcScoreData"));
    InvokeGameCenterPlatformMethod("ScoreLoaderCallbackWrapper", arguments);
}

// No Game Center view controller exists to present.
void GameCenterShowAchievementsUI() {}
void GameCenterShowLeaderboardUI() {}
void GameCenterShowSpecificLeaderboardUI(const core::string&, int32_t) {}

void GameCenterResetAllAchievements()
{
    QueueGameCenterCallback("TriggerResetAchievementCallback", 0);
}

void GameCenterSetShowDefaultAchievementBanner(bool show)
{
    s_ShowCompletionBanner = show;
}

bool GameCenterGetShowDefaultAchievementBanner()
{
    return s_ShowCompletionBanner;
}

void GcLeaderboardLoadScores(GcLeaderboardRecord* record, ScriptingArrayPtr, const core::string&, int32_t, int32_t,
                             int32_t, int32_t, ScriptingObjectPtr callback)
{
    // The score load fails at once: the leaderboard path reports failure and is no longer loading.
    if (record != nullptr)
        record->loading = false;
    QueueGameCenterCallback("LeaderboardCallbackWrapper", callback, 0);
}

bool GcLeaderboardIsLoading(const GcLeaderboardRecord* record)
{
    return record != nullptr && record->loading;
}

void ResetGameCenterBridge()
{
    delete s_State;
    s_State = nullptr;
    s_EmptyImageFactory = nullptr;
    s_UserImage.ReleaseAndClear();
    s_ShowCompletionBanner = false;
}
