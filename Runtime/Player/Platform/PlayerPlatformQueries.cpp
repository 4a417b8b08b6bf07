// Fixed answers of the iOS player, kept as data even on other machines: the
// managed API and analytics payloads report the platform the game was built for.
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"

namespace
{
const char* const kSystemLanguageCodes[kSystemLanguageCodeCount] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};

bool s_OperatingSystemFamilyQueried = false;
const PlayerFrameStats s_FrameStats = {};
} // namespace

bool IsPlaying()
{
    return true;
}

int32_t GetRuntimePlatform()
{
    return kRuntimePlatformIPhonePlayer;
}

int32_t GetOperatingSystemFamily()
{
    s_OperatingSystemFamilyQueried = true;
    return 0;
}

bool WasOperatingSystemFamilyQueried()
{
    return s_OperatingSystemFamilyQueried;
}

core::string GetPlatformName()
{
    return core::string("iPhonePlayer");
}

bool SupportsCapabilityA()
{
    return true;
}

bool SupportsCapabilityB()
{
    return true;
}

core::string GetSystemLanguageCode(int32_t language)
{
    if (language < 0 || language >= kSystemLanguageCodeCount)
        return core::string();
    return core::string(kSystemLanguageCodes[language]);
}

const PlayerFrameStats& GetPlayerFrameStats()
{
    return s_FrameStats;
}
