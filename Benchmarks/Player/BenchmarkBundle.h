#pragma once
// The demo bundle for the player benchmarks, written once per process into a new temporary folder by a
// child process: registering the classes to author the data would leave them registered before the
// player's own engine start.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Tools/DemoDataBuilder/DemoData.h"

// The folders written, removed when the program ends.
inline std::vector<std::string>& BenchmarkBundleFolders()
{
    static std::vector<std::string> s_Folders;
    return s_Folders;
}

inline void RemoveBenchmarkBundles()
{
    for (const std::string& folder : BenchmarkBundleFolders())
        if (system(("rm -rf '" + folder + "'").c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", folder.c_str());
}

// pattern: the folder's name, ending in XXXXXX; withStressScene as the builder's "-stress".
inline std::string WriteBenchmarkBundle(const char* pattern, bool withStressScene)
{
    std::string folder = pattern;
    if (mkdtemp(folder.data()) == nullptr)
        abort();
    if (BenchmarkBundleFolders().empty())
        atexit(&RemoveBenchmarkBundles);
    BenchmarkBundleFolders().push_back(folder);
    const pid_t child = fork();
    if (child == 0)
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        RegisterAllClasses();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
        _exit(WriteDemoBundle(folder, withStressScene) ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        abort();
    return folder;
}
