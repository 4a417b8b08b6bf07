// The Game Center platform's requests and the layer's answers.
#include "Runtime/Mono/ManagedApi/GameCenterModule/GameCenterPlatform.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialTexts.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::SocialPlatforms::GameCenter
{
namespace
{
const char kNamespace[] = "OrvixEngine.SocialPlatforms.GameCenter";

#define GC_CALL(type, name)                                                                                            \
    const InternalCall<type> s_##name("OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #name)
GC_CALL(void(), Internal_Authenticate);
GC_CALL(bool(), Internal_Authenticated);
GC_CALL(KestromString*(), Internal_UserName);
GC_CALL(KestromString*(), Internal_UserID);
GC_CALL(bool(), Internal_Underage);
GC_CALL(Texture2D*(), Internal_UserImage);
GC_CALL(void(KestromObject*), Internal_LoadFriends);
GC_CALL(void(KestromString*, double, KestromObject*), Internal_ReportProgress);
GC_CALL(void(int64_t, KestromString*, KestromObject*), Internal_ReportScore);
GC_CALL(void(), Internal_ShowAchievementsUI);
GC_CALL(void(), Internal_ShowLeaderboardUI);
GC_CALL(void(), Internal_ResetAllAchievements);
#undef GC_CALL
const InstanceInternalCall<void(GcLeaderboard*, KestromString*, int32_t, int32_t, ManagedArray<KestromString*>*,
                                int32_t, int32_t, KestromObject*)>
    s_BoardLoadScores("OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores");
const InstanceInternalCall<bool(GcLeaderboard*)>
    s_BoardLoading("OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading");
const InstanceInternalCall<void(GcLeaderboard*)>
    s_BoardDispose("OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose");

struct PlatformStatics
{
    KestromField* authenticateCallback = nullptr;
    KestromField* authenticateSimple = nullptr;
    KestromField* resetAchievements = nullptr;
    KestromField* localUser = nullptr;
    KestromField* gcBoards = nullptr;
};
PlatformStatics s_Statics;

template <class T> T& Static(KestromField* PlatformStatics::*field)
{
    GameCenterPlatform::ManagedClass();
    return ManagedStatic<T>(s_Statics.*field);
}

ManagedList<GcLeaderboard>* Boards()
{
    KestromObject*& boards = Static<KestromObject*>(&PlatformStatics::gcBoards);
    if (boards == nullptr)
        boards = ManagedList<GcLeaderboard>::New();
    return static_cast<ManagedList<GcLeaderboard>*>(boards);
}

void Say(const char* text)
{
    Debug::LogMessage(&KestromStringFromUTF8(text)->object);
}

// The authentication check of every request.
bool Authenticated(GameCenterPlatform* platform)
{
    if (platform->get_localUser()->get_authenticated())
        return true;
    Say(kNotAuthenticated);
    return false;
}

void Answer(OrvixAction<bool>* callback, bool value)
{
    if (callback != nullptr)
        callback->Invoke(value);
}
} // namespace

GameCenterPlatform* GameCenterPlatform::New()
{
    return static_cast<GameCenterPlatform*>(KestromAllocateObject(ManagedClass()));
}

void GameCenterPlatform::Authenticate(LocalUser*, OrvixAction<bool, KestromString*>* callback)
{
    Static<KestromObject*>(&PlatformStatics::authenticateCallback) = callback;
    s_Internal_Authenticate();
}

void GameCenterPlatform::Authenticate(LocalUser* user, OrvixAction<bool>* callback)
{
    // The one-argument form's callback hears the same answer without its text.
    Authenticate(user, static_cast<OrvixAction<bool, KestromString*>*>(nullptr));
    Static<KestromObject*>(&PlatformStatics::authenticateSimple) = callback;
}

LocalUser* GameCenterPlatform::get_localUser()
{
    KestromObject*& user = Static<KestromObject*>(&PlatformStatics::localUser);
    if (user == nullptr)
        user = LocalUser::New();
    auto* local = static_cast<LocalUser*>(user);
    if (s_Internal_Authenticated() && KestromStringToUTF8(local->get_id()) == kDefaultUserID)
        PopulateLocalUser();
    return local;
}

void GameCenterPlatform::PopulateLocalUser()
{
    KestromObject*& user = Static<KestromObject*>(&PlatformStatics::localUser);
    if (user == nullptr)
        user = LocalUser::New();
    auto* local = static_cast<LocalUser*>(user);
    local->SetAuthenticated(s_Internal_Authenticated());
    local->SetUserName(s_Internal_UserName());
    local->SetUserID(s_Internal_UserID());
    local->SetUnderage(s_Internal_Underage());
    local->SetImage(s_Internal_UserImage());
}

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result, KestromString* error)
{
    PopulateLocalUser();
    KestromObject*& pending = Static<KestromObject*>(&PlatformStatics::authenticateCallback);
    if (pending != nullptr)
    {
        auto* callback = static_cast<OrvixAction<bool, KestromString*>*>(pending);
        pending = nullptr;
        callback->Invoke(result == 1, error);
    }
    // The one-argument form's callback waits here.
    KestromObject*& simple = Static<KestromObject*>(&PlatformStatics::authenticateSimple);
    if (simple != nullptr)
    {
        auto* callback = static_cast<OrvixAction<bool>*>(simple);
        simple = nullptr;
        callback->Invoke(result == 1);
    }
}

void GameCenterPlatform::LoadFriends(LocalUser*, OrvixAction<bool>* callback)
{
    if (!Authenticated(this))
        return Answer(callback, false);
    s_Internal_LoadFriends(callback);
}

void GameCenterPlatform::ReportScore(int64_t score, KestromString* board, OrvixAction<bool>* callback)
{
    if (!Authenticated(this))
        return Answer(callback, false);
    s_Internal_ReportScore(score, board, callback);
}

void GameCenterPlatform::ReportProgress(KestromString* id, double progress, OrvixAction<bool>* callback)
{
    if (!Authenticated(this))
        return Answer(callback, false);
    s_Internal_ReportProgress(id, progress, callback);
}

void GameCenterPlatform::LoadScores(Leaderboard* board, OrvixAction<bool>* callback)
{
    if (!Authenticated(this))
        return Answer(callback, false);
    GcLeaderboard* query = GcLeaderboard::New(board);
    Boards()->Add(query);
    ManagedArray<KestromString*>* filter = board->GetUserFilter();
    query->Internal_LoadScores(board->id, board->range.from, board->range.count,
                               filter != nullptr && filter->Length() > 0 ? filter : nullptr, int32_t(board->userScope),
                               int32_t(board->timeScope), callback);
}

bool GameCenterPlatform::GetLoading(Leaderboard* board)
{
    if (!Authenticated(this))
        return false;
    ManagedList<GcLeaderboard>* boards = Boards();
    for (int32_t i = 0; i < boards->Count(); ++i)
        if ((*boards)[i]->Contains(board))
            return (*boards)[i]->Loading();
    return false;
}

void GameCenterPlatform::ResetAllAchievements(OrvixAction<bool>* callback)
{
    Static<KestromObject*>(&PlatformStatics::resetAchievements) = callback;
    s_Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowAchievementsUI()
{
    if (Authenticated(this))
        s_Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    if (Authenticated(this))
        s_Internal_ShowLeaderboardUI();
}

void GameCenterPlatform::ClearFriends(int32_t) {}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(OrvixAction<bool>* callback, int32_t result)
{
    Answer(callback, result == 1);
}

void GameCenterPlatform::ProgressCallbackWrapper(OrvixAction<bool>* callback, bool success)
{
    Answer(callback, success);
}

void GameCenterPlatform::ScoreCallbackWrapper(OrvixAction<bool>* callback, bool success)
{
    Answer(callback, success);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(OrvixAction<bool>* callback, bool success)
{
    Answer(callback, success);
    // Answered queries leave the list and release their native records.
    ManagedList<GcLeaderboard>* boards = Boards();
    for (int32_t i = boards->Count() - 1; i >= 0; --i)
    {
        GcLeaderboard* board = (*boards)[i];
        if (!board->Loading())
        {
            board->Dispose();
            boards->RemoveAt(i);
        }
    }
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    KestromObject*& pending = Static<KestromObject*>(&PlatformStatics::resetAchievements);
    if (pending != nullptr)
        static_cast<OrvixAction<bool>*>(pending)->Invoke(result);
}

int32_t GameCenterPlatform::LoadingBoardCount()
{
    return Boards()->Count();
}

GcLeaderboard* GcLeaderboard::New(Leaderboard* board)
{
    auto* query = static_cast<GcLeaderboard*>(KestromAllocateObject(ManagedClass()));
    query->m_GenericLeaderboard = board;
    return query;
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(KestromString* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(KestromString* category, int32_t from, int32_t count,
                                        ManagedArray<KestromString*>* userIDs, int32_t playerScope, int32_t timeScope,
                                        KestromObject* callback)
{
    s_BoardLoadScores(this, category, from, count, userIDs, playerScope, timeScope, callback);
}

bool GcLeaderboard::Loading()
{
    return s_BoardLoading(this);
}

void GcLeaderboard::Dispose()
{
    s_BoardDispose(this);
}

void GcLeaderboard::Finalize(KestromObject* board)
{
    if (s_BoardDispose.Resolves())
        s_BoardDispose(static_cast<GcLeaderboard*>(board));
}

KestromClass* GcLeaderboard::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<GcLeaderboard>(GameCenterModuleImage(), kNamespace, "GcLeaderboard", nullptr)
                .Field<&GcLeaderboard::m_InternalLeaderboard>("m_InternalLeaderboard", 0x1)
                .Field<&GcLeaderboard::m_GenericLeaderboard>("m_GenericLeaderboard", 0x1)
                .Method<&GcLeaderboard::Contains>("Contains")
                .Method<&GcLeaderboard::SetMaxRange>("SetMaxRange")
                .Method<&GcLeaderboard::SetTitle>("SetTitle")
                .Method<&GcLeaderboard::Loading>("Loading")
                .Method<&GcLeaderboard::Dispose>("Dispose")
                .Done();
        klass->finalizer = &GcLeaderboard::Finalize;
        return klass;
    }();
    return s_Class;
}

KestromClass* GameCenterPlatform::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<GameCenterPlatform>(GameCenterModuleImage(), kNamespace, "GameCenterPlatform",
                                                       nullptr)
                .Method<&GameCenterPlatform::get_localUser>("get_localUser")
                .Method<&GameCenterPlatform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper")
                .Method<&GameCenterPlatform::PopulateLocalUser>("PopulateLocalUser")
                .Method<&GameCenterPlatform::ClearFriends>("ClearFriends")
                .Method<&GameCenterPlatform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper")
                .Method<&GameCenterPlatform::ProgressCallbackWrapper>("ProgressCallbackWrapper")
                .Method<&GameCenterPlatform::ScoreCallbackWrapper>("ScoreCallbackWrapper")
                .Method<&GameCenterPlatform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper")
                .Method<&GameCenterPlatform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback")
                .Done();
        s_Statics.authenticateCallback = AddManagedStaticField<KestromObject*>(klass, "s_AuthenticateCallback");
        s_Statics.authenticateSimple = AddManagedStaticField<KestromObject*>(klass, "s_AuthenticateSimpleCallback");
        s_Statics.resetAchievements = AddManagedStaticField<KestromObject*>(klass, "s_ResetAchievements");
        s_Statics.localUser = AddManagedStaticField<KestromObject*>(klass, "m_LocalUser");
        s_Statics.gcBoards = AddManagedStaticField<KestromObject*>(klass, "m_GcBoards");
        return klass;
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_Registrar(
    []
    {
        GcLeaderboard::ManagedClass();
        GameCenterPlatform::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::SocialPlatforms::GameCenter
