#pragma once
// The local file system's handler: the handler operations plus the platform
// folders the player asks it for.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Player/FileSystem/FileSystemHandler.h"

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual core::string GetApplicationPath() = 0;
    virtual core::string GetApplicationFolder() = 0;
    virtual core::string GetManagedFolder() = 0;
    virtual core::string GetDataFolder() = 0;
    // Another name of GetApplicationPath.
    virtual core::string GetApplicationContentsPath() = 0;
    virtual core::string GetCachesFolder() = 0;
    virtual core::string GetLibraryFolder() = 0;
    virtual core::string GetUserConfigFolder() = 0;
    virtual core::string GetLastErrorString() = 0;
    // Bytes available to unprivileged users on the file system holding the path.
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) = 0;
};
