// The answers are costly or must stay fixed for a run, so each is computed once and kept.
#include "Platforms/iPhone/System/PlatformServices.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "StandIns/Foundation/MainBundle.h"

const char* const kDefaultSystemVersion = "10.3";

namespace
{
core::string s_SystemVersion = kDefaultSystemVersion;
bool s_HasFlags = false;
OSVersionFlags s_Flags;
int32_t s_Language = -1;
bool s_HasFonts = false;
const char* s_FontNames[17];
bool s_HasLaunchStoryboard = false;
core::string s_LaunchStoryboard;
bool s_LaunchStoryboardPresent = false;

// -1, 0, 1 like strcmp, comparing each dotted component as a number ("10" > "9").
int CompareVersions(const char* a, const char* b)
{
    while (*a != '\0' || *b != '\0')
    {
        char* endA = nullptr;
        char* endB = nullptr;
        const long partA = *a != '\0' ? strtol(a, &endA, 10) : 0;
        const long partB = *b != '\0' ? strtol(b, &endB, 10) : 0;
        if (partA != partB)
            return partA < partB ? -1 : 1;
        a = *a != '\0' ? endA : a;
        b = *b != '\0' ? endB : b;
        // A component that is not a number ends the comparison where it stands.
        if ((*a != '\0' && *a != '.') || (*b != '\0' && *b != '.'))
            break;
        if (*a == '.')
            ++a;
        if (*b == '.')
            ++b;
    }
    return 0;
}

struct LanguageCode
{
    const char code[3];
    int32_t value;
};
const LanguageCode kLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

const char* const kFontNames[16] = {
    "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo", ".Sukhumvit Set UI",
    "AppleGothic", "Noto Sans Yi", "Helvetica", "Helvetica Neue", "Arial Hebrew", "Kohinoor Devanagari",
    "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN", "Geeza Pro", ".LastResort",
};

const char* LocaleFromEnvironment()
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = getenv(name);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return nullptr;
}
} // namespace

OSVersionFlags ComputeOSVersionFlags(const char* systemVersion)
{
    const char* version = systemVersion != nullptr ? systemVersion : "";
    auto atLeast = [version](const char* other) { return CompareVersions(version, other) >= 0; };
    return OSVersionFlags{atLeast("7.0"),  atLeast("8.0"),  atLeast("8.1"),  atLeast("8.2"),
                          atLeast("8.3"),  atLeast("9.0"),  atLeast("9.1"),  atLeast("10.0"),
                          atLeast("10.1"), atLeast("10.2"), atLeast("10.3")};
}

const OSVersionFlags& GetOSVersionFlags()
{
    if (!s_HasFlags)
    {
        s_Flags = ComputeOSVersionFlags(s_SystemVersion.c_str());
        s_HasFlags = true;
    }
    return s_Flags;
}

void SetSystemVersion(const char* systemVersion)
{
    s_SystemVersion = systemVersion != nullptr ? systemVersion : kDefaultSystemVersion;
    s_HasFlags = false;
}

const char* GetSystemVersion()
{
    return s_SystemVersion.c_str();
}

int32_t LanguageFromPreferredLanguage(const char* preferred)
{
    if (preferred == nullptr || preferred[0] == '\0')
        return 42;
    if (strncmp(preferred, "zh-Hans", 7) == 0)
        return 40;
    for (const char* traditional : {"zh-Hant", "zh-HK", "zh-TW"})
        if (strncmp(preferred, traditional, strlen(traditional)) == 0)
            return 41;
    for (const LanguageCode& language : kLanguages)
        if (strncmp(preferred, language.code, 2) == 0)
            return language.value;
    return 42;
}

core::string PreferredLanguageFromLocale(const char* locale)
{
    if (locale == nullptr)
        return core::string();
    // LANGUAGE may list several, "pt_BR:en"; the first is the preferred one.
    core::string text(locale);
    const size_t end = text.find_first_of(":.@");
    if (end != core::string::npos)
        text = text.substr(0, end);
    if (text == "C" || text == "POSIX")
        return core::string();
    for (char& c : text)
        if (c == '_')
            c = '-';
    if (text == "zh-CN" || text == "zh-SG")
        return core::string("zh-Hans");
    if (text == "zh-TW" || text == "zh-HK" || text == "zh-MO")
        return core::string("zh-Hant");
    return text;
}

int32_t GetSystemLanguage()
{
    if (s_Language < 0)
        s_Language = LanguageFromPreferredLanguage(PreferredLanguageFromLocale(LocaleFromEnvironment()).c_str());
    return s_Language;
}

const char* const* BuildFallbackFontNames(const char* preferred, const char* names[17])
{
    for (int i = 0; i < 16; ++i)
        names[i] = kFontNames[i];
    names[16] = nullptr;
    if (preferred != nullptr && strncmp(preferred, "ko", 2) == 0)
    {
        names[0] = "Apple SD Gothic Neo";
        names[1] = "Hiragino Kaku Gothic ProN";
        names[2] = "Heiti TC";
        names[3] = "Heiti SC";
    }
    else if (preferred != nullptr && strncmp(preferred, "zh", 2) == 0)
    {
        names[0] = "Heiti TC";
        names[1] = "Heiti SC";
        names[2] = "Hiragino Kaku Gothic ProN";
        names[3] = "Apple SD Gothic Neo";
    }
    return names;
}

const char* const* GetFallbackFontNames()
{
    if (!s_HasFonts)
    {
        BuildFallbackFontNames(PreferredLanguageFromLocale(LocaleFromEnvironment()).c_str(), s_FontNames);
        s_HasFonts = true;
    }
    return s_FontNames;
}

bool SetBackupExclusion(const char* path, bool excluded)
{
    return path != nullptr && SetExcludedFromBackup(path, excluded);
}

bool SetFileFlagsIPhone(const char* path, uint32_t mask, uint32_t values)
{
    // The local file system's handler owns the rule on which bits touch the attribute.
    FileEntry entry(path != nullptr ? path : "");
    LocalFileSystemiPhone handler;
    return handler.SetFileAttributes(entry, mask, values);
}

const char* GetLaunchStoryboardName()
{
    if (!s_HasLaunchStoryboard)
    {
        s_HasLaunchStoryboard = true;
        const PropertyListValue* value = MainBundle::ObjectForInfoDictionaryKey("UILaunchStoryboardName");
        s_LaunchStoryboardPresent = value != nullptr && value->IsString();
        if (s_LaunchStoryboardPresent)
            s_LaunchStoryboard = value->GetString().c_str();
    }
    return s_LaunchStoryboardPresent ? s_LaunchStoryboard.c_str() : nullptr;
}

int32_t GetJailbreakState()
{
    return 2;
}

void RecordStartupTime()
{
    // The player runtime's monotonic clock counts from its first reading.
    GetElapsedTimeSinceStart();
}

void ResetPlatformServices()
{
    s_SystemVersion = kDefaultSystemVersion;
    s_HasFlags = false;
    s_Language = -1;
    s_HasFonts = false;
    s_HasLaunchStoryboard = false;
    s_LaunchStoryboard.clear();
    s_LaunchStoryboardPresent = false;
}
