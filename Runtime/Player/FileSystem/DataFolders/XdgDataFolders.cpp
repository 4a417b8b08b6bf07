// Resolution of the XDG base directories and the application's folder name.
#include "Runtime/Player/FileSystem/DataFolders/XdgDataFolders.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "Runtime/Core/Files/DataPath.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"

static core::string& ExplicitApplicationName()
{
    static core::string s_Name(kMemString);
    return s_Name;
}

void SetApplicationDataFolderName(const char* name)
{
    ExplicitApplicationName().assign(name != nullptr ? name : "");
}

static bool IsAbsolutePath(const core::string& path)
{
    return !path.empty() && path[0] == '/';
}

static core::string GetEnvironmentValue(const char* name)
{
    const char* value = getenv(name);
    return core::string(value != nullptr ? value : "");
}

static core::string GetHomeFolder()
{
    core::string home = GetEnvironmentValue("HOME");
    if (IsAbsolutePath(home))
        return home;
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    char* buffer = static_cast<char*>(ENGINE_MALLOC(kMemTempAlloc, size_t(bufferSize)));
    passwd entry;
    passwd* found = nullptr;
    if (buffer != nullptr && getpwuid_r(getuid(), &entry, buffer, size_t(bufferSize), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr)
        home.assign(found->pw_dir);
    ENGINE_FREE(kMemTempAlloc, buffer);
    return home;
}

static core::string GetExecutableName()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return core::string();
    return PathLastComponent(core::string(path, size_t(length)));
}

static core::string ChooseApplicationName()
{
    if (IsPlainDataName(ExplicitApplicationName()))
        return ExplicitApplicationName();
    if (ApplicationInfoCache* info = GetApplicationInfoCache())
    {
        core::string identifier = info->GetBundleIdentifier();
        if (IsPlainDataName(identifier))
            return identifier;
    }
    return GetExecutableName();
}

XdgEnvironment ReadXdgEnvironment()
{
    XdgEnvironment environment;
    environment.dataHome = GetEnvironmentValue("XDG_DATA_HOME");
    environment.cacheHome = GetEnvironmentValue("XDG_CACHE_HOME");
    environment.home = GetHomeFolder();
    environment.applicationName = ChooseApplicationName();
    return environment;
}

core::string ResolveXdgFolder(const core::string& xdgValue, const core::string& home, const char* homeRelative,
                              const core::string& applicationName)
{
    if (!IsPlainDataName(applicationName))
        return core::string();
    core::string base(kMemString);
    if (IsAbsolutePath(xdgValue))
        base = xdgValue;
    else if (IsAbsolutePath(home))
        base = PathJoin(home, core::string(homeRelative));
    else
        return core::string();
    return PathJoin(base, applicationName);
}

XdgDataFolderProvider::XdgDataFolderProvider() : m_HasEnvironment(false), m_Fixed(false) {}

XdgDataFolderProvider::XdgDataFolderProvider(const XdgEnvironment& environment)
    : m_Environment(environment), m_HasEnvironment(true), m_Fixed(true)
{
}

const XdgEnvironment& XdgDataFolderProvider::Environment()
{
    if (!m_HasEnvironment)
    {
        m_Environment = ReadXdgEnvironment();
        m_HasEnvironment = true;
    }
    return m_Environment;
}

core::string XdgDataFolderProvider::GetDocumentsFolder()
{
    Mutex::AutoLock lock(m_Mutex);
    const XdgEnvironment& environment = Environment();
    return ResolveXdgFolder(environment.dataHome, environment.home, ".local/share", environment.applicationName);
}

core::string XdgDataFolderProvider::GetCachesFolder()
{
    Mutex::AutoLock lock(m_Mutex);
    const XdgEnvironment& environment = Environment();
    return ResolveXdgFolder(environment.cacheHome, environment.home, ".cache", environment.applicationName);
}

void XdgDataFolderProvider::Reset()
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Fixed)
        m_HasEnvironment = false;
}
