#pragma once
// The two small text files of the asset cache: a cache folder's "__info"
// (expiration time, 1, the oldest entry's last use) and an entry's "__info"
// ("-1", last-use time, file count, file names). Times are seconds since the epoch.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"

typedef std::vector<core::string> CacheFileList;

// Null outputs are not asked for. False when the file is unreadable, empty or
// not an entry file; with a list, also when it names fewer files than it counts.
bool ReadEntryInfoFile(const core::string& entryFolder, int64_t* time, CacheFileList* files);
bool WriteEntryInfoFile(const core::string& entryFolder, const CacheFileList& files, int64_t time);
bool WriteEntryInfoFileNow(const core::string& entryFolder, const CacheFileList& files);

bool ReadCacheInfoFile(const core::string& cacheFolder, int64_t* expiration, int64_t* oldest);
bool WriteCacheInfoFileText(const core::string& cacheFolder, int64_t expiration, int64_t oldest);

// The folder's "__info" file.
core::string GetInfoFilePath(const core::string& folder);
