// Writes the demo bundle in a child process, so that this process starts the engine untouched.
#include "Tools/DemoDataBuilder/Fuzz/SceneFuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "Tools/DemoDataBuilder/DemoBundleProcess.h"

std::string WriteFuzzDemoBundle()
{
    char pattern[] = "/tmp/orvix-scene-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
    {
        perror("scene fuzz: no temporary folder");
        return std::string();
    }
    const std::string bundle = std::string(pattern) + "/demo";
    if (!WriteDemoBundleInChildProcess(bundle))
    {
        fprintf(stderr, "scene fuzz: the demo bundle could not be written to %s\n", bundle.c_str());
        return std::string();
    }
    return bundle;
}
