#pragma once
// Authoring of GI data files: the six files of a system ("iws.neo", "vis", "caw", "rsc.neo", "rgb",
// "ecm") and the two of a probe set ("rpc.neo", "pos"), written by hash under a GI folder through the
// page-cached GI data stream, with blocks in the kit stand-in's layout (StandIns/GIKit/GeoBlocks.h).
#include <cstdint>

#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "StandIns/GIKit/GeoStream.h"

struct GISystemFixture
{
    Hash128 systemHash;    // names the files
    Geo::GeoGuid guid;     // the kit's identifier, carried by the system core
    int32_t width = 4;     // output size of the system
    int32_t height = 4;
    uint32_t rgbxTexel = 0xFF336699u;
};

struct GIProbeSetFixture
{
    Hash128 probeSetHash;
    Geo::GeoGuid guid;
    uint32_t probeCount = 2;
};

// False when a folder or file could not be made.
bool WriteGISystemFiles(const core::string& folder, const GISystemFixture& system);
bool WriteGIProbeSetFiles(const core::string& folder, const GIProbeSetFixture& probeSet);
// Raw bytes under a hash's file name (for damaged files in tests and fuzz seeds).
bool WriteGIDataFile(const core::string& folder, const Hash128& hash, const char* tag, const void* bytes, size_t size);

// The bytes of the engine-read formats, for seeds and damaged variants.
core::string MakeChartMapBytes(int32_t width, int32_t height);
core::string MakeProbePositionsBytes(uint32_t count);
