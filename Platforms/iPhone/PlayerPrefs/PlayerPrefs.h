#pragma once
// Player preferences: small typed key/value settings kept between runs in one JSON file per
// application, written atomically so a crash during a save never leaves a torn file.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

namespace PlayerPrefs
{
// Where the preferences live; an empty path keeps them in memory only. Loads the file at once: a
// file that does not parse is renamed to "<path>.corrupt" with a warning and the store starts empty.
void SetStoragePath(const core::string& path);
const core::string& GetStoragePath();

// "@" in keys reads as "_", so "a@b" and "a_b" name the same preference.
bool SetString(const core::string& key, const core::string& value);
core::string GetString(const core::string& key, const core::string& defaultValue);
// Only whole numbers count: a string or a floating-point value gives the default.
int32_t GetInt(const core::string& key, int32_t defaultValue);
// Integers are written by the engine's own services (and by tests through this).
void SetInt(const core::string& key, int32_t value);

// Writes the file when something changed since the last write; false when the write failed
// (logged). True with nothing to write or no storage path.
bool Save();

// Drops every value and the storage path (tests and shutdown).
void Reset();

core::string MapKey(const core::string& key);

// The stored graphics quality, clamped to the levels that exist.
int32_t ReadGraphicsQuality(int32_t currentLevel, int32_t levelCount);
} // namespace PlayerPrefs

// <XDG data home>/<application>/Preferences/<bundle id>.json, or empty when no absolute folder
// can be found or the bundle identifier is not a plain file name.
core::string DefaultPlayerPrefsPath(const core::string& bundleIdentifier);
