#pragma once
// The folders where the running game keeps its own files: persistent data that
// must survive (saves, settings) and a cache that may be cleared.
#include "Runtime/Core/Strings/CoreString.h"

// The application's documents folder, created with its missing parents when
// absent; "" when the platform cannot name it or it cannot be created.
core::string GetPersistentDataPath();
// The application's caches folder, by the same rules.
core::string GetTemporaryCachePath();
// The name of the default shared cache: always "Shared".
core::string GetSharedCacheName();
