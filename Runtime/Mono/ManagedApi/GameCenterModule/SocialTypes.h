#pragma once
// The platform-independent records of the social API (namespace OrvixEngine.SocialPlatforms) in
// the Game Center module's image "OrvixEngine.GameCenterModule.dll": user profiles and the local
// user, scores and leaderboards with their query range and scopes, each exposing its properties
// through its interface (SocialInterfaces.h). A platform fills them through their setters; nothing
// here reaches native code.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialInterfaces.h"
#include "StandIns/Kestrom/KestromDateTime.h"

static const char* const kGameCenterModuleImage = "OrvixEngine.GameCenterModule.dll";
KestromImage* GameCenterModuleImage();

namespace OrvixEngine::SocialPlatforms
{
// 3 is the offline state, 0 the global scope, 2 the all-time scope.
enum class UserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};
enum class UserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};
enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

struct Range
{
    int32_t from;
    int32_t count;

    static KestromClass* ManagedClass();
};

struct UserProfile : KestromObject
{
    KestromString* m_UserName;
    KestromString* m_ID;
    bool m_IsFriend;
    UserState m_State;
    Texture2D* m_Image;

    static KestromClass* ManagedClass();
    // The fields in a fixed order with fixed labels and separators.
    KestromString* ToString();
    // The placeholder name, the default ID, not a friend, offline, a new 32 x 32 image.
    static UserProfile* New();
    static UserProfile* New(KestromString* name, KestromString* id, bool isFriend, UserState state, Texture2D* image);
    KestromString* get_userName() { return m_UserName; }
    KestromString* get_id() { return m_ID; }
    bool get_isFriend() { return m_IsFriend; }
    UserState get_state() { return m_State; }
    Texture2D* get_image() { return m_Image; }
    void SetUserName(KestromString* name) { m_UserName = name; }
    void SetUserID(KestromString* id) { m_ID = id; }
    void SetImage(Texture2D* image) { m_Image = image; }
};

struct LocalUser : UserProfile
{
    ManagedArray<IUserProfile*>* m_Friends;
    bool m_Authenticated;
    bool m_Underage;

    static KestromClass* ManagedClass();
    static LocalUser* New();
    ManagedArray<IUserProfile*>* get_friends() { return m_Friends; }
    bool get_authenticated() { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
    void SetFriends(ManagedArray<IUserProfile*>* friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }
};

struct Achievement : KestromObject
{
    bool m_Completed;
    bool m_Hidden;
    KestromDateTime m_LastReportedDate;
    KestromString* id;
    double percentCompleted;

    static KestromClass* ManagedClass();
    // The fields in a fixed order with fixed labels and separators.
    KestromString* ToString();
    static Achievement* New(KestromString* id, double percentCompleted, bool completed, bool hidden,
                            KestromDateTime lastReportedDate);
    // Not completed, not hidden, reported at the date-time minimum.
    static Achievement* New(KestromString* id, double percentCompleted);
    // The default achievement ID, 0 per cent.
    static Achievement* New();
    KestromString* get_id() { return id; }
    void set_id(KestromString* value) { id = value; }
    double get_percentCompleted() { return percentCompleted; }
    void set_percentCompleted(double value) { percentCompleted = value; }
    bool get_completed() { return m_Completed; }
    bool get_hidden() { return m_Hidden; }
    KestromDateTime get_lastReportedDate() { return m_LastReportedDate; }
};

struct AchievementDescription : KestromObject
{
    KestromString* m_Title;
    Texture2D* m_Image;
    KestromString* m_AchievedDescription;
    KestromString* m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    KestromString* id;

    static KestromClass* ManagedClass();
    // The fields in a fixed order with fixed labels and separators.
    KestromString* ToString();
    static AchievementDescription* New(KestromString* id, KestromString* title, Texture2D* image,
                                       KestromString* achievedDescription, KestromString* unachievedDescription,
                                       bool hidden, int32_t points);
    KestromString* get_id() { return id; }
    void set_id(KestromString* value) { id = value; }
    KestromString* get_title() { return m_Title; }
    Texture2D* get_image() { return m_Image; }
    KestromString* get_achievedDescription() { return m_AchievedDescription; }
    KestromString* get_unachievedDescription() { return m_UnachievedDescription; }
    bool get_hidden() { return m_Hidden; }
    int32_t get_points() { return m_Points; }
    void SetImage(Texture2D* image) { m_Image = image; }
};

struct Score : KestromObject
{
    KestromDateTime m_Date;
    KestromString* m_FormattedValue;
    KestromString* m_UserID;
    int32_t m_Rank;
    KestromString* leaderboardID;
    int64_t value;

    static KestromClass* ManagedClass();
    // The fields in a fixed order with fixed labels and separators.
    KestromString* ToString();
    static Score* New(KestromString* leaderboardID, int64_t value, KestromString* userID, KestromDateTime date,
                      KestromString* formattedValue, int32_t rank);
    // The default user ID, now, the default formatted value, rank -1.
    static Score* New(KestromString* leaderboardID, int64_t value);
    KestromString* get_leaderboardID() { return leaderboardID; }
    void set_leaderboardID(KestromString* text) { leaderboardID = text; }
    int64_t get_value() { return value; }
    void set_value(int64_t number) { value = number; }
    KestromDateTime get_date() { return m_Date; }
    KestromString* get_formattedValue() { return m_FormattedValue; }
    KestromString* get_userID() { return m_UserID; }
    int32_t get_rank() { return m_Rank; }
};

struct Leaderboard : KestromObject
{
    bool m_Loading;
    IScore* m_LocalUserScore;
    uint32_t m_MaxRange;
    ManagedArray<IScore*>* m_Scores;
    KestromString* m_Title;
    ManagedArray<KestromString*>* m_UserIDs;
    KestromString* id;
    UserScope userScope;
    Range range;
    TimeScope timeScope;

    static KestromClass* ManagedClass();
    // The fields in a fixed order with fixed labels and separators.
    KestromString* ToString();
    // The default ID and title, range (1, 10), global, all time.
    static Leaderboard* New();
    KestromString* get_id() { return id; }
    void set_id(KestromString* value) { id = value; }
    UserScope get_userScope() { return userScope; }
    void set_userScope(UserScope value) { userScope = value; }
    Range get_range() { return range; }
    void set_range(Range value) { range = value; }
    TimeScope get_timeScope() { return timeScope; }
    void set_timeScope(TimeScope value) { timeScope = value; }
    bool get_loading() { return m_Loading; }
    IScore* get_localUserScore() { return m_LocalUserScore; }
    uint32_t get_maxRange() { return m_MaxRange; }
    ManagedArray<IScore*>* get_scores() { return m_Scores; }
    KestromString* get_title() { return m_Title; }
    void SetScores(ManagedArray<IScore*>* scores) { m_Scores = scores; }
    void SetLocalUserScore(IScore* score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetTitle(KestromString* title) { m_Title = title; }
    ManagedArray<KestromString*>* GetUserFilter() { return m_UserIDs; }
};
} // namespace OrvixEngine::SocialPlatforms

namespace OrvixEngine::SocialPlatforms
{
KestromClass* UserStateClass();
KestromClass* UserScopeClass();
KestromClass* TimeScopeClass();
} // namespace OrvixEngine::SocialPlatforms

template <> struct ManagedTypeOf<OrvixEngine::SocialPlatforms::UserState>
{
    static KestromClass* Class() { return OrvixEngine::SocialPlatforms::UserStateClass(); }
    static std::string Name() { return "OrvixEngine.SocialPlatforms.UserState"; }
};
template <> struct ManagedTypeOf<OrvixEngine::SocialPlatforms::UserScope>
{
    static KestromClass* Class() { return OrvixEngine::SocialPlatforms::UserScopeClass(); }
    static std::string Name() { return "OrvixEngine.SocialPlatforms.UserScope"; }
};
template <> struct ManagedTypeOf<OrvixEngine::SocialPlatforms::TimeScope>
{
    static KestromClass* Class() { return OrvixEngine::SocialPlatforms::TimeScopeClass(); }
    static std::string Name() { return "OrvixEngine.SocialPlatforms.TimeScope"; }
};
template <> struct ManagedTypeOf<KestromDateTime>
{
    static KestromClass* Class() { return KestromDateTimeClass(); }
    static std::string Name() { return "System.DateTime"; }
};
