// Reading a probe set's positions.
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

#include "Runtime/GI/Enlighten/OrvixGeoStream.h"
#include "StandIns/GIKit/GeoMemory.h"

// Creates, frees and fills a probe set's position array in kit memory. Reading takes the count,
// compares the bytes it implies with the rest of the file, and only then resizes the array.
ProbeSetPositions* ProbeSetPositions::Create()
{
    return Geo::GeoNew<ProbeSetPositions>("ProbeSetPositions");
}

void ProbeSetPositions::Destroy(ProbeSetPositions* positions)
{
    Geo::GeoDelete(positions, "ProbeSetPositions ptr");
}

bool ProbeSetPositions::Read(ProbeSetPositions& positions, OrvixGeoStream& stream)
{
    uint32_t count = 0;
    if (stream.Read(&count, 4, 1) != 1)
        return false;
    // Widened to 64 bits so that a large count can't wrap; a file longer than needed passes.
    if (uint64_t(count) * 16 > stream.RemainingBytes())
        return false;
    positions.positions.resize(count);
    return count == 0 || stream.Read(positions.positions.data(), 16, count) == count;
}
