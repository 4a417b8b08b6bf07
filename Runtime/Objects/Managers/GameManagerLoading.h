#pragma once
// Start-up loading of the project-wide managers from "globalgamemanagers" (the
// manager of slot i is the object with local ID i + 1) and of the preload data
// of "globalgamemanagers.assets". The file access is the persistent manager's;
// it implements GameManagerFileLoader when the serialization subsystem starts.
// Without a loader nothing can be loaded and the loads fail with their texts.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class Object;

class GameManagerFileLoader
{
public:
    virtual ~GameManagerFileLoader() {}
    // The instance ID of (file path, local ID), assigned when the pair is new.
    virtual int32_t GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID) = 0;
    // Loads, in file order, every listed object not loaded yet.
    virtual void LoadObjects(const int32_t* instanceIDs, size_t count) = 0;
    // Loads and integrates every object of the file; 0 on success.
    virtual int32_t LoadFileCompletely(const char* path) = 0;
    // The instance IDs of the objects a preload data object lists.
    virtual void GetPreloadDataAssets(Object& preloadData, dynamic_array<int32_t>& instanceIDs) = 0;
};

// Null until the persistent manager installs itself. Returns the previous one.
GameManagerFileLoader* GetGameManagerFileLoader();
GameManagerFileLoader* SetGameManagerFileLoader(GameManagerFileLoader* loader);

// The slots loaded before graphics start, in their loading order.
enum
{
    kEarlyGlobalManagerCount = 6
};
extern const int32_t kEarlyGlobalManagerSlots[kEarlyGlobalManagerCount];

// Empty on success, else the failure text; the remaining slots are not loaded.
core::string LoadGlobalGameManagers(const char* globalManagersPath);
// Empty on success, else the failure text.
core::string LoadGameManagerAssets(const char* globalManagersPath, const char* assetsPath, uint32_t slotMask);
