// The social records' constructors and class records.
#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialTypes.h"

#include <cstdio>
#include <string>

#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialTexts.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

// Asked for anew by each class definition in this module, so the code counts on the same name
// giving the same image; that puts enums, interfaces, records and classes together.
KestromImage* GameCenterModuleImage()
{
    return KestromDefineImage(kGameCenterModuleImage);
}

namespace OrvixEngine::SocialPlatforms
{
namespace
{
const char kNamespace[] = "OrvixEngine.SocialPlatforms";
// Width and height of the texture given to a profile that has no picture yet.
const int32_t kDefaultImageSize = 32;

// Values follow the position in the list, starting at 0, so the order of the names is part of each
// enum's meaning.
KestromClass* Enum(const char* name, std::initializer_list<const char*> names)
{
    return DefineSequentialEnum(GameCenterModuleImage(), kNamespace, name, names);
}
} // namespace

// The order must match the C++ enum: Offline is fourth and so has the value 3.
// UserProfile::ToString looks the name up by number, so a name moved here would print the wrong
// state.
KestromClass* UserStateClass()
{
    static KestromClass* s_Class =
        Enum("UserState", {"Online", "OnlineAndAway", "OnlineAndBusy", "Offline", "Playing"});
    return s_Class;
}

// Global is 0 and FriendsOnly is 1; Leaderboard::ToString finds the name from the number.
KestromClass* UserScopeClass()
{
    static KestromClass* s_Class = Enum("UserScope", {"Global", "FriendsOnly"});
    return s_Class;
}

// Today is 0, Week is 1 and AllTime is 2, the last being what a new leaderboard starts with.
KestromClass* TimeScopeClass()
{
    static KestromClass* s_Class = Enum("TimeScope", {"Today", "Week", "AllTime"});
    return s_Class;
}

// Builds the profile of a user not known yet and hands it to the full constructor. The ID is the
// shared default text, which the platform compares against, so it must come from SocialTexts.h and
// not be typed again here. Each call makes a new texture.
UserProfile* UserProfile::New()
{
    return New(KestromStringFromUTF8(kPlaceholderUserName), KestromStringFromUTF8(kDefaultUserID), false,
               UserState::Offline, Texture2D::New(kDefaultImageSize, kDefaultImageSize));
}

// Keeps the name, ID and image pointers as passed, with no copy and no check. Both the default
// constructor above and the Game Center records end up here.
UserProfile* UserProfile::New(KestromString* name, KestromString* id, bool isFriend, UserState state, Texture2D* image)
{
    auto* profile = static_cast<UserProfile*>(KestromAllocateObject(ManagedClass()));
    profile->m_UserName = name;
    profile->m_ID = id;
    profile->m_IsFriend = isFriend;
    profile->m_State = state;
    profile->m_Image = image;
    return profile;
}

// Repeats the profile defaults instead of calling UserProfile::New, because that would allocate a
// UserProfile, which has no room for the local user's own fields. The friend, authenticated and
// underage flags are not set here, so they rely on a new object starting zeroed.
LocalUser* LocalUser::New()
{
    auto* user = static_cast<LocalUser*>(KestromAllocateObject(ManagedClass()));
    user->m_UserName = KestromStringFromUTF8(kPlaceholderUserName);
    user->m_ID = KestromStringFromUTF8(kDefaultUserID);
    user->m_State = UserState::Offline;
    user->m_Image = Texture2D::New(kDefaultImageSize, kDefaultImageSize);
    // An empty array and not null, so a script can loop over the friends before they have been
    // loaded.
    user->m_Friends = ManagedArray<IUserProfile*>::New(0);
    return user;
}

// Stores the values unchecked: a percentage of 150.0 stays 150.0, and the completed flag is not
// compared with it.
Achievement* Achievement::New(KestromString* id, double percentCompleted, bool completed, bool hidden,
                              KestromDateTime lastReportedDate)
{
    auto* achievement = static_cast<Achievement*>(KestromAllocateObject(ManagedClass()));
    achievement->id = id;
    achievement->percentCompleted = percentCompleted;
    achievement->m_Completed = completed;
    achievement->m_Hidden = hidden;
    achievement->m_LastReportedDate = lastReportedDate;
    return achievement;
}

// Meant for progress that has not been reported: not completed, not hidden and dated at the
// earliest time the type holds. Even 100.0 gives an achievement whose completed flag is false.
Achievement* Achievement::New(KestromString* id, double percentCompleted)
{
    return New(id, percentCompleted, false, false, KestromDateTimeMinValue());
}

// Starts from the placeholder ID at 0 percent, so the caller has to set the ID before it names a
// real achievement.
Achievement* Achievement::New()
{
    return New(KestromStringFromUTF8(kDefaultAchievementID), 0.0);
}

// Takes everything from the caller and supplies no defaults. The parameters follow the field order
// of GcAchievementDescriptionData, apart from the hidden flag, which is a bool here.
AchievementDescription* AchievementDescription::New(KestromString* id, KestromString* title, Texture2D* image,
                                                    KestromString* achievedDescription,
                                                    KestromString* unachievedDescription, bool hidden, int32_t points)
{
    auto* description = static_cast<AchievementDescription*>(KestromAllocateObject(ManagedClass()));
    description->id = id;
    description->m_Title = title;
    description->m_Image = image;
    description->m_AchievedDescription = achievedDescription;
    description->m_UnachievedDescription = unachievedDescription;
    description->m_Hidden = hidden;
    description->m_Points = points;
    return description;
}

// The user ID comes before the date and the formatted text after it. Both texts are strings, so
// exchanging them would compile and mix up player and value.
Score* Score::New(KestromString* leaderboardID, int64_t value, KestromString* userID, KestromDateTime date,
                  KestromString* formattedValue, int32_t rank)
{
    auto* score = static_cast<Score*>(KestromAllocateObject(ManagedClass()));
    score->leaderboardID = leaderboardID;
    score->value = value;
    score->m_UserID = userID;
    score->m_Date = date;
    score->m_FormattedValue = formattedValue;
    score->m_Rank = rank;
    return score;
}

// For a score made locally, before any service has ranked it: the default user, the current time
// and rank -1. The formatted text is fixed and not worked out from the value, so New(board, 250)
// has the value 250 but the formatted text "0".
Score* Score::New(KestromString* leaderboardID, int64_t value)
{
    return New(leaderboardID, value, KestromStringFromUTF8(kDefaultUserID), KestromDateTimeNow(),
               KestromStringFromUTF8(kDefaultFormattedValue), -1);
}

// Sets up a query that can be sent as it stands, apart from the ID, along with empty results. The
// loading flag and the maximum range are left out and rely on a new object starting zeroed.
Leaderboard* Leaderboard::New()
{
    auto* board = static_cast<Leaderboard*>(KestromAllocateObject(ManagedClass()));
    board->id = KestromStringFromUTF8(kDefaultLeaderboardID);
    // Title and ID share one string at first. Giving the board another ID later replaces just that
    // pointer, so the title keeps the placeholder until it is set too.
    board->m_Title = board->id;
    // Starts at 1 and asks for 10 entries; the second number is a count, not an end position.
    board->range = Range{1, 10};
    board->userScope = UserScope::Global;
    board->timeScope = TimeScope::AllTime;
    // The field holds the interface type, so the score goes through a managed cast. That works
    // because Score's class is registered as implementing IScore.
    board->m_LocalUserScore = ManagedCastTo<IScore>(Score::New(board->id, 0));
    // Empty arrays stand for no scores and no user filter, so readers get a length of 0 and not a
    // null.
    board->m_Scores = ManagedArray<IScore*>::New(0);
    board->m_UserIDs = ManagedArray<KestromString*>::New(0);
    return board;
}

namespace
{
std::string Utf8(const KestromString* text)
{
    return KestromStringToUTF8(text);
}

// Capitalized as .NET writes a Boolean, and so as a script would print it.
std::string Flag(bool value)
{
    return value ? "True" : "False";
}

// Writes at most 15 significant digits and drops trailing zeros: 50.0 gives "50" and
// 33.333333333333336 gives "33.3333333333333". The longest result, with sign, point and exponent,
// stays well under the 32 characters.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Last step of every ToString below: the text is joined as UTF-8 in a std::string and becomes a
// managed string once, which avoids a managed object for each piece.
KestromString* Managed(const std::string& text)
{
    return KestromStringFromUTF8(text.c_str());
}

// Used by the profile and both achievement texts; scores and leaderboards label their values
// instead.
const char kSeparator[] = " - ";
} // namespace

// A default profile reads "0 - Uninitialized - False - Offline". The state is printed by name,
// found through the enum class from its number.
KestromString* UserProfile::ToString()
{
    return Managed(Utf8(m_ID) + kSeparator + Utf8(m_UserName) + kSeparator + Flag(m_IsFriend) + kSeparator +
                   KestromEnumValueText(UserStateClass(), int64_t(m_State)));
}

// A default achievement begins "unknown - 0 - False - False - " and ends with the date. The first
// flag is completion and the second is hidden.
KestromString* Achievement::ToString()
{
    return Managed(Utf8(id) + kSeparator + Number(percentCompleted) + kSeparator + Flag(m_Completed) + kSeparator +
                   Flag(m_Hidden) + kSeparator + KestromDateTimeText(m_LastReportedDate));
}

// The points come before the hidden flag, the reverse of the constructor's order, and the image is
// left out. For example: "a - First - Done - Not yet - 10 - False".
KestromString* AchievementDescription::ToString()
{
    return Managed(Utf8(id) + kSeparator + Utf8(m_Title) + kSeparator + Utf8(m_AchievedDescription) + kSeparator +
                   Utf8(m_UnachievedDescription) + kSeparator + std::to_string(m_Points) + kSeparator + Flag(m_Hidden));
}

// A score made with New("b", 250) begins "Rank: '-1' Value: '250' Category: 'b' PlayerID: '0'". It
// prints the raw value; the formatted text does not appear.
KestromString* Score::ToString()
{
    return Managed("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(value) + "' Category: '" +
                   Utf8(leaderboardID) + "' PlayerID: '" + Utf8(m_UserID) + "' Date: '" + KestromDateTimeText(m_Date) +
                   "'");
}

// Lists the query and the size of its results, not the scores themselves. A new board shows
// "Range: [1,10]", "Scores: '0'", "UserScope: 'Global'" and "TimeScope: 'AllTime'". The two arrays
// are tested because they may have been set to null, which counts as 0; UserFilter is the number
// of user IDs.
KestromString* Leaderboard::ToString()
{
    return Managed("ID: '" + Utf8(id) + "' Title: '" + Utf8(m_Title) + "' Loading: '" + Flag(m_Loading) + "' Range: [" +
                   std::to_string(range.from) + "," + std::to_string(range.count) + "] MaxRange: '" +
                   std::to_string(m_MaxRange) + "' Scores: '" +
                   std::to_string(m_Scores != nullptr ? m_Scores->Length() : 0) + "' UserScope: '" +
                   KestromEnumValueText(UserScopeClass(), int64_t(userScope)) + "' TimeScope: '" +
                   KestromEnumValueText(TimeScopeClass(), int64_t(timeScope)) + "' UserFilter: '" +
                   std::to_string(m_UserIDs != nullptr ? m_UserIDs->Length() : 0) + "'");
}

KestromClass* Range::ManagedClass()
{
    // A value type like the Game Center records, with no parent given. The start comes first and
    // the count second, the order that Range{1, 10} relies on.
    static KestromClass* s_Class = ManagedClassDefinition<Range>(GameCenterModuleImage(), kNamespace, "Range", nullptr,
                                                                 kKestromClassValueType, 0x102109)
                                       .Field<&Range::from>("from")
                                       .Field<&Range::count>("count")
                                       .Done();
    return s_Class;
}

KestromClass* UserProfile::ManagedClass()
{
    // The five getters carry the names that IUserProfile declares, which lets the class answer for
    // the interface. The three Set methods are extra: they can be reached through the class but
    // not through the interface.
    static KestromClass* s_Class =
        ManagedClassDefinition<UserProfile>(GameCenterModuleImage(), kNamespace, "UserProfile", nullptr)
            .Field<&UserProfile::m_UserName>("m_UserName", 0x4)
            .Field<&UserProfile::m_ID>("m_ID", 0x4)
            .Field<&UserProfile::m_IsFriend>("m_IsFriend", 0x4)
            .Field<&UserProfile::m_State>("m_State", 0x4)
            .Field<&UserProfile::m_Image>("m_Image", 0x4)
            .Method<&UserProfile::get_userName>("get_userName")
            .Method<&UserProfile::get_id>("get_id")
            .Method<&UserProfile::get_isFriend>("get_isFriend")
            .Method<&UserProfile::get_state>("get_state")
            .Method<&UserProfile::get_image>("get_image")
            .Method<&UserProfile::SetUserName>("SetUserName")
            .Method<&UserProfile::SetUserID>("SetUserID")
            .Method<&UserProfile::SetImage>("SetImage")
            .Method<&UserProfile::ToString>("ToString")
            .Implementing(ManagedClassOf<IUserProfile>())
            .Done();
    return s_Class;
}

KestromClass* LocalUser::ManagedClass()
{
    // UserProfile is named as the parent, so the name, ID, state, image and ToString are inherited
    // and not registered again. Only the three fields and the methods a local user adds are
    // listed, with ILocalUser as the added interface.
    static KestromClass* s_Class = ManagedClassDefinition<LocalUser>(GameCenterModuleImage(), kNamespace, "LocalUser",
                                                                     ManagedClassOf<UserProfile>())
                                       .Field<&LocalUser::m_Friends>("m_Friends", kKestromFieldPrivate)
                                       .Field<&LocalUser::m_Authenticated>("m_Authenticated", kKestromFieldPrivate)
                                       .Field<&LocalUser::m_Underage>("m_Underage", kKestromFieldPrivate)
                                       .Method<&LocalUser::get_friends>("get_friends")
                                       .Method<&LocalUser::get_authenticated>("get_authenticated")
                                       .Method<&LocalUser::get_underage>("get_underage")
                                       .Method<&LocalUser::SetFriends>("SetFriends")
                                       .Method<&LocalUser::SetAuthenticated>("SetAuthenticated")
                                       .Method<&LocalUser::SetUnderage>("SetUnderage")
                                       .Implementing(ManagedClassOf<ILocalUser>())
                                       .Done();
    return s_Class;
}

KestromClass* Achievement::ManagedClass()
{
    // The names in angle brackets belong to the C++ members id and percentCompleted. A lookup of
    // these fields by name has to use the bracketed form, since no field is registered as plain
    // "id".
    static KestromClass* s_Class =
        ManagedClassDefinition<Achievement>(GameCenterModuleImage(), kNamespace, "Achievement", nullptr)
            .Field<&Achievement::m_Completed>("m_Completed", kKestromFieldPrivate)
            .Field<&Achievement::m_Hidden>("m_Hidden", kKestromFieldPrivate)
            .Field<&Achievement::m_LastReportedDate>("m_LastReportedDate", kKestromFieldPrivate)
            .Field<&Achievement::id>("<id>k__BackingField", kKestromFieldPrivate)
            .Field<&Achievement::percentCompleted>("<percentCompleted>k__BackingField", kKestromFieldPrivate)
            .Method<&Achievement::get_id>("get_id")
            .Method<&Achievement::set_id>("set_id")
            .Method<&Achievement::get_percentCompleted>("get_percentCompleted")
            .Method<&Achievement::set_percentCompleted>("set_percentCompleted")
            .Method<&Achievement::get_completed>("get_completed")
            .Method<&Achievement::get_hidden>("get_hidden")
            .Method<&Achievement::get_lastReportedDate>("get_lastReportedDate")
            .Method<&Achievement::ToString>("ToString")
            .Implementing(ManagedClassOf<IAchievement>())
            .Done();
    return s_Class;
}

KestromClass* AchievementDescription::ManagedClass()
{
    // SetImage is on the class alone, because IAchievementDescription has no setter for the image.
    // That lets a picture arrive after the description was made, while script code holding the
    // interface can only read it.
    static KestromClass* s_Class =
        ManagedClassDefinition<AchievementDescription>(GameCenterModuleImage(), kNamespace, "AchievementDescription",
                                                       nullptr)
            .Field<&AchievementDescription::m_Title>("m_Title", kKestromFieldPrivate)
            .Field<&AchievementDescription::m_Image>("m_Image", kKestromFieldPrivate)
            .Field<&AchievementDescription::m_AchievedDescription>("m_AchievedDescription", kKestromFieldPrivate)
            .Field<&AchievementDescription::m_UnachievedDescription>("m_UnachievedDescription", kKestromFieldPrivate)
            .Field<&AchievementDescription::m_Hidden>("m_Hidden", kKestromFieldPrivate)
            .Field<&AchievementDescription::m_Points>("m_Points", kKestromFieldPrivate)
            .Field<&AchievementDescription::id>("<id>k__BackingField", kKestromFieldPrivate)
            .Method<&AchievementDescription::get_id>("get_id")
            .Method<&AchievementDescription::set_id>("set_id")
            .Method<&AchievementDescription::get_title>("get_title")
            .Method<&AchievementDescription::get_image>("get_image")
            .Method<&AchievementDescription::get_achievedDescription>("get_achievedDescription")
            .Method<&AchievementDescription::get_unachievedDescription>("get_unachievedDescription")
            .Method<&AchievementDescription::get_hidden>("get_hidden")
            .Method<&AchievementDescription::get_points>("get_points")
            .Method<&AchievementDescription::SetImage>("SetImage")
            .Method<&AchievementDescription::ToString>("ToString")
            .Implementing(ManagedClassOf<IAchievementDescription>())
            .Done();
    return s_Class;
}

KestromClass* Score::ManagedClass()
{
    // Only the board and the value have setters, matching IScore. The other four fields are filled
    // by Score::New, and no setter is registered for them.
    static KestromClass* s_Class =
        ManagedClassDefinition<Score>(GameCenterModuleImage(), kNamespace, "Score", nullptr)
            .Field<&Score::m_Date>("m_Date", kKestromFieldPrivate)
            .Field<&Score::m_FormattedValue>("m_FormattedValue", kKestromFieldPrivate)
            .Field<&Score::m_UserID>("m_UserID", kKestromFieldPrivate)
            .Field<&Score::m_Rank>("m_Rank", kKestromFieldPrivate)
            .Field<&Score::leaderboardID>("<leaderboardID>k__BackingField", kKestromFieldPrivate)
            .Field<&Score::value>("<value>k__BackingField", kKestromFieldPrivate)
            .Method<&Score::get_leaderboardID>("get_leaderboardID")
            .Method<&Score::set_leaderboardID>("set_leaderboardID")
            .Method<&Score::get_value>("get_value")
            .Method<&Score::set_value>("set_value")
            .Method<&Score::get_date>("get_date")
            .Method<&Score::get_formattedValue>("get_formattedValue")
            .Method<&Score::get_userID>("get_userID")
            .Method<&Score::get_rank>("get_rank")
            .Method<&Score::ToString>("ToString")
            .Implementing(ManagedClassOf<IScore>())
            .Done();
    return s_Class;
}

KestromClass* Leaderboard::ManagedClass()
{
    // The setters for scores, local score, maximum range and title, and GetUserFilter, are outside
    // ILeaderboard. Whoever fills a board with an answer therefore needs the Leaderboard itself,
    // while a holder of the interface can set the query and read the results.
    static KestromClass* s_Class =
        ManagedClassDefinition<Leaderboard>(GameCenterModuleImage(), kNamespace, "Leaderboard", nullptr)
            .Field<&Leaderboard::m_Loading>("m_Loading", kKestromFieldPrivate)
            .Field<&Leaderboard::m_LocalUserScore>("m_LocalUserScore", kKestromFieldPrivate)
            .Field<&Leaderboard::m_MaxRange>("m_MaxRange", kKestromFieldPrivate)
            .Field<&Leaderboard::m_Scores>("m_Scores", kKestromFieldPrivate)
            .Field<&Leaderboard::m_Title>("m_Title", kKestromFieldPrivate)
            .Field<&Leaderboard::m_UserIDs>("m_UserIDs", kKestromFieldPrivate)
            .Field<&Leaderboard::id>("<id>k__BackingField", kKestromFieldPrivate)
            .Field<&Leaderboard::userScope>("<userScope>k__BackingField", kKestromFieldPrivate)
            .Field<&Leaderboard::range>("<range>k__BackingField", kKestromFieldPrivate)
            .Field<&Leaderboard::timeScope>("<timeScope>k__BackingField", kKestromFieldPrivate)
            .Method<&Leaderboard::get_id>("get_id")
            .Method<&Leaderboard::set_id>("set_id")
            .Method<&Leaderboard::get_userScope>("get_userScope")
            .Method<&Leaderboard::set_userScope>("set_userScope")
            .Method<&Leaderboard::get_range>("get_range")
            .Method<&Leaderboard::set_range>("set_range")
            .Method<&Leaderboard::get_timeScope>("get_timeScope")
            .Method<&Leaderboard::set_timeScope>("set_timeScope")
            .Method<&Leaderboard::get_loading>("get_loading")
            .Method<&Leaderboard::get_localUserScore>("get_localUserScore")
            .Method<&Leaderboard::get_maxRange>("get_maxRange")
            .Method<&Leaderboard::get_scores>("get_scores")
            .Method<&Leaderboard::get_title>("get_title")
            .Method<&Leaderboard::SetScores>("SetScores")
            .Method<&Leaderboard::SetLocalUserScore>("SetLocalUserScore")
            .Method<&Leaderboard::SetMaxRange>("SetMaxRange")
            .Method<&Leaderboard::SetTitle>("SetTitle")
            .Method<&Leaderboard::GetUserFilter>("GetUserFilter")
            .Method<&Leaderboard::ToString>("ToString")
            .Implementing(ManagedClassOf<ILeaderboard>())
            .Done();
    return s_Class;
}

namespace
{
// Requests every class of the namespace once, so the types can be found by name even if no C++
// code has made such an object. Each function keeps its class in a static, so a request that comes
// earlier or later gets the same one.
const KestromImageRegistrar s_SocialTypesRegistrar(
    []
    {
        GameCenterModuleImage();
        UserStateClass();
        UserScopeClass();
        TimeScopeClass();
        Range::ManagedClass();
        // Interfaces come before the classes that implement them, and UserProfile before
        // LocalUser, which extends it. A new type should be added here too, after the ones it
        // builds on.
        IUserProfile::ManagedClass();
        ILocalUser::ManagedClass();
        IAchievement::ManagedClass();
        IAchievementDescription::ManagedClass();
        IScore::ManagedClass();
        ILeaderboard::ManagedClass();
        UserProfile::ManagedClass();
        LocalUser::ManagedClass();
        Achievement::ManagedClass();
        AchievementDescription::ManagedClass();
        Score::ManagedClass();
        Leaderboard::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::SocialPlatforms
