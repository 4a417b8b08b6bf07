// Persistent data and cache folders over the platform's folder queries.
#include "Runtime/Player/FileSystem/DataFolders/ApplicationDataFolders.h"

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"

static core::string EnsureFolder(const core::string& folder)
{
    if (folder.empty())
        return core::string();
    if (IsDirectoryCreated(folder))
        return folder;
    if (CreateDirectoryRecursive(folder))
        return folder;
    return core::string();
}

core::string GetPersistentDataPath()
{
    return EnsureFolder(GetDataFolderProvider().GetDocumentsFolder());
}

core::string GetTemporaryCachePath()
{
    return EnsureFolder(GetDataFolderProvider().GetCachesFolder());
}

core::string GetSharedCacheName()
{
    return core::string("Shared");
}
