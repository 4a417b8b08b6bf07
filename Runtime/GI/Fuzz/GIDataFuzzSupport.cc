// The GI data fuzzer's shared set-up.
#include "Runtime/GI/Fuzz/GIDataFuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Player/FileSystem/FileSystem.h"
#include "StandIns/GIKit/GeoMemory.h"

// Holds the tag order, the fixed hash and the scratch folder that the fuzz programs share. The
// first call to GIDataFuzzFolder sets up the file system and the kit allocator before making the
// folder; later calls only return the stored path.
const char* const kGIDataFuzzTags[8] = {"iws", "vis", "caw", "rsc", "rgb", "ecm", "rpc", "pos"};

Hash128 GIDataFuzzHash()
{
    return Hash128(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull);
}

const std::string& GIDataFuzzFolder()
{
    static std::string folder;
    if (folder.empty())
    {
        CreateFileSystem();
        // Static, because the kit keeps using this pointer after the function returns.
        static Geo::AnsiAllocator allocator;
        Geo::SetMemoryAllocator(&allocator);
        const char* tmp = getenv("TMPDIR");
        folder = std::string(tmp ? tmp : "/tmp") + "/gi-fuzz-" + std::to_string(getpid());
        mkdir(folder.c_str(), 0755);
        // The scratch folder goes with the process.
        atexit([] {
            std::string command = "rm -rf '" + folder + "'";
            if (system(command.c_str()) != 0)
                fprintf(stderr, "could not remove %s\n", folder.c_str());
        });
    }
    return folder;
}
