// libFuzzer target: the first byte picks one of the eight GI data readers (and, with bit 3, its quiet
// mode; with bit 4, a walk of the stream itself); the rest is that reader's file. What a reader
// returns is used the way the store uses it (sizes, texels, positions) and released, so a value left
// unchecked after reading shows up as a read out of range or a leak of kit memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/GITexelImage.h"
#include "Runtime/GI/Enlighten/OrvixGeoStream.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/GI/Fuzz/GIDataFuzzSupport.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "StandIns/GIKit/GeoBlocks.h"
#include "StandIns/GIKit/GeoMemory.h"
#include "Tools/GIDataWriter/GIDataWriter.h"

namespace
{
bool Quiet(int, const char*, va_list)
{
    return false;
}

uint64_t Sum(const void* bytes, size_t size)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += static_cast<const uint8_t*>(bytes)[i];
    return sum;
}

// Seeks and reads of sizes taken from the input, over the input's own file.
void WalkStream(const core::string& folder, const Hash128& hash, const char* tag, const uint8_t* script, size_t size)
{
    FileAccessor file;
    if (!OpenGIDataFile(file, folder, GetGIDataRelativePath(hash, GetGIDataExtension(tag).c_str()), true))
        return;
    OrvixGeoStream stream(file);
    static std::vector<uint8_t> buffer(70000);
    for (size_t i = 0; i + 3 <= size && i < 48; i += 3)
    {
        uint32_t amount = uint32_t(script[i + 1]) << 8 | script[i + 2];
        if (script[i] & 1)
            stream.Seek(int64_t(amount) * 7 - 100);
        size_t elementSize = 1 + (script[i] >> 5);
        stream.Read(buffer.data(), elementSize, amount / elementSize);
    }
    file.Close();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static bool once = [] {
        SetConsoleHook(&Quiet);
        return true;
    }();
    (void)once;
    const core::string folder(GIDataFuzzFolder().c_str());
    const Hash128 hash = GIDataFuzzHash();
    const char* tag = kGIDataFuzzTags[data[0] & 7];
    const bool quiet = (data[0] & 8) != 0;
    if (!WriteGIDataFile(folder, hash, tag, data + 1, size - 1))
        return 0;
    if (data[0] & 16)
    {
        WalkStream(folder, hash, tag, data + 1, size - 1);
        return 0;
    }

    volatile uint64_t use = 0;
    RadiosityData system;
    ProbeSetData probeSet;
    switch (data[0] & 7)
    {
    case 0:
        ReadInputWorkspaceFile(system.inputWorkspace, folder, hash, -1, quiet);
        if (system.inputWorkspace)
            use = use + Sum(system.inputWorkspace->payload, system.inputWorkspace->payloadBytes);
        break;
    case 1:
        ReadVisibilityFile(system.visibilityData, folder, hash, -1, quiet);
        break;
    case 2:
        ReadClusterAlbedoWorkspaceFile(system.clusterAlbedoMaterialData, folder, hash, -1, quiet);
        break;
    case 3:
        ReadSystemCoreFile(system.systemCore, folder, hash, -1, quiet);
        if (system.systemCore)
        {
            int32_t width = 0, height = 0;
            system.GetOutputSize(width, height);
            use = use + uint64_t(width) * uint64_t(height);
        }
        break;
    case 4:
        ReadRGBXTextureFile(system.rgbxTexture, folder, hash, -1, quiet);
        if (system.rgbxTexture)
            use = use + Sum(system.rgbxTexture->GetPixels(),
                            size_t(system.rgbxTexture->GetWidth()) * size_t(system.rgbxTexture->GetHeight()) * 4);
        break;
    case 5:
        ReadChartMapFile(system.chartMap, folder, hash, -1, quiet);
        if (system.chartMap && system.chartMap->pixels)
            use = use + Sum(system.chartMap->pixels, size_t(system.chartMap->width) * size_t(system.chartMap->height) * 4);
        break;
    case 6:
        ReadProbeSetCoreFile(probeSet.probeSetCore, folder, hash, -1, quiet);
        break;
    case 7:
        ReadProbeSetPositionsFile(probeSet.positions, folder, hash, -1, quiet);
        if (probeSet.positions)
            use = use + Sum(probeSet.positions->positions.data(), probeSet.positions->positions.size() * 16);
        break;
    }
    system.Release();
    probeSet.Release();
    if (static_cast<Geo::AnsiAllocator*>(Geo::GetMemoryAllocator())->LiveAllocations() != 0)
        __builtin_trap();
    return 0;
}
