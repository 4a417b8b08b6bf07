// Writes the GI data fuzzer's seeds: each file of one system and one probe set as the GI data writer
// makes them, behind the selector byte of its reader, loud and quiet, and once more as a stream walk.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Fuzz/GIDataFuzzSupport.h"
#include "Tools/GIDataWriter/GIDataWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const core::string folder((GIDataFuzzFolder() + "/seeds").c_str());
    GISystemFixture system;
    system.systemHash = GIDataFuzzHash();
    system.guid = Geo::GeoGuid{0x10, 0x20};
    system.width = 3;
    system.height = 2;
    GIProbeSetFixture probeSet;
    probeSet.probeSetHash = GIDataFuzzHash();
    probeSet.guid = Geo::GeoGuid{0x30, 0x40};
    probeSet.probeCount = 3;
    if (!WriteGISystemFiles(folder, system) || !WriteGIProbeSetFiles(folder, probeSet))
        return 1;
    bool ok = true;
    for (uint8_t selector = 0; selector < 8; ++selector)
    {
        const char* tag = kGIDataFuzzTags[selector];
        core::string path = MakeGIDataAbsolutePath(
            folder, GetGIDataRelativePath(GIDataFuzzHash(), GetGIDataExtension(tag).c_str()));
        core::string bytes;
        if (!ReadStringFromFile(path, bytes))
            return 1;
        std::vector<uint8_t> file(bytes.begin(), bytes.end());
        for (uint8_t mode : {uint8_t(0), uint8_t(8), uint8_t(16)})
            ok = WriteSelectedFuzzSeed(argv[1], tag, uint8_t(selector | mode), 0, file) && ok;
    }
    return ok ? 0 : 1;
}
