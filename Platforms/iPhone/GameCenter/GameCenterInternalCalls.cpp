// Thin conversions from managed arguments to the bridge. The GcLeaderboard's record lives in its
// managed field "m_InternalLeaderboard", found by name on the object's class.
#include "Platforms/iPhone/GameCenter/GameCenterInternalCalls.h"

#include "Platforms/iPhone/GameCenter/GameCenterCallbackQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingStringArg.h"
#include "Runtime/Player/Modules/ModuleCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
core::string ToUTF8(ScriptingStringPtr string)
{
    return ScriptingStringArg{string}.ToUTF8();
}

// Returns the address of the field inside the managed object rather than its value, so callers can
// both read the record and store a new one. Null means there is no object or its class has no such
// field; a valid address may still hold a null record.
GcLeaderboardRecord** RecordField(ScriptingObjectPtr leaderboard)
{
    if (leaderboard == nullptr)
        return nullptr;
    // Looked up by name on the object's own class at each call; renaming the managed field makes
    // each leaderboard call below take its null path.
    ScriptingFieldPtr field = GetScriptingFieldByName(GetScriptingObjectClass(leaderboard), "m_InternalLeaderboard");
    if (field == nullptr)
        return nullptr;
    // The offset is in bytes from the start of the object, hence the char pointer arithmetic.
    return reinterpret_cast<GcLeaderboardRecord**>(reinterpret_cast<char*>(leaderboard) +
                                                   GetScriptingFieldOffset(field));
}

void Internal_Authenticate()
{
    GetGameCenterState().Authenticate();
}

bool Internal_Authenticated()
{
    return GetGameCenterState().IsAuthenticated();
}

ScriptingStringPtr Internal_UserName()
{
    // The temporary native string lives until the end of this statement, long enough for the
    // managed copy to be made. An empty name gives an empty managed string, not null.
    return CreateScriptingString(GetGameCenterState().GetUserName().c_str());
}

ScriptingStringPtr Internal_UserID()
{
    return CreateScriptingString(GetGameCenterState().GetUserID().c_str());
}

bool Internal_Underage()
{
    return GetGameCenterState().IsUnderage();
}

ScriptingObjectPtr Internal_UserImage()
{
    return GetGameCenterState().GetUserImage();
}

void Internal_LoadFriends(ScriptingObjectPtr callback)
{
    // The result is unused; the call only makes sure the state exists before the friends are
    // loaded.
    GetGameCenterState();
    GameCenterLoadFriends(callback);
}

void Internal_LoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    GameCenterLoadAchievementDescriptions(callback);
}

void Internal_LoadAchievements(ScriptingObjectPtr callback)
{
    GameCenterLoadAchievements(callback);
}

void Internal_ReportProgress(ScriptingStringPtr identifier, double progress, ScriptingObjectPtr callback)
{
    GameCenterReportProgress(ToUTF8(identifier), progress, callback);
}

void Internal_ReportScore(int64_t score, ScriptingStringPtr leaderboard, ScriptingObjectPtr callback)
{
    GameCenterReportScore(score, ToUTF8(leaderboard), callback);
}

void Internal_LoadScores(ScriptingStringPtr leaderboard, ScriptingObjectPtr callback)
{
    GameCenterLoadScores(ToUTF8(leaderboard), callback);
}

void Internal_ShowAchievementsUI()
{
    GameCenterShowAchievementsUI();
}

void Internal_ShowLeaderboardUI()
{
    GameCenterShowLeaderboardUI();
}

void Internal_LoadUsers(ScriptingArrayPtr ids, ScriptingObjectPtr callback)
{
    GameCenterLoadUsers(ids, callback);
}

void Internal_ResetAllAchievements()
{
    GameCenterResetAllAchievements();
}

void Internal_ShowDefaultAchievementBanner(bool show)
{
    GameCenterSetShowDefaultAchievementBanner(show);
}

void Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboard, int32_t timeScope)
{
    GameCenterShowSpecificLeaderboardUI(ToUTF8(leaderboard), timeScope);
}

// Starts a score load with a fresh record, which takes the place of the one from the previous
// load. The record is filled in and stored in the managed field before the bridge is called, so
// the field already shows the new load while the bridge works.
void GcLeaderboard_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr leaderboard, int32_t rangeStart,
                                       int32_t rangeLength, ScriptingArrayPtr ids, int32_t playerScope,
                                       int32_t timeScope, ScriptingObjectPtr callback)
{
    GcLeaderboardRecord** field = RecordField(self);
    // Leaves before anything is allocated, so no record is left without a field to own it.
    if (field == nullptr)
        return;
    // The label must match the one GcLeaderboardReplaceRecord passes to EngineDelete, since that
    // is where this record is freed.
    GcLeaderboardRecord* record = EngineNew<GcLeaderboardRecord>(kMemNewDelete);
    record->owner = self;
    // Set before the bridge call because the bridge clears it when the load is answered; set
    // afterwards, it would leave the leaderboard loading for good.
    record->loading = true;
    GcLeaderboardReplaceRecord(*field, record);
    GcLeaderboardLoadScores(record, ids, ToUTF8(leaderboard), rangeStart, rangeLength, playerScope, timeScope,
                            callback);
}

bool GcLeaderboard_Loading(ScriptingObjectPtr self)
{
    GcLeaderboardRecord** field = RecordField(self);
    // The field can hold null before the first load or after a dispose; the bridge answers false
    // for that.
    return field != nullptr && GcLeaderboardIsLoading(*field);
}

void GcLeaderboard_Dispose(ScriptingObjectPtr self)
{
    // Frees the record and leaves null in the field, so a second dispose finds nothing to free.
    if (GcLeaderboardRecord** field = RecordField(self))
        GcLeaderboardReplaceRecord(*field, nullptr);
}

void InstallGameCenterStep()
{
    // From here on the player loop delivers queued callbacks; until this runs they only collect in
    // the queue.
    SetPlayerLoopStep(kPlayerLoopStepGameCenterUpdate, &DispatchPendingGameCenterCallback);
}

void GameCenterModuleNoOp() {}

// The prefix and the name are joined as adjacent string literals, so the name must be a literal
// too: "GcLeaderboard::Loading" becomes
// "OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading". The cast drops the function's
// type, so the compiler cannot check a signature against its managed declaration; change both
// together.
#define GAME_CENTER_CALL(name, function)                                                                               \
    RegisterInternalCall("OrvixEngine.SocialPlatforms.GameCenter." name, reinterpret_cast<const void*>(&function))
} // namespace

void GcLeaderboardReplaceRecord(GcLeaderboardRecord*& field, GcLeaderboardRecord* record)
{
    // Storing the record already held must not free it, or the field would keep a pointer to freed
    // memory. With a different record or null, the old one is deleted first.
    if (field != nullptr && field != record)
        EngineDelete(field, kMemNewDelete);
    // The field is a reference, so for the calls above this writes straight into the managed
    // object.
    field = record;
}

void RegisterGameCenterInternalCalls()
{
    GAME_CENTER_CALL("GameCenterPlatform::Internal_Authenticate", Internal_Authenticate);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_Authenticated", Internal_Authenticated);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_UserName", Internal_UserName);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_UserID", Internal_UserID);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_Underage", Internal_Underage);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_UserImage", Internal_UserImage);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_LoadFriends", Internal_LoadFriends);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_LoadAchievementDescriptions", Internal_LoadAchievementDescriptions);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_LoadAchievements", Internal_LoadAchievements);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_ReportProgress", Internal_ReportProgress);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_ReportScore", Internal_ReportScore);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_LoadScores", Internal_LoadScores);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_ShowAchievementsUI", Internal_ShowAchievementsUI);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_ShowLeaderboardUI", Internal_ShowLeaderboardUI);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_LoadUsers", Internal_LoadUsers);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_ResetAllAchievements", Internal_ResetAllAchievements);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_ShowDefaultAchievementBanner",
                     Internal_ShowDefaultAchievementBanner);
    GAME_CENTER_CALL("GameCenterPlatform::Internal_ShowSpecificLeaderboardUI", Internal_ShowSpecificLeaderboardUI);
    // The GcLeaderboard calls are instance methods: their native functions take the managed object
    // as the first parameter, unlike the GameCenterPlatform ones.
    GAME_CENTER_CALL("GcLeaderboard::Internal_LoadScores", GcLeaderboard_Internal_LoadScores);
    GAME_CENTER_CALL("GcLeaderboard::Loading", GcLeaderboard_Loading);
    GAME_CENTER_CALL("GcLeaderboard::Dispose", GcLeaderboard_Dispose);
}

void RegisterGameCenterModule()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    // Only registers the function; the step is installed when the initialize callbacks are
    // invoked.
    callbacks.initialize.Register(&InstallGameCenterStep);
    callbacks.moduleNoOp.Register(&GameCenterModuleNoOp);
    callbacks.cleanup.Register(&GameCenterModuleNoOp);
}
