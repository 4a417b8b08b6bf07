#pragma once
// OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform: the social platform over the engine's
// Game Center layer. Requests go out through internal calls carrying the caller's callback; the
// layer answers later by calling this class's static methods by name. Every request but
// authentication first checks that the local user is authenticated and answers at once when not.
// GcLeaderboard serves one leaderboard's score query; it leaves the platform's list and releases
// its native query once its answer ran (kept forever, each load would leak one).
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/GameCenterModule/GameCenterRecords.h"
#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialTypes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine::SocialPlatforms::GameCenter
{
using Events::OrvixAction;

struct GcLeaderboard : KestromObject
{
    void* m_InternalLeaderboard;
    Leaderboard* m_GenericLeaderboard;

    static KestromClass* ManagedClass();
    static GcLeaderboard* New(Leaderboard* board);
    bool Contains(Leaderboard* board) { return m_GenericLeaderboard == board; }
    void SetScores(ManagedArray<GcScoreData>* data);
    void SetLocalScore(GcScoreData data);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(KestromString* title);
    void Internal_LoadScores(KestromString* category, int32_t from, int32_t count,
                             ManagedArray<KestromString*>* userIDs, int32_t playerScope, int32_t timeScope,
                             KestromObject* callback);
    bool Loading();
    void Dispose();
    static void Finalize(KestromObject* board);
};

struct GameCenterPlatform : KestromObject
{
    static KestromClass* ManagedClass();
    static GameCenterPlatform* New();

    void Authenticate(LocalUser* user, OrvixAction<bool, KestromString*>* callback);
    void Authenticate(LocalUser* user, OrvixAction<bool>* callback);
    LocalUser* get_localUser();
    void LoadFriends(LocalUser* user, OrvixAction<bool>* callback);
    void ReportScore(int64_t score, KestromString* board, OrvixAction<bool>* callback);
    void ReportProgress(KestromString* id, double progress, OrvixAction<bool>* callback);
    void LoadScores(Leaderboard* board, OrvixAction<bool>* callback);
    bool GetLoading(Leaderboard* board);
    void LoadAchievementDescriptions(OrvixAction<ManagedArray<AchievementDescription*>*>* callback);
    void LoadAchievements(OrvixAction<ManagedArray<Achievement*>*>* callback);
    void LoadScores(KestromString* board, OrvixAction<ManagedArray<Score*>*>* callback);
    void LoadUsers(ManagedArray<KestromString*>* userIDs, OrvixAction<ManagedArray<UserProfile*>*>* callback);
    void ResetAllAchievements(OrvixAction<bool>* callback);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    static void ShowDefaultAchievementCompletionBanner(bool value);
    static void ShowLeaderboardUI(KestromString* board, TimeScope scope);
    Leaderboard* CreateLeaderboard() { return Leaderboard::New(); }
    Achievement* CreateAchievement() { return Achievement::New(); }

    // Called by the Game Center layer.
    static void AuthenticateCallbackWrapper(int32_t result, KestromString* error);
    static void PopulateLocalUser();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Texture2D* texture, int32_t number);
    static void TriggerAchievementDescriptionCallback(OrvixAction<ManagedArray<AchievementDescription*>*>* callback);
    static void AchievementCallbackWrapper(OrvixAction<ManagedArray<Achievement*>*>* callback,
                                           ManagedArray<GcAchievementData>* result);
    static void ScoreLoaderCallbackWrapper(OrvixAction<ManagedArray<Score*>*>* callback,
                                           ManagedArray<GcScoreData>* result);
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Texture2D* texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(OrvixAction<bool>* callback, int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetUserImage(Texture2D* texture, int32_t number);
    static void TriggerUsersCallbackWrapper(OrvixAction<ManagedArray<UserProfile*>*>* callback);
    static void SafeSetUserImage(ManagedArray<UserProfile*>* array, Texture2D* texture, int32_t number);
    static void ProgressCallbackWrapper(OrvixAction<bool>* callback, bool success);
    static void ScoreCallbackWrapper(OrvixAction<bool>* callback, bool success);
    static void LeaderboardCallbackWrapper(OrvixAction<bool>* callback, bool success);
    static void TriggerResetAchievementCallback(bool result);

    // The leaderboards whose queries run (tests).
    static int32_t LoadingBoardCount();
};
} // namespace OrvixEngine::SocialPlatforms::GameCenter
