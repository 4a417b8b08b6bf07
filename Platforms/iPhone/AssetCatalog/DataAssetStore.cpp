// Data assets read from the bundle's catalog folder. Names come from paths that scripts may build,
// so anything that could step out of the folder is no asset.
#include "Platforms/iPhone/AssetCatalog/DataAssetStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "StandIns/Foundation/MainBundle.h"

namespace
{
// Turns a catalog entry name into an asset whose bytes are loaded in full at creation. Creation
// checks the name, joins it to the current catalog folder and reads the file; if the name or the
// load is refused, the caller gets null and has nothing to release. The folder string below is
// shared by every lookup without a lock, and while it is empty the bundle's default folder
// applies.
core::string s_CatalogFolder;

bool IsCatalogEntryName(const char* name, size_t length)
{
    if (length == 0 || std::memchr(name, '\0', length) != nullptr || std::memchr(name, '/', length) != nullptr)
        return false;
    if ((length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.'))
        return false;
    return true;
}

bool ReadWholeFile(const core::string& path, dynamic_array<uint8_t>& out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // Asked of the open descriptor, so kind and size belong to the very file being read. A folder
    // can be opened read-only too and is turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(info.st_size), true);
    size_t done = 0;
    while (done < out.size())
    {
        // One read may deliver less than asked, so each pass continues at the offset reached so
        // far.
        const ssize_t n = read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    // A file that shrank while it was read keeps what was there.
    out.resize(done);
    return true;
}
} // namespace

bool IsDataAssetFacilityAvailable()
{
    return GetOSVersionFlags().v9_0;
}

DataAsset* CreateDataAsset(const char* name, size_t nameLength)
{
    if (name == nullptr || !IsCatalogEntryName(name, nameLength))
        return nullptr;
    const core::string path = PathJoin(GetDataAssetCatalogFolder(), core::string(name, nameLength));
    DataAsset* asset = EngineNew<DataAsset>(kMemFile, kMemFile);
    if (!ReadWholeFile(path, asset->m_Data))
    {
        EngineDelete(asset, kMemFile);
        return nullptr;
    }
    return asset;
}

void ReleaseDataAsset(DataAsset* asset)
{
    // Must name the same memory label that CreateDataAsset allocated with.
    EngineDelete(asset, kMemFile);
}

void SetDataAssetCatalogFolder(const core::string& folder)
{
    s_CatalogFolder = folder;
}

core::string GetDataAssetCatalogFolder()
{
    if (!s_CatalogFolder.empty())
        return s_CatalogFolder;
    return PathJoin(MainBundle::GetPath(), core::string("Data/AssetCatalog"));
}
