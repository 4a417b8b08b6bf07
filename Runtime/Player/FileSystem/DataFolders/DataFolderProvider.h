#pragma once
// The platform's answer to where an application keeps its own documents and
// caches. The default follows the XDG base directories; a platform layer or a
// test installs its own provider.
#include "Runtime/Core/Strings/CoreString.h"

class DataFolderProvider
{
public:
    virtual ~DataFolderProvider() {}
    // Absolute paths; empty when the platform cannot name the folder.
    virtual core::string GetDocumentsFolder() = 0;
    virtual core::string GetCachesFolder() = 0;
};

// The installed provider, else the XDG one.
DataFolderProvider& GetDataFolderProvider();
// Null goes back to the XDG provider, which then reads the environment afresh.
// Returns the previously installed provider (null for the default).
DataFolderProvider* SetDataFolderProvider(DataFolderProvider* provider);
