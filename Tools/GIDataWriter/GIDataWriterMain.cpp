// GIDataWriterTool <folder> <system count> [probe sets]: writes a GI data folder with that many systems
// (hashes 1.., GUIDs 0x100..) and probe sets (hashes 0x1000..), each 4 x 4 texels / 2 probes.
#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Tools/GIDataWriter/GIDataWriter.h"

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr, "usage: %s <folder> <system count> [probe set count]\n", argv[0]);
        return 2;
    }
    CreateFileSystem();
    int systems = atoi(argv[2]);
    int probeSets = argc > 3 ? atoi(argv[3]) : 0;
    bool ok = true;
    for (int i = 0; i < systems && ok; ++i)
    {
        GISystemFixture system;
        system.systemHash = Hash128(uint64_t(i + 1), 0);
        system.guid = Geo::GeoGuid{uint64_t(0x100 + i), 0};
        ok = WriteGISystemFiles(argv[1], system);
    }
    for (int i = 0; i < probeSets && ok; ++i)
    {
        GIProbeSetFixture probeSet;
        probeSet.probeSetHash = Hash128(uint64_t(0x1000 + i), 0);
        probeSet.guid = Geo::GeoGuid{uint64_t(0x2000 + i), 0};
        ok = WriteGIProbeSetFiles(argv[1], probeSet);
    }
    DestroyFileSystem();
    if (!ok)
        fprintf(stderr, "could not write the GI data under %s\n", argv[1]);
    return ok ? 0 : 1;
}
