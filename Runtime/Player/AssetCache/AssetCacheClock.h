#pragma once
// The asset cache's clock and Library folder, replaceable so tests can age
// entries and keep the cache in a scratch folder.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

typedef int64_t (*CacheClockFunction)();

// Seconds since the epoch; the system clock unless replaced.
int64_t GetCacheTimeNow();
// Null restores the system clock.
void SetCacheClock(CacheClockFunction clock);

// The user's Library folder the cache root lives in; empty until set.
core::string GetCacheLibraryFolder();
void SetCacheLibraryFolder(const core::string& folder);
