#pragma once
// The local handler of the device: the application folder is the bundle, the
// library and caches folders are the user's, and the backup attribute of a
// file is an extended attribute.
#include "Runtime/Player/FileSystem/LocalFileSystemPosix.h"

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    bool SetFileAttributes(FileEntry& entry, uint32_t mask, uint32_t values) override;

    core::string GetApplicationPath() override;
    core::string GetApplicationFolder() override { return GetApplicationPath(); }
    core::string GetCachesFolder() override;
    core::string GetLibraryFolder() override;

    // The platform layer tells where the user's library and caches directories
    // are; until it does, the POSIX folders answer.
    void SetUserDirectories(const char* libraryDirectory, const char* cachesDirectory);

private:
    core::string m_UserLibraryDirectory;
    core::string m_UserCachesDirectory;
};

// The extended attribute that excludes a file from device backups (the name
// takes the "user." namespace on systems that require one).
const char* GetExcludeFromBackupAttributeName();
// Sets the attribute to the single byte 1, or removes it.
bool SetExcludedFromBackup(const char* path, bool exclude);
