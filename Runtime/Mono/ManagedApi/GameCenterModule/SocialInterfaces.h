/*
 * Gives the managed interfaces a C++ shape whose member pointers supply the signatures that
 * SocialInterfaces.cpp registers as abstract methods. The bodies are fillers that return null,
 * zero, false or an empty value, and the setters do nothing. None of them is virtual in C++, so a
 * direct call through an interface pointer runs the filler, whatever the object's class. The
 * classes in SocialTypes.cpp match these operations by registering methods under the same names.
 */
#pragma once
// The small interfaces the social records expose their properties through (namespace
// OrvixEngine.SocialPlatforms): what a script holding an IUserProfile, an IScore or an ILeaderboard
// can read, whatever platform filled it. The members name the interfaces' operations (their records
// are made from them); a call on an object reaches its class's own through ManagedVirtualOf.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "StandIns/Kestrom/KestromDateTime.h"

namespace OrvixEngine::SocialPlatforms
{
// Naming the underlying type makes the enums usable by value without their enumerators. The full
// definitions must use int32_t as well.
enum class UserState : int32_t;
enum class UserScope : int32_t;
enum class TimeScope : int32_t;
// Left incomplete, which is enough to declare functions that return or take a Range but not to
// define them.
struct Range;

struct IUserProfile : KestromObject
{
    static KestromClass* ManagedClass();
    KestromString* get_userName() { return nullptr; }
    KestromString* get_id() { return nullptr; }
    bool get_isFriend() { return false; }
    UserState get_state();
    Texture2D* get_image() { return nullptr; }
};

// The C++ struct does not derive from IUserProfile; that link is made on the runtime class in
// SocialInterfaces.cpp. Profile members are thus not reachable from an ILocalUser pointer in C++
// without a cast.
struct ILocalUser : KestromObject
{
    static KestromClass* ManagedClass();
    ManagedArray<IUserProfile*>* get_friends() { return nullptr; }
    bool get_authenticated() { return false; }
    bool get_underage() { return false; }
};

struct IAchievement : KestromObject
{
    static KestromClass* ManagedClass();
    KestromString* get_id() { return nullptr; }
    void set_id(KestromString*) {}
    double get_percentCompleted() { return 0.0; }
    void set_percentCompleted(double) {}
    bool get_completed() { return false; }
    bool get_hidden() { return false; }
    KestromDateTime get_lastReportedDate() { return {}; }
};

struct IAchievementDescription : KestromObject
{
    static KestromClass* ManagedClass();
    KestromString* get_id() { return nullptr; }
    void set_id(KestromString*) {}
    KestromString* get_title() { return nullptr; }
    Texture2D* get_image() { return nullptr; }
    KestromString* get_achievedDescription() { return nullptr; }
    KestromString* get_unachievedDescription() { return nullptr; }
    bool get_hidden() { return false; }
    int32_t get_points() { return 0; }
};

struct IScore : KestromObject
{
    static KestromClass* ManagedClass();
    KestromString* get_leaderboardID() { return nullptr; }
    void set_leaderboardID(KestromString*) {}
    int64_t get_value() { return 0; }
    void set_value(int64_t) {}
    KestromDateTime get_date() { return {}; }
    KestromString* get_formattedValue() { return nullptr; }
    KestromString* get_userID() { return nullptr; }
    int32_t get_rank() { return 0; }
};

struct ILeaderboard : KestromObject
{
    static KestromClass* ManagedClass();
    KestromString* get_id() { return nullptr; }
    void set_id(KestromString*) {}
    UserScope get_userScope();
    void set_userScope(UserScope) {}
    Range get_range();
    void set_range(Range range);
    TimeScope get_timeScope();
    void set_timeScope(TimeScope) {}
    bool get_loading() { return false; }
    IScore* get_localUserScore() { return nullptr; }
    uint32_t get_maxRange() { return 0; }
    // The elements are typed as the interface, so Leaderboard converts a Score to IScore before
    // keeping it.
    ManagedArray<IScore*>* get_scores() { return nullptr; }
    KestromString* get_title() { return nullptr; }
};
} // namespace OrvixEngine::SocialPlatforms
