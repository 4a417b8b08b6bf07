// The Game Center layer's records and their conversions.
#include "Runtime/Mono/ManagedApi/GameCenterModule/GameCenterRecords.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::SocialPlatforms::GameCenter
{
namespace
{
// Must stay equal to the C++ namespace's managed counterpart, since all four records below are
// registered under it.
const char kNamespace[] = "OrvixEngine.SocialPlatforms.GameCenter";
// Shared by the four records so that they are registered alike; Range in SocialTypes.cpp passes
// the same value.
const uint32_t kRecordFlags = 0x102109;
} // namespace

// Counts from the epoch's tick value, so 0 gives 1970-01-01 00:00:00 and 86400 gives 1970-01-02
// 00:00:00. A negative count gives a time before 1970.
KestromDateTime GameCenterDate(int32_t seconds)
{
    // A double holds every int32_t exactly, so the conversion loses no seconds.
    return KestromDateTimeAddSeconds(KestromDateTimeFromTicks(kKestromUnixEpochTicks), double(seconds));
}

void GameCenterSay(const char* text)
{
    // The log call takes a managed object, so the UTF-8 text becomes a managed string first and
    // goes in as its object part.
    Debug::LogMessage(&KestromStringFromUTF8(text)->object);
}

// Only the exact value 1 makes a friend: 2 gives false, unlike the hidden and completed flags
// below, where any non-zero value counts. The record carries no online state, so the profile gets
// a fixed one.
UserProfile* GcUserProfileData::ToUserProfile() const
{
    return UserProfile::New(userName, userID, isFriend == 1, UserState::Offline, image);
}

void GcUserProfileData::AddToArray(ManagedArray<UserProfile*>* array, int32_t number) const
{
    // The null test must come first, because Length() reads the array. With a length of 3, the
    // indexes 0 to 2 are stored, while 3 and -1 go to the log. The profile is made only once the
    // index has passed, so a refused call allocates none.
    if (array != nullptr && number >= 0 && uint64_t(number) < array->Length())
        array->Elements()[number] = ToUserProfile();
    else
        GameCenterSay("Failed to add user profile: the index is outside the array.");
}

AchievementDescription* GcAchievementDescriptionData::ToAchievementDescription() const
{
    // The achieved text goes before the unachieved one. Both are strings, so swapping them would
    // still compile and show the wrong text.
    return AchievementDescription::New(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription,
                                       m_Hidden != 0, m_Points);
}

// Completion comes from its own flag and is not worked out from the percentage: 100.0 with
// m_Completed 0 gives an achievement that is not completed.
Achievement* GcAchievementData::ToAchievement() const
{
    return Achievement::New(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                            GameCenterDate(m_LastReportedDate));
}

// The record's category becomes the score's leaderboard ID and its player ID the user ID. Value()
// joins the halves, so a low half of 5 and a high half of 1 give 4294967301, and a low half of -1
// with a high half of 0 gives 4294967295.
Score* GcScoreData::ToScore() const
{
    return Score::New(m_Category, Value(), m_PlayerID, GameCenterDate(m_Date), m_FormattedValue, m_Rank);
}

KestromClass* GcUserProfileData::ManagedClass()
{
    // Built on the first call and kept in the static, so later calls return the same class. The
    // fields are listed in the struct's order.
    static KestromClass* s_Class =
        ManagedClassDefinition<GcUserProfileData>(GameCenterModuleImage(), kNamespace, "GcUserProfileData", nullptr,
                                                  kKestromClassValueType, kRecordFlags)
            .Field<&GcUserProfileData::userName>("userName")
            .Field<&GcUserProfileData::userID>("userID")
            .Field<&GcUserProfileData::isFriend>("isFriend")
            .Field<&GcUserProfileData::image>("image")
            .Done();
    return s_Class;
}

KestromClass* GcAchievementDescriptionData::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GcAchievementDescriptionData>(GameCenterModuleImage(), kNamespace,
                                                             "GcAchievementDescriptionData", nullptr,
                                                             kKestromClassValueType, kRecordFlags)
            .Field<&GcAchievementDescriptionData::m_Identifier>("m_Identifier")
            .Field<&GcAchievementDescriptionData::m_Title>("m_Title")
            .Field<&GcAchievementDescriptionData::m_Image>("m_Image")
            .Field<&GcAchievementDescriptionData::m_AchievedDescription>("m_AchievedDescription")
            .Field<&GcAchievementDescriptionData::m_UnachievedDescription>("m_UnachievedDescription")
            .Field<&GcAchievementDescriptionData::m_Hidden>("m_Hidden")
            .Field<&GcAchievementDescriptionData::m_Points>("m_Points")
            .Done();
    return s_Class;
}

KestromClass* GcAchievementData::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GcAchievementData>(GameCenterModuleImage(), kNamespace, "GcAchievementData", nullptr,
                                                  kKestromClassValueType, kRecordFlags)
            .Field<&GcAchievementData::m_Identifier>("m_Identifier")
            .Field<&GcAchievementData::m_PercentCompleted>("m_PercentCompleted")
            .Field<&GcAchievementData::m_Completed>("m_Completed")
            .Field<&GcAchievementData::m_Hidden>("m_Hidden")
            .Field<&GcAchievementData::m_LastReportedDate>("m_LastReportedDate")
            .Done();
    return s_Class;
}

KestromClass* GcScoreData::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GcScoreData>(GameCenterModuleImage(), kNamespace, "GcScoreData", nullptr,
                                            kKestromClassValueType, kRecordFlags)
            .Field<&GcScoreData::m_Category>("m_Category")
            .Field<&GcScoreData::m_ValueLow>("m_ValueLow")
            .Field<&GcScoreData::m_ValueHigh>("m_ValueHigh")
            .Field<&GcScoreData::m_Date>("m_Date")
            .Field<&GcScoreData::m_FormattedValue>("m_FormattedValue")
            .Field<&GcScoreData::m_PlayerID>("m_PlayerID")
            .Field<&GcScoreData::m_Rank>("m_Rank")
            .Done();
    return s_Class;
}

namespace
{
// The lambda asks for each record's class once and drops the result; what matters is that the
// statics get filled, so the classes can exist before any C++ code converts a record.
const KestromImageRegistrar s_GameCenterRecordsRegistrar(
    []
    {
        GcUserProfileData::ManagedClass();
        GcAchievementDescriptionData::ManagedClass();
        GcAchievementData::ManagedClass();
        GcScoreData::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::SocialPlatforms::GameCenter
