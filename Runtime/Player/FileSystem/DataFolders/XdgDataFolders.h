#pragma once
// Documents and caches of the application under the user's XDG base
// directories: $XDG_DATA_HOME (else ~/.local/share) and $XDG_CACHE_HOME (else
// ~/.cache), each with a folder named after the application.
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"

struct XdgEnvironment
{
    core::string dataHome;  // $XDG_DATA_HOME as set, possibly empty
    core::string cacheHome; // $XDG_CACHE_HOME as set, possibly empty
    core::string home;      // $HOME, else the user's entry in the password database
    core::string applicationName;
};

// The process's environment. The application name is the one set with
// SetApplicationDataFolderName, else the bundle identifier, else the name of
// the executable: the first that is usable as a folder name.
XdgEnvironment ReadXdgEnvironment();

// <base>/<application>, where base is the XDG value when it is an absolute path
// (the XDG rules ignore relative ones) and else <home>/<homeRelative>. Empty
// when there is no absolute base or the name is not a plain folder name, so a
// caller never ends up with a folder relative to the current directory.
core::string ResolveXdgFolder(const core::string& xdgValue, const core::string& home, const char* homeRelative,
                              const core::string& applicationName);

// Null or empty goes back to the automatic choice.
void SetApplicationDataFolderName(const char* name);

class XdgDataFolderProvider : public DataFolderProvider
{
public:
    // Reads the process environment on first use and keeps that answer.
    XdgDataFolderProvider();
    explicit XdgDataFolderProvider(const XdgEnvironment& environment);

    core::string GetDocumentsFolder() override;
    core::string GetCachesFolder() override;

    // Forgets the environment read so far (not one given at construction).
    void Reset();

private:
    const XdgEnvironment& Environment();

    Mutex m_Mutex;
    XdgEnvironment m_Environment;
    bool m_HasEnvironment;
    bool m_Fixed;
};
