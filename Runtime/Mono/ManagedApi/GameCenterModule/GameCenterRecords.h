#pragma once
// The plain records the Game Center layer answers with, and their conversions into the social
// records. Times are seconds since 1970-01-01 00:00:00; a score's 64-bit value comes in two halves,
// the low one first. The two records that hold a texture cannot be passed to native code whole
// (the runtime refuses reference fields there).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialTypes.h"

namespace OrvixEngine::SocialPlatforms::GameCenter
{
struct GcUserProfileData
{
    KestromString* userName;
    KestromString* userID;
    int32_t isFriend;
    Texture2D* image;

    static KestromClass* ManagedClass();
    // Online state 3, a friend when isFriend is 1.
    UserProfile* ToUserProfile() const;
    // Stores the conversion at the index when it is inside the array; otherwise logs and stores nothing.
    void AddToArray(ManagedArray<UserProfile*>* array, int32_t number) const;
};

struct GcAchievementDescriptionData
{
    KestromString* m_Identifier;
    KestromString* m_Title;
    Texture2D* m_Image;
    KestromString* m_AchievedDescription;
    KestromString* m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;

    static KestromClass* ManagedClass();
    AchievementDescription* ToAchievementDescription() const;
};

struct GcAchievementData
{
    KestromString* m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;

    static KestromClass* ManagedClass();
    Achievement* ToAchievement() const;
};

struct GcScoreData
{
    KestromString* m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    KestromString* m_FormattedValue;
    KestromString* m_PlayerID;
    int32_t m_Rank;

    static KestromClass* ManagedClass();
    // The two halves as one value: the high half shifted up, the low one's 32 bits below it.
    int64_t Value() const { return int64_t((uint64_t(uint32_t(m_ValueHigh)) << 32) | uint32_t(m_ValueLow)); }
    Score* ToScore() const;
};

// 1970-01-01 00:00:00 plus the seconds.
KestromDateTime GameCenterDate(int32_t seconds);
// Logs one of the platform's fixed messages.
void GameCenterSay(const char* text);
} // namespace OrvixEngine::SocialPlatforms::GameCenter
