#pragma once
// The Game Center bridge as this build has it: GameKit does not exist here, so the bridge answers
// every request as unsupported while keeping the managed callbacks' names and argument order:
// authentication fails with "GameCenter is not supported" at once, loads come back empty, reports
// fail. Nothing is presented, so the player keeps its focus.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

class GameCenterState
{
public:
    // Whether the local-player class of GameKit was found.
    bool IsSupported() const { return m_Supported; }
    void Authenticate();
    bool IsAuthenticated() const;
    bool IsUnderage() const;
    core::string GetUserName() const;
    core::string GetUserID() const;
    // The local user's image; a new empty image (stored as the state's) when there is none.
    ScriptingObjectPtr GetUserImage();

private:
    bool m_Supported = false;
};

// Created on first use.
GameCenterState& GetGameCenterState();

// The empty 76 x 76 image handed out for players without a photo: the graphics layer makes the
// texture and its managed wrapper. Without one installed, there is no image (null).
typedef ScriptingObjectPtr (*GameCenterEmptyImageFactory)();
void SetGameCenterEmptyImageFactory(GameCenterEmptyImageFactory factory);

void GameCenterLoadFriends(ScriptingObjectPtr callback);
// IDs: a managed string array, possibly null.
void GameCenterLoadUsers(ScriptingArrayPtr ids, ScriptingObjectPtr callback);
void GameCenterLoadAchievementDescriptions(ScriptingObjectPtr callback);
void GameCenterLoadAchievements(ScriptingObjectPtr callback);
void GameCenterReportProgress(const core::string& identifier, double progress, ScriptingObjectPtr callback);
void GameCenterReportScore(int64_t score, const core::string& leaderboard, ScriptingObjectPtr callback);
void GameCenterLoadScores(const core::string& leaderboard, ScriptingObjectPtr callback);
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI();
void GameCenterShowSpecificLeaderboardUI(const core::string& leaderboard, int32_t timeScope);
void GameCenterResetAllAchievements();
void GameCenterSetShowDefaultAchievementBanner(bool show);
bool GameCenterGetShowDefaultAchievementBanner();

// The native side of one managed GcLeaderboard's score load.
struct GcLeaderboardRecord
{
    void* platformLeaderboard = nullptr; // GameKit's leaderboard; none here
    ScriptingObjectPtr owner = nullptr;  // the managed GcLeaderboard
    bool loading = false;
};
void GcLeaderboardLoadScores(GcLeaderboardRecord* record, ScriptingArrayPtr ids, const core::string& leaderboard,
                             int32_t rangeStart, int32_t rangeLength, int32_t playerScope, int32_t timeScope,
                             ScriptingObjectPtr callback);
bool GcLeaderboardIsLoading(const GcLeaderboardRecord* record);

// Tests: the state, the banner flag and the image factory back to their start values.
void ResetGameCenterBridge();
