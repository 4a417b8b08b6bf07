#pragma once
// Facts the engine asks of the platform: the running system's version flags, the user's language,
// and the fallback font families in the language's order.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// Whether the running system is at least each version; set once, before anything reads them.
struct OSVersionFlags
{
    bool v7_0, v8_0, v8_1, v8_2, v8_3, v9_0, v9_1, v10_0, v10_1, v10_2, v10_3;
};
// Numeric comparison of dotted versions ("10.3" is above "9.1"); anything not below counts as at or above.
OSVersionFlags ComputeOSVersionFlags(const char* systemVersion);
const OSVersionFlags& GetOSVersionFlags();
// The system version this desktop build answers with; tests and stand-ins may change it.
void SetSystemVersion(const char* systemVersion);
// The version the flags are computed from ("10.3" unless set); the device facts answer it too.
const char* GetSystemVersion();
extern const char* const kDefaultSystemVersion;

// The language code of a preferred-language string such as "pt-BR", "zh-Hans" or "zh-HK"; 42 for
// none or an unknown language.
int32_t LanguageFromPreferredLanguage(const char* preferred);
// "pt_BR.UTF-8" from the locale variables as "pt-BR"; Chinese regions become "zh-Hans" or "zh-Hant".
core::string PreferredLanguageFromLocale(const char* locale);
// From LANGUAGE, LC_ALL, LC_MESSAGES, then LANG; computed once.
int32_t GetSystemLanguage();

// 16 family names and a null entry; Korean and Chinese users get their scripts' families first.
const char* const* BuildFallbackFontNames(const char* preferred, const char* names[17]);
const char* const* GetFallbackFontNames();

// Marks a file as not to be backed up (one byte 1 in the backup attribute) or removes the mark;
// false when the attribute could not be changed.
bool SetBackupExclusion(const char* path, bool excluded);
// The file-flag operation of the local file system: only the don't-backup (1) and temporary (8) bits
// matter, and true is returned when nothing had to be done.
bool SetFileFlagsIPhone(const char* path, uint32_t mask, uint32_t values);

// "UILaunchStoryboardName" of the main bundle's Info.plist, read once; null when absent.
const char* GetLaunchStoryboardName();

// 1 when jailbreak traces are found, else 2; nothing here is jailbroken.
int32_t GetJailbreakState();
// Starts the elapsed-time clock (the player runtime's monotonic one) at process start.
void RecordStartupTime();

// Tests: cached answers forgotten.
void ResetPlatformServices();
