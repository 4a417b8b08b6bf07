// The process-wide choice of data folder provider.
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"

#include <atomic>

#include "Runtime/Player/FileSystem/DataFolders/XdgDataFolders.h"

static XdgDataFolderProvider& DefaultProvider()
{
    static XdgDataFolderProvider s_Provider;
    return s_Provider;
}

static std::atomic<DataFolderProvider*> s_InstalledProvider{nullptr};

DataFolderProvider& GetDataFolderProvider()
{
    DataFolderProvider* installed = s_InstalledProvider.load();
    return installed != nullptr ? *installed : DefaultProvider();
}

DataFolderProvider* SetDataFolderProvider(DataFolderProvider* provider)
{
    DataFolderProvider* previous = s_InstalledProvider.exchange(provider);
    if (provider == nullptr)
        DefaultProvider().Reset();
    return previous;
}
