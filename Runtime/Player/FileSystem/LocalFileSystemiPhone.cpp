// The device's local handler: bundle and user folders, and exclusion from
// device backups through an extended attribute.
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"

#include <sys/xattr.h>

#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Player/FileSystem/FileEntry.h"

static const uint32_t kAttributeDontBackup = 0x1;
static const uint32_t kAttributeTemporary = 0x8;

const char* GetExcludeFromBackupAttributeName()
{
#if defined(__linux__)
    // Linux keeps user-settable attributes in the "user." namespace.
    return "user.com.apple.MobileBackup";
#else
    return "com.apple.MobileBackup";
#endif
}

bool SetExcludedFromBackup(const char* path, bool exclude)
{
    if (exclude)
    {
        const unsigned char value = 1;
        return setxattr(path, GetExcludeFromBackupAttributeName(), &value, 1, 0) == 0;
    }
    return removexattr(path, GetExcludeFromBackupAttributeName()) == 0;
}

bool LocalFileSystemiPhone::SetFileAttributes(FileEntry& entry, uint32_t mask, uint32_t values)
{
    const uint32_t backupBits = kAttributeDontBackup | kAttributeTemporary;
    if ((mask & backupBits) && ((values & backupBits) || (mask & kAttributeTemporary)))
        return SetExcludedFromBackup(entry.m_Path, (values & backupBits) != 0);
    return true;
}

core::string LocalFileSystemiPhone::GetApplicationPath()
{
    return core::string(GetBundlePath());
}

core::string LocalFileSystemiPhone::GetLibraryFolder()
{
    if (!m_UserLibraryDirectory.empty())
        return m_UserLibraryDirectory;
    return LocalFileSystemPosix::GetLibraryFolder();
}

core::string LocalFileSystemiPhone::GetCachesFolder()
{
    if (!m_UserCachesDirectory.empty())
        return m_UserCachesDirectory;
    return LocalFileSystemPosix::GetCachesFolder();
}

void LocalFileSystemiPhone::SetUserDirectories(const char* libraryDirectory, const char* cachesDirectory)
{
    m_UserLibraryDirectory.assign(libraryDirectory ? libraryDirectory : "");
    m_UserCachesDirectory.assign(cachesDirectory ? cachesDirectory : "");
}
