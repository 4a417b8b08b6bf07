// The bundle path seam and its default on this platform: the executable's folder.
#include "Runtime/Core/Config/BundlePath.h"

#include <climits>
#include <unistd.h>

#include "Runtime/Core/Strings/CoreString.h"

static core::string& BundlePathStorage()
{
    static core::string s_Path(kMemString);
    return s_Path;
}

static void FillExecutableFolder(core::string& path)
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
    {
        path.assign(".");
        return;
    }
    size_t end = static_cast<size_t>(length);
    while (end > 0 && buffer[end - 1] != '/')
        --end;
    // "/prog" lives in "/"; keep that slash, drop any other trailing one.
    if (end > 1)
        --end;
    if (end == 0)
        path.assign(".");
    else
        path.assign(buffer, end);
}

const char* GetBundlePath()
{
    core::string& path = BundlePathStorage();
    if (path.empty())
        FillExecutableFolder(path);
    return path.c_str();
}

void SetBundlePath(const char* path)
{
    if (path == nullptr)
        path = "";
    BundlePathStorage().assign(path);
}
