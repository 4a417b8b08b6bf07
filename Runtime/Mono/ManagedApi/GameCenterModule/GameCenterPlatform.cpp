// The Game Center platform's requests and the layer's answers.
#include "Runtime/Mono/ManagedApi/GameCenterModule/GameCenterPlatform.h"

#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialTexts.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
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
// Sends Game Center requests to the native layer through internal calls and turns the layer's
// answers into managed objects and callback invocations. Request methods that need a signed-in
// player check the cached local user first and answer with false or an empty array when there is
// none; otherwise the callback travels with the call, or waits in a static field for
// authentication and reset. Answers for descriptions, friends and users come in steps: a Clear
// method sizes a cache, Set methods fill its entries, and a Trigger method hands the result over.
// Platform state lives in managed static fields, so every platform object shares it. Leaderboard
// queries are tracked in a shared list until an answer finds them finished.
const char kNamespace[] = "OrvixEngine.SocialPlatforms.GameCenter";

// Declares one bound call per line and builds the managed name from the same word, so
// GC_CALL(bool(), Internal_Authenticated) gives s_Internal_Authenticated, bound to
// "…GameCenterPlatform::Internal_Authenticated". Commas in a signature are protected by its own
// parentheses, so the macro still sees two arguments.
#define GC_CALL(type, name)                                                                                            \
    const InternalCall<type> s_##name("OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #name)
GC_CALL(void(), Internal_Authenticate);
GC_CALL(bool(), Internal_Authenticated);
GC_CALL(KestromString*(), Internal_UserName);
GC_CALL(KestromString*(), Internal_UserID);
GC_CALL(bool(), Internal_Underage);
GC_CALL(Texture2D*(), Internal_UserImage);
GC_CALL(void(KestromObject*), Internal_LoadFriends);
GC_CALL(void(KestromObject*), Internal_LoadAchievementDescriptions);
GC_CALL(void(KestromObject*), Internal_LoadAchievements);
GC_CALL(void(KestromString*, KestromObject*), Internal_LoadScores);
GC_CALL(void(ManagedArray<KestromString*>*, KestromObject*), Internal_LoadUsers);
GC_CALL(void(bool), Internal_ShowDefaultAchievementBanner);
GC_CALL(void(KestromString*, int32_t), Internal_ShowSpecificLeaderboardUI);
GC_CALL(void(KestromString*, double, KestromObject*), Internal_ReportProgress);
GC_CALL(void(int64_t, KestromString*, KestromObject*), Internal_ReportScore);
GC_CALL(void(), Internal_ShowAchievementsUI);
GC_CALL(void(), Internal_ShowLeaderboardUI);
GC_CALL(void(), Internal_ResetAllAchievements);
#undef GC_CALL
// The leaderboard calls are spelled out because the macro's prefix names the platform class. They
// are instance calls: the query object itself is the first argument.
const InstanceInternalCall<void(GcLeaderboard*, KestromString*, int32_t, int32_t, ManagedArray<KestromString*>*,
                                int32_t, int32_t, KestromObject*)>
    s_BoardLoadScores("OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores");
const InstanceInternalCall<bool(GcLeaderboard*)>
    s_BoardLoading("OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading");
const InstanceInternalCall<void(GcLeaderboard*)>
    s_BoardDispose("OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose");

// Handles to the managed static fields, not the values in them. They stay null until
// GameCenterPlatform::ManagedClass() has run, which is why code reaches them through Static().
struct PlatformStatics
{
    // Each Authenticate form fills its own slot and nulls the other, so after a request no more
    // than one of these two holds a callback.
    KestromField* authenticateCallback = nullptr;
    KestromField* authenticateSimple = nullptr;
    KestromField* resetAchievements = nullptr;
    KestromField* localUser = nullptr;
    KestromField* gcBoards = nullptr;
    KestromField* adCache = nullptr;
    KestromField* friends = nullptr;
    KestromField* users = nullptr;
};
PlatformStatics s_Statics;

// Returns a reference to the static field's storage, so assigning through the result changes the
// field itself. T has to match the type the field was added with, which is KestromObject* for all
// of them.
template <class T> T& Static(KestromField* PlatformStatics::*field)
{
    // Building the class fills s_Statics. Without this call a first use would read a null field
    // handle on the next line.
    GameCenterPlatform::ManagedClass();
    return ManagedStatic<T>(s_Statics.*field);
}

ManagedList<GcLeaderboard>* Boards()
{
    // The reference lets the assignment below store the new list in the static field, so later
    // calls return the same list.
    KestromObject*& boards = Static<KestromObject*>(&PlatformStatics::gcBoards);
    if (boards == nullptr)
        boards = ManagedList<GcLeaderboard>::New();
    return static_cast<ManagedList<GcLeaderboard>*>(boards);
}

void Say(const char* text)
{
    GameCenterSay(text);
}

// Gives the typed view of a cache field and puts an empty array there on first use, so callers can
// read Length() without a null check. The result is a reference to the field: Resize assigns
// through it to replace the array.
template <class E> ManagedArray<E>*& Cache(KestromField* PlatformStatics::*field)
{
    KestromObject*& slot = Static<KestromObject*>(field);
    if (slot == nullptr)
        slot = &ManagedArray<E>::New(0)->object;
    // The slot is stored as a KestromObject* taken from the array's object member and read back
    // here as the array pointer, so this relies on object being the first thing in ManagedArray.
    return reinterpret_cast<ManagedArray<E>*&>(slot);
}

// A new cache of the size unless it has that size already (its entries then survive).
template <class E> void Resize(KestromField* PlatformStatics::*field, int32_t size)
{
    ManagedArray<E>*& cache = Cache<E>(field);
    // The sign is tested before the conversion, since -1 would turn into 18446744073709551615 and
    // be taken as a length. A negative size leaves the cache as it was. With a cache of length 3,
    // size 3 keeps the array and its entries, size 5 gives a new array of 5, and size 0 an empty
    // one.
    if (size >= 0 && cache->Length() != uint64_t(size))
        cache = ManagedArray<E>::New(uint64_t(size));
}

// A refused request hands over an empty array rather than null, so the callback can loop over its
// argument without a check. A null callback is ignored.
template <class E> void AnswerEmpty(OrvixAction<ManagedArray<E>*>* callback)
{
    if (callback != nullptr)
        callback->Invoke(ManagedArray<E>::New(0));
}

// The authentication check of every request.
bool Authenticated(GameCenterPlatform* platform)
{
    // get_localUser may refresh the user from the layer first, so a request made after sign-in can
    // pass even if the user object still held its default values.
    if (platform->get_localUser()->get_authenticated())
        return true;
    Say(kNotAuthenticated);
    return false;
}

// Tolerates a null callback, so requests and wrappers can pass on whatever the caller gave them.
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

// A second request before the answer replaces the pending callback, of either form; the layer may
// answer at once, so the callback is in place before the request goes out.
void GameCenterPlatform::Authenticate(LocalUser*, OrvixAction<bool, KestromString*>* callback)
{
    Static<KestromObject*>(&PlatformStatics::authenticateCallback) = callback;
    Static<KestromObject*>(&PlatformStatics::authenticateSimple) = nullptr;
    s_Internal_Authenticate();
}

// The one-argument form hears the same answer without its text.
void GameCenterPlatform::Authenticate(LocalUser*, OrvixAction<bool>* callback)
{
    Static<KestromObject*>(&PlatformStatics::authenticateCallback) = nullptr;
    Static<KestromObject*>(&PlatformStatics::authenticateSimple) = callback;
    s_Internal_Authenticate();
}

// Creates the user on first use, so it returns an object even before sign-in. The user is filled
// from the layer only while it still has the default ID; after that the cached values are returned
// until AuthenticateCallbackWrapper or a direct PopulateLocalUser call reads them again.
LocalUser* GameCenterPlatform::get_localUser()
{
    KestromObject*& user = Static<KestromObject*>(&PlatformStatics::localUser);
    if (user == nullptr)
        user = LocalUser::New();
    auto* local = static_cast<LocalUser*>(user);
    // The layer is asked first, so the ID is converted and compared only when the layer reports a
    // signed-in player.
    if (s_Internal_Authenticated() && KestromStringToUTF8(local->get_id()) == kDefaultUserID)
        PopulateLocalUser();
    return local;
}

// Copies the layer's current values into the one shared user object, so code that already holds
// that object sees the new values too.
void GameCenterPlatform::PopulateLocalUser()
{
    // The user is fetched from its field here rather than through get_localUser, which calls this
    // method while the ID is still the default one and would recurse.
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
    // The user is filled before either callback runs, so a callback that reads localUser sees the
    // state this answer brought.
    PopulateLocalUser();
    KestromObject*& pending = Static<KestromObject*>(&PlatformStatics::authenticateCallback);
    if (pending != nullptr)
    {
        auto* callback = static_cast<OrvixAction<bool, KestromString*>*>(pending);
        // The slot is emptied before the call. A callback that starts another two-argument
        // Authenticate puts its new callback in this slot, and clearing it afterwards would lose
        // that one.
        pending = nullptr;
        // Only result 1 counts as success; 0, 2 or a negative value gives false. The error text is
        // passed on unchanged in both cases.
        callback->Invoke(result == 1, error);
    }
    // The one-argument form's callback waits here.
    KestromObject*& simple = Static<KestromObject*>(&PlatformStatics::authenticateSimple);
    if (simple != nullptr)
    {
        auto* callback = static_cast<OrvixAction<bool>*>(simple);
        // Emptied first for the same reason as above: a new one-argument request made inside the
        // callback has to survive it.
        simple = nullptr;
        callback->Invoke(result == 1);
    }
}

// The callback goes to the layer with the request and is not kept in a static field, so several
// such requests can be pending without replacing one another. The friends themselves are not
// passed to it: TriggerFriendsCallbackWrapper stores them on the local user and answers with a
// bool.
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

// Wraps the board in a GcLeaderboard query that remembers where the results belong, then sends the
// board's ID, range, scopes and user filter to the layer.
void GameCenterPlatform::LoadScores(Leaderboard* board, OrvixAction<bool>* callback)
{
    if (!Authenticated(this))
        return Answer(callback, false);
    GcLeaderboard* query = GcLeaderboard::New(board);
    // Listed before the request goes out, so an answer that arrives during the call already finds
    // the query in the list.
    Boards()->Add(query);
    ManagedArray<KestromString*>* filter = board->GetUserFilter();
    // An empty user filter is sent as null, the same as no filter at all; a filter with one or
    // more IDs is passed as it is.
    query->Internal_LoadScores(board->id, board->range.from, board->range.count,
                               filter != nullptr && filter->Length() > 0 ? filter : nullptr, int32_t(board->userScope),
                               int32_t(board->timeScope), callback);
}

// Searches the tracked queries for one that contains the board and returns that query's own
// loading state. The first match in the order of adding decides. A board without a tracked query,
// or a player who is not signed in, gives false.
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

void GameCenterPlatform::LoadAchievementDescriptions(OrvixAction<ManagedArray<AchievementDescription*>*>* callback)
{
    if (!Authenticated(this))
        return AnswerEmpty(callback);
    s_Internal_LoadAchievementDescriptions(callback);
}

void GameCenterPlatform::LoadAchievements(OrvixAction<ManagedArray<Achievement*>*>* callback)
{
    if (!Authenticated(this))
        return AnswerEmpty(callback);
    s_Internal_LoadAchievements(callback);
}

void GameCenterPlatform::LoadScores(KestromString* board, OrvixAction<ManagedArray<Score*>*>* callback)
{
    if (!Authenticated(this))
        return AnswerEmpty(callback);
    s_Internal_LoadScores(board, callback);
}

void GameCenterPlatform::LoadUsers(ManagedArray<KestromString*>* userIDs,
                                   OrvixAction<ManagedArray<UserProfile*>*>* callback)
{
    if (!Authenticated(this))
        return AnswerEmpty(callback);
    s_Internal_LoadUsers(userIDs, callback);
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    s_Internal_ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform::ShowLeaderboardUI(KestromString* board, TimeScope scope)
{
    s_Internal_ShowSpecificLeaderboardUI(board, int32_t(scope));
}

// The callback is stored before the call, so an answer given during the call finds it.
// TriggerResetAchievementCallback reads it from there.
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

// Starts a round of descriptions by giving the cache its size; SetAchievementDescription accepts
// only numbers below it. When the size is unchanged the old entries stay until they are
// overwritten.
void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    Resize<AchievementDescription*>(&PlatformStatics::adCache, size);
}

// Converts one native record and stores it at its number. A number outside the cache raises a
// managed IndexOutOfRangeException: with a cache of 3, numbers 0 to 2 are accepted, 3 and -1 are
// not.
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    ManagedArray<AchievementDescription*>* cache = Cache<AchievementDescription*>(&PlatformStatics::adCache);
    if (number < 0 || uint64_t(number) >= cache->Length())
        KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    cache->Elements()[number] = data.ToAchievementDescription();
}

// Unlike SetAchievementDescription, a number outside the cache is only reported and the image
// dropped. The image is set on the stored entry, so the description for that number has to be set
// first.
void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, int32_t number)
{
    ManagedArray<AchievementDescription*>* cache = Cache<AchievementDescription*>(&PlatformStatics::adCache);
    if (number < 0 || uint64_t(number) >= cache->Length())
    {
        Say("Achievement description image could not be set: the index is outside the cache.");
        return;
    }
    cache->Elements()[number]->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback(
    OrvixAction<ManagedArray<AchievementDescription*>*>* callback)
{
    if (callback == nullptr)
        return;
    ManagedArray<AchievementDescription*>* cache = Cache<AchievementDescription*>(&PlatformStatics::adCache);
    if (cache->Length() == 0)
        Say("No achievement descriptions returned.");
    // The callback gets the cache array itself, not a copy, so a later round of the same size
    // writes into the array it received. An empty cache is reported but still delivered.
    callback->Invoke(cache);
}

// Converts the native records into new Achievement objects, one for each and in the same order.
// Without a callback nothing is converted or reported.
void GameCenterPlatform::AchievementCallbackWrapper(OrvixAction<ManagedArray<Achievement*>*>* callback,
                                                    ManagedArray<GcAchievementData>* result)
{
    if (callback == nullptr)
        return;
    // A null result counts as zero records, so the loop below never touches it and the callback
    // still gets an empty array.
    const uint64_t count = result != nullptr ? result->Length() : 0;
    if (count == 0)
        Say("No achievements returned.");
    auto* achievements = ManagedArray<Achievement*>::New(count);
    for (uint64_t i = 0; i < count; ++i)
        achievements->Elements()[i] = result->Elements()[i].ToAchievement();
    callback->Invoke(achievements);
}

// Works like AchievementCallbackWrapper, with null taken as no records, but an empty result is
// delivered without a message.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(OrvixAction<ManagedArray<Score*>*>* callback,
                                                    ManagedArray<GcScoreData>* result)
{
    if (callback == nullptr)
        return;
    const uint64_t count = result != nullptr ? result->Length() : 0;
    auto* scores = ManagedArray<Score*>::New(count);
    for (uint64_t i = 0; i < count; ++i)
        scores->Elements()[i] = result->Elements()[i].ToScore();
    callback->Invoke(scores);
}

// Sizes the friends cache before SetFriends and SetFriendImage fill it. An unchanged size keeps
// the previous entries.
void GameCenterPlatform::ClearFriends(int32_t size)
{
    Resize<UserProfile*>(&PlatformStatics::friends, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    data.AddToArray(Cache<UserProfile*>(&PlatformStatics::friends), number);
}

void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t number)
{
    SafeSetUserImage(Cache<UserProfile*>(&PlatformStatics::friends), texture, number);
}

// Ends a friends round: the cached profiles are converted to an IUserProfile array and stored on
// the local user. This happens whatever the result is; only the bool given to the callback depends
// on it.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(OrvixAction<bool>* callback, int32_t result)
{
    // The platform object made here serves only to call an instance method. The user it returns
    // comes from the static field, so it is the same one other platform objects see. The friends
    // are stored before the answer, so the callback can read them.
    static_cast<LocalUser*>(New()->get_localUser())
        ->SetFriends(ManagedCastArray<IUserProfile>(Cache<UserProfile*>(&PlatformStatics::friends)));
    Answer(callback, result == 1);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    Resize<UserProfile*>(&PlatformStatics::users, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    data.AddToArray(Cache<UserProfile*>(&PlatformStatics::users), number);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t number)
{
    SafeSetUserImage(Cache<UserProfile*>(&PlatformStatics::users), texture, number);
}

// Hands over the users cache itself, as filled by SetUser and SetUserImage since ClearUsers sized
// it. The callback may therefore get an array that a later round of the same size fills again.
void GameCenterPlatform::TriggerUsersCallbackWrapper(OrvixAction<ManagedArray<UserProfile*>*>* callback)
{
    if (callback != nullptr)
        callback->Invoke(Cache<UserProfile*>(&PlatformStatics::users));
}

// Shared by friends and users. A null array or a number outside it is reported and the image
// dropped, with no exception. The entry must already hold a profile, so the profile is set before
// its image.
void GameCenterPlatform::SafeSetUserImage(ManagedArray<UserProfile*>* array, Texture2D* texture, int32_t number)
{
    if (array == nullptr || number < 0 || uint64_t(number) >= array->Length())
    {
        Say("Failed to set user image: the index is outside the user list.");
        Say("The image is not stored.");
        return;
    }
    array->Elements()[number]->SetImage(texture);
}

void GameCenterPlatform::ProgressCallbackWrapper(OrvixAction<bool>* callback, bool success)
{
    Answer(callback, success);
}

void GameCenterPlatform::ScoreCallbackWrapper(OrvixAction<bool>* callback, bool success)
{
    Answer(callback, success);
}

// Answers the caller, then sweeps the whole list rather than looking for the one query that was
// answered, as the layer passes only the callback and the outcome. The callback runs first, so it
// still finds its query in the list, and queries it adds are part of the sweep.
void GameCenterPlatform::LeaderboardCallbackWrapper(OrvixAction<bool>* callback, bool success)
{
    Answer(callback, success);
    // Answered queries leave the list and release their native records.
    ManagedList<GcLeaderboard>* boards = Boards();
    // Runs from the end because RemoveAt moves later entries down. With queries 0 and 2 finished
    // out of three, it removes 2, keeps 1 and removes 0; counting upwards would skip the entry
    // that moves into a freed place.
    for (int32_t i = boards->Count() - 1; i >= 0; --i)
    {
        GcLeaderboard* board = (*boards)[i];
        if (!board->Loading())
        {
            // Disposed while the list still refers to it, then dropped from the list.
            board->Dispose();
            boards->RemoveAt(i);
        }
    }
}

// Passes the outcome to the callback that ResetAllAchievements stored; with none stored it does
// nothing.
void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    KestromObject*& pending = Static<KestromObject*>(&PlatformStatics::resetAchievements);
    if (pending != nullptr)
        static_cast<OrvixAction<bool>*>(pending)->Invoke(result);
}

// Counts the queries in the list. One that has finished is still counted until the next
// LeaderboardCallbackWrapper sweeps it out.
int32_t GameCenterPlatform::LoadingBoardCount()
{
    return Boards()->Count();
}

// Keeps the caller's board itself, so the Set methods below write the results straight into the
// object the caller passed to LoadScores.
GcLeaderboard* GcLeaderboard::New(Leaderboard* board)
{
    auto* query = static_cast<GcLeaderboard*>(KestromAllocateObject(ManagedClass()));
    query->m_GenericLeaderboard = board;
    return query;
}

// Replaces the board's scores with the converted records. Null data stores an empty array, while a
// query without a board ignores the call.
void GcLeaderboard::SetScores(ManagedArray<GcScoreData>* data)
{
    if (m_GenericLeaderboard == nullptr)
        return;
    const uint64_t count = data != nullptr ? data->Length() : 0;
    auto* scores = ManagedArray<IScore*>::New(count);
    // Each score is cast to IScore because the board's array holds the interface type rather than
    // Score.
    for (uint64_t i = 0; i < count; ++i)
        scores->Elements()[i] = ManagedCastTo<IScore>(data->Elements()[i].ToScore());
    m_GenericLeaderboard->SetScores(scores);
}

void GcLeaderboard::SetLocalScore(GcScoreData data)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(ManagedCastTo<IScore>(data.ToScore()));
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

// Set as the class's finalizer in ManagedClass, so it receives a plain object and casts it back to
// the query type.
void GcLeaderboard::Finalize(KestromObject* board)
{
    // The call is made only if it resolves, so finalizing a query does nothing where no native
    // dispose function is bound.
    if (s_BoardDispose.Resolves())
        s_BoardDispose(static_cast<GcLeaderboard*>(board));
}

KestromClass* GcLeaderboard::ManagedClass()
{
    // The lambda runs once, on the first call, and later calls return the same class. C++ also
    // makes other threads wait until that first run has finished.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<GcLeaderboard>(GameCenterModuleImage(), kNamespace, "GcLeaderboard", nullptr)
                .Field<&GcLeaderboard::m_InternalLeaderboard>("m_InternalLeaderboard", kKestromFieldPrivate)
                .Field<&GcLeaderboard::m_GenericLeaderboard>("m_GenericLeaderboard", kKestromFieldPrivate)
                .Method<&GcLeaderboard::Contains>("Contains")
                .Method<&GcLeaderboard::SetScores>("SetScores")
                .Method<&GcLeaderboard::SetLocalScore>("SetLocalScore")
                .Method<&GcLeaderboard::SetMaxRange>("SetMaxRange")
                .Method<&GcLeaderboard::SetTitle>("SetTitle")
                .Method<&GcLeaderboard::Loading>("Loading")
                .Method<&GcLeaderboard::Dispose>("Dispose")
                .Done();
        // Set inside the one-time setup, so the class already has its finalizer when
        // ManagedClass() returns and New allocates the first query.
        klass->finalizer = &GcLeaderboard::Finalize;
        return klass;
    }();
    return s_Class;
}

KestromClass* GameCenterPlatform::ManagedClass()
{
    // Built once, like GcLeaderboard's class, but this setup also fills s_Statics. Nothing inside
    // the lambda may call Static(), as that would enter ManagedClass() again before its static is
    // initialised.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<GameCenterPlatform>(GameCenterModuleImage(), kNamespace, "GameCenterPlatform",
                                                       nullptr)
                .Method<&GameCenterPlatform::get_localUser>("get_localUser")
                .Method<&GameCenterPlatform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper")
                .Method<&GameCenterPlatform::PopulateLocalUser>("PopulateLocalUser")
                .Method<&GameCenterPlatform::ClearAchievementDescriptions>("ClearAchievementDescriptions")
                .Method<&GameCenterPlatform::SetAchievementDescription>("SetAchievementDescription")
                .Method<&GameCenterPlatform::SetAchievementDescriptionImage>("SetAchievementDescriptionImage")
                .Method<&GameCenterPlatform::TriggerAchievementDescriptionCallback>(
                    "TriggerAchievementDescriptionCallback")
                .Method<&GameCenterPlatform::AchievementCallbackWrapper>("AchievementCallbackWrapper")
                .Method<&GameCenterPlatform::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper")
                .Method<&GameCenterPlatform::ClearFriends>("ClearFriends")
                .Method<&GameCenterPlatform::SetFriends>("SetFriends")
                .Method<&GameCenterPlatform::SetFriendImage>("SetFriendImage")
                .Method<&GameCenterPlatform::ClearUsers>("ClearUsers")
                .Method<&GameCenterPlatform::SetUser>("SetUser")
                .Method<&GameCenterPlatform::SetUserImage>("SetUserImage")
                .Method<&GameCenterPlatform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper")
                .Method<&GameCenterPlatform::SafeSetUserImage>("SafeSetUserImage")
                .Method<&GameCenterPlatform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper")
                .Method<&GameCenterPlatform::ProgressCallbackWrapper>("ProgressCallbackWrapper")
                .Method<&GameCenterPlatform::ScoreCallbackWrapper>("ScoreCallbackWrapper")
                .Method<&GameCenterPlatform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper")
                .Method<&GameCenterPlatform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback")
                .Done();
        // Each static field is added as a plain KestromObject*, matching the type Static() is used
        // with. A new member of PlatformStatics needs its line here, or its handle stays null.
        s_Statics.authenticateCallback = AddManagedStaticField<KestromObject*>(klass, "s_AuthenticateCallback");
        s_Statics.authenticateSimple = AddManagedStaticField<KestromObject*>(klass, "s_AuthenticateSimpleCallback");
        s_Statics.resetAchievements = AddManagedStaticField<KestromObject*>(klass, "s_ResetAchievements");
        s_Statics.localUser = AddManagedStaticField<KestromObject*>(klass, "m_LocalUser");
        s_Statics.gcBoards = AddManagedStaticField<KestromObject*>(klass, "m_GcBoards");
        s_Statics.adCache = AddManagedStaticField<KestromObject*>(klass, "s_adCache");
        s_Statics.friends = AddManagedStaticField<KestromObject*>(klass, "s_friends");
        s_Statics.users = AddManagedStaticField<KestromObject*>(klass, "s_users");
        return klass;
    }();
    return s_Class;
}

namespace
{
// Hands the registrar a function that builds both classes. If one was already built through an
// earlier ManagedClass() call, that call simply returns it again.
const KestromImageRegistrar s_GameCenterPlatformRegistrar(
    []
    {
        GcLeaderboard::ManagedClass();
        GameCenterPlatform::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::SocialPlatforms::GameCenter
