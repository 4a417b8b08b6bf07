// The social interfaces' records: each operation abstract, made from the member that names it.
#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialInterfaces.h"

#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialTypes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace OrvixEngine::SocialPlatforms
{
namespace
{
// SocialTypes.cpp uses the same text, which puts the interfaces and the classes that implement
// them in one managed namespace.
const char kNamespace[] = "OrvixEngine.SocialPlatforms";
// The runtime's own class flags, passed next to the metadata attributes below; the definition
// takes both, so a change to one usually needs the matching change to the other.
const uint32_t kInterface = kKestromClassInterface | kKestromClassAbstract;
// ECMA-335: public, interface, abstract.
const uint32_t kInterfaceFlags = 0xA1;
// An abstract method must also be virtual under ECMA-335, so the two flags go together on every
// interface method below.
const uint32_t kAbstract = kKestromMethodVirtual | kKestromMethodAbstract;

// Returns the definition still open, so each caller can chain its methods and close it with
// Done(). The parent is null because an interface has no base class.
template <class I> ManagedClassDefinition<I> DefineInterface(const char* name)
{
    return ManagedClassDefinition<I>(GameCenterModuleImage(), kNamespace, name, nullptr, kInterface, kInterfaceFlags);
}
} // namespace

// Defined here because the header only declares UserState and cannot see its enumerators. The
// value is a filler that gives the member a body; an object's real state comes from the method of
// its own class.
UserState IUserProfile::get_state()
{
    return UserState::Offline;
}

// Kept out of the header for the same reason as get_state: Global is not visible there.
UserScope ILeaderboard::get_userScope()
{
    return UserScope::Global;
}

// Range is an incomplete type in the header, so a body that returns one by value can only stand
// where SocialTypes.h is included. The filler is a value-initialized Range.
Range ILeaderboard::get_range()
{
    return {};
}

// Taking a Range by value also needs the full type once there is a body, even an empty one.
void ILeaderboard::set_range(Range) {}

TimeScope ILeaderboard::get_timeScope()
{
    return TimeScope::AllTime;
}

// Each Method call takes the member pointer for the signature and the string for the managed name.
// UserProfile registers the same five names, and that is how its methods answer for these;
// renaming one side alone would break the match.
KestromClass* IUserProfile::ManagedClass()
{
    static KestromClass* s_Class = DefineInterface<IUserProfile>("IUserProfile")
                                       .Method<&IUserProfile::get_userName>("get_userName", kAbstract)
                                       .Method<&IUserProfile::get_id>("get_id", kAbstract)
                                       .Method<&IUserProfile::get_isFriend>("get_isFriend", kAbstract)
                                       .Method<&IUserProfile::get_state>("get_state", kAbstract)
                                       .Method<&IUserProfile::get_image>("get_image", kAbstract)
                                       .Done();
    return s_Class;
}

// A local user is a user profile too: what holds an ILocalUser holds an IUserProfile.
KestromClass* ILocalUser::ManagedClass()
{
    // A lambda fills the static because there is a step between closing the definition and keeping
    // the class. It runs once, on the first call.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = DefineInterface<ILocalUser>("ILocalUser")
                                  .Method<&ILocalUser::get_friends>("get_friends", kAbstract)
                                  .Method<&ILocalUser::get_authenticated>("get_authenticated", kAbstract)
                                  .Method<&ILocalUser::get_underage>("get_underage", kAbstract)
                                  .Done();
        // Adds the profile interface to the finished class, so it has to follow Done(), which
        // yields the class. ILocalUser therefore lists just its own three operations and does not
        // repeat the profile's five.
        KestromImplementInterface(klass, ManagedClassOf<IUserProfile>());
        return klass;
    }();
    return s_Class;
}

// Only the ID and the percentage have setters. Completion, the hidden flag and the last report
// date can be read through the interface but not changed.
KestromClass* IAchievement::ManagedClass()
{
    static KestromClass* s_Class = DefineInterface<IAchievement>("IAchievement")
                                       .Method<&IAchievement::get_id>("get_id", kAbstract)
                                       .Method<&IAchievement::set_id>("set_id", kAbstract)
                                       .Method<&IAchievement::get_percentCompleted>("get_percentCompleted", kAbstract)
                                       .Method<&IAchievement::set_percentCompleted>("set_percentCompleted", kAbstract)
                                       .Method<&IAchievement::get_completed>("get_completed", kAbstract)
                                       .Method<&IAchievement::get_hidden>("get_hidden", kAbstract)
                                       .Method<&IAchievement::get_lastReportedDate>("get_lastReportedDate", kAbstract)
                                       .Done();
    return s_Class;
}

KestromClass* IAchievementDescription::ManagedClass()
{
    // A short local name that keeps the longer method lines below within the line width.
    typedef IAchievementDescription I;
    // The ID is the one property here with a setter; the title, image, texts, flag and points are
    // read-only through the interface.
    static KestromClass* s_Class = DefineInterface<I>("IAchievementDescription")
                                       .Method<&I::get_id>("get_id", kAbstract)
                                       .Method<&I::set_id>("set_id", kAbstract)
                                       .Method<&I::get_title>("get_title", kAbstract)
                                       .Method<&I::get_image>("get_image", kAbstract)
                                       .Method<&I::get_achievedDescription>("get_achievedDescription", kAbstract)
                                       .Method<&I::get_unachievedDescription>("get_unachievedDescription", kAbstract)
                                       .Method<&I::get_hidden>("get_hidden", kAbstract)
                                       .Method<&I::get_points>("get_points", kAbstract)
                                       .Done();
    return s_Class;
}

KestromClass* IScore::ManagedClass()
{
    // A script may set the board and the value of a score, which is what it needs to report one.
    // The date, formatted text, user and rank have getters alone.
    static KestromClass* s_Class = DefineInterface<IScore>("IScore")
                                       .Method<&IScore::get_leaderboardID>("get_leaderboardID", kAbstract)
                                       .Method<&IScore::set_leaderboardID>("set_leaderboardID", kAbstract)
                                       .Method<&IScore::get_value>("get_value", kAbstract)
                                       .Method<&IScore::set_value>("set_value", kAbstract)
                                       .Method<&IScore::get_date>("get_date", kAbstract)
                                       .Method<&IScore::get_formattedValue>("get_formattedValue", kAbstract)
                                       .Method<&IScore::get_userID>("get_userID", kAbstract)
                                       .Method<&IScore::get_rank>("get_rank", kAbstract)
                                       .Done();
    return s_Class;
}

KestromClass* ILeaderboard::ManagedClass()
{
    // The four properties with setters (ID, user scope, range, time scope) describe the query. The
    // loading flag, local score, maximum range, scores and title are read-only here; Leaderboard
    // fills them through methods of its own that are not part of this interface.
    static KestromClass* s_Class = DefineInterface<ILeaderboard>("ILeaderboard")
                                       .Method<&ILeaderboard::get_id>("get_id", kAbstract)
                                       .Method<&ILeaderboard::set_id>("set_id", kAbstract)
                                       .Method<&ILeaderboard::get_userScope>("get_userScope", kAbstract)
                                       .Method<&ILeaderboard::set_userScope>("set_userScope", kAbstract)
                                       .Method<&ILeaderboard::get_range>("get_range", kAbstract)
                                       .Method<&ILeaderboard::set_range>("set_range", kAbstract)
                                       .Method<&ILeaderboard::get_timeScope>("get_timeScope", kAbstract)
                                       .Method<&ILeaderboard::set_timeScope>("set_timeScope", kAbstract)
                                       .Method<&ILeaderboard::get_loading>("get_loading", kAbstract)
                                       .Method<&ILeaderboard::get_localUserScore>("get_localUserScore", kAbstract)
                                       .Method<&ILeaderboard::get_maxRange>("get_maxRange", kAbstract)
                                       .Method<&ILeaderboard::get_scores>("get_scores", kAbstract)
                                       .Method<&ILeaderboard::get_title>("get_title", kAbstract)
                                       .Done();
    return s_Class;
}
} // namespace OrvixEngine::SocialPlatforms
