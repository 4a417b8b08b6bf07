#pragma once
// The demo bundle for the player benchmarks, written once per process into a new temporary folder by a
// child process (see DemoBundleProcess.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tools/DemoDataBuilder/DemoBundleProcess.h"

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
    if (!WriteDemoBundleInChildProcess(folder, withStressScene))
        abort();
    return folder;
}
