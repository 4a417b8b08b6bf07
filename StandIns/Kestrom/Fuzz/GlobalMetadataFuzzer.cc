// libFuzzer target: the input is a "global-metadata.dat" file, checked against the images this
// program defines (the class library), as at the runtime's start.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
std::string s_Folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    s_Folder = MakeScratchFolder("metadata-fuzz");
    return s_Folder.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteSeed(s_Folder, kKestromGlobalMetadataFileName, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    std::string error;
    const bool accepted = KestromCheckGlobalMetadata((s_Folder + "/" + kKestromGlobalMetadataFileName).c_str(), error);
    // A refusal always says why.
    if (!accepted && error.empty())
        __builtin_trap();
    return 0;
}
