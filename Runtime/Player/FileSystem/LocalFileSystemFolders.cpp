// The platform folders of the POSIX local handler, all derived from the
// application path and the user's home directory.
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Player/FileSystem/LocalFileSystemPosix.h"

const core::string& LocalFileSystemPosix::GetHomeDirectory()
{
    if (m_HomeDirectoryLooked)
        return m_HomeDirectory;
    m_HomeDirectoryLooked = true;
    const char* home = getenv("HOME");
    if (home != nullptr)
    {
        m_HomeDirectory.assign(home);
        return m_HomeDirectory;
    }
    struct passwd record;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &record, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        m_HomeDirectory.assign(found->pw_dir);
    return m_HomeDirectory;
}

core::string LocalFileSystemPosix::GetApplicationPath()
{
    // Nothing on this platform records where the application lives.
    return core::string();
}

core::string LocalFileSystemPosix::GetApplicationFolder()
{
    return PathParent(GetApplicationPath());
}

core::string LocalFileSystemPosix::GetManagedFolder()
{
    return PathJoin(GetDataFolder(), core::string("Managed"));
}

core::string LocalFileSystemPosix::GetDataFolder()
{
    return PathJoin(GetApplicationFolder(), core::string("Data"));
}

core::string LocalFileSystemPosix::GetCachesFolder()
{
    core::string library = GetLibraryFolder();
    core::string caches = PathJoin(library, core::string("Caches"));
    if (!library.empty())
        CreateDirectory(caches);
    return caches;
}

core::string LocalFileSystemPosix::GetLibraryFolder()
{
    return GetUserConfigFolder();
}

core::string LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return core::string();
    core::string folder = PathJoin(core::string(home), core::string(".config/orvix3d"));
    if (!m_Posix.IsDir(folder))
    {
        PrintConsole("Creating user config folder: %s\n", folder.c_str());
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    struct statvfs statistics;
    if (statvfs(path, &statistics) != 0)
    {
        PrintConsole("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    bytes = uint64_t(statistics.f_bavail) * uint64_t(statistics.f_frsize);
    return true;
}
