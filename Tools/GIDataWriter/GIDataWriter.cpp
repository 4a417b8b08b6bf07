// Writing GI data files with the engine's own stream.
#include "Tools/GIDataWriter/GIDataWriter.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/OrvixGeoStream.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "StandIns/GIKit/GeoBlocks.h"

namespace
{
// Writes the files of one GI system or probe set, each named by a hash and a tag under a folder.
// The two set writers build their payloads in memory, then run a chain of WriteFile calls that
// stops at the first failure and leaves the files already written in place. WriteFile owns the
// path, the folder and the opening and closing; its body argument only puts bytes on the stream.
// Blocks are laid out by the kit's writers, while the chart map and the probe positions go out as
// raw bytes through WriteGIDataFile.
template <typename WriteBody> bool WriteFile(const core::string& folder, const Hash128& hash, const char* tag,
                                             WriteBody body)
{
    core::string path = MakeGIDataAbsolutePath(folder, GetGIDataRelativePath(hash, GetGIDataExtension(tag).c_str()));
    if (!EnsureDirectoryExists(PathParent(path), true))
        return false;
    FileAccessor file;
    if (!file.Open(FileEntry(path), kFileModeWrite, 0))
        return false;
    OrvixGeoStream stream(file);
    // The stream caches pages, so a write may fail as late as the flush, which therefore has to
    // come before the file is closed.
    bool ok = body(stream) && stream.Flush() && stream.IsOk();
    // Close stands first so that it runs even when the body failed; with the operands swapped, a
    // failed write would skip it.
    return file.Close() && ok;
}

// Repeatable filler: each byte is 7 more than the one before, wrapping at 256. Pattern(64, 1)
// starts 1, 8, 15 and ends with 442 - 256 = 186. Each caller passes its own seed, so the payloads
// differ.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}
} // namespace

// Two 4-byte sizes, then a 4-byte region number for each texel, cycling 0, 1, 2. 8 x 8 texels give
// 8 + 64 * 4 = 264 bytes.
core::string MakeChartMapBytes(int32_t width, int32_t height)
{
    core::string bytes;
    bytes.append(reinterpret_cast<const char*>(&width), 4);
    bytes.append(reinterpret_cast<const char*>(&height), 4);
    // The product is taken in 64 bits so that large sizes do not overflow; a zero or negative side
    // leaves just the 8-byte header.
    for (int64_t i = 0; width > 0 && height > 0 && i < int64_t(width) * height; ++i)
    {
        uint32_t region = uint32_t(i % 3);
        bytes.append(reinterpret_cast<const char*>(&region), 4);
    }
    return bytes;
}

// A 4-byte count, then four floats a probe: 2 probes make 4 + 32 = 36 bytes, with probe 1 at (1,
// 1, -1).
core::string MakeProbePositionsBytes(uint32_t count)
{
    core::string bytes;
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    for (uint32_t i = 0; i < count; ++i)
    {
        float position[4] = {float(i), 1.0f, -float(i), 0.0f};
        bytes.append(reinterpret_cast<const char*>(position), 16);
    }
    return bytes;
}

bool WriteGIDataFile(const core::string& folder, const Hash128& hash, const char* tag, const void* bytes, size_t size)
{
    // An empty payload skips the write but still leaves an empty file.
    return WriteFile(folder, hash, tag,
                     [&](OrvixGeoStream& stream) { return size == 0 || stream.Write(bytes, 1, size) == size; });
}

bool WriteGISystemFiles(const core::string& folder, const GISystemFixture& system)
{
    using namespace Geo;
    const Hash128& hash = system.systemHash;
    std::vector<uint8_t> workspace = Pattern(64, 1);
    std::vector<uint8_t> visibility = Pattern(48, 2);
    std::vector<uint8_t> material = Pattern(32, 3);
    std::vector<uint8_t> core = Pattern(96, 4);
    std::vector<uint32_t> rgbx(size_t(system.width) * size_t(system.height), system.rgbxTexel);
    // The chart map has twice the output size each way, so a 4 x 4 system gets 8 x 8 texels.
    core::string chart = MakeChartMapBytes(system.width * 2, system.height * 2);
    return WriteFile(folder, hash, "iws",
                     [&](OrvixGeoStream& s) {
                         return WriteBlock(s, kGeoBlockInputWorkspace, system.guid, system.width, system.height, 0,
                                           workspace.data(), uint32_t(workspace.size()));
                     }) &&
           WriteFile(folder, hash, "vis",
                     [&](OrvixGeoStream& s) {
                         return WriteVisibilityData(s, visibility.data(), uint32_t(visibility.size()));
                     }) &&
           WriteFile(folder, hash, "caw",
                     [&](OrvixGeoStream& s) {
                         return WriteBlock(s, kGeoBlockClusterAlbedoMaterial, system.guid, 0, 0, 0, material.data(),
                                           uint32_t(material.size()));
                     }) &&
           WriteFile(folder, hash, "rsc",
                     [&](OrvixGeoStream& s) {
                         return WriteBlock(s, kGeoBlockSystemCore, system.guid, system.width, system.height, 0,
                                           core.data(), uint32_t(core.size()));
                     }) &&
           WriteFile(folder, hash, "rgb",
                     [&](OrvixGeoStream& s) {
                         return WriteBlock(s, kGeoBlockRGBXTexture, system.guid, system.width, system.height, 0,
                                           rgbx.data(), uint32_t(rgbx.size() * 4));
                     }) &&
           WriteGIDataFile(folder, hash, "ecm", chart.data(), chart.size());
}

bool WriteGIProbeSetFiles(const core::string& folder, const GIProbeSetFixture& probeSet)
{
    using namespace Geo;
    std::vector<uint8_t> core = Pattern(40, 5);
    core::string positions = MakeProbePositionsBytes(probeSet.probeCount);
    return WriteFile(folder, probeSet.probeSetHash, "rpc",
                     [&](OrvixGeoStream& s) {
                         // The same count goes into the block and into the positions file, so both
                         // have to be taken from probeCount.
                         return WriteBlock(s, kGeoBlockProbeSetCore, probeSet.guid, 0, 0, probeSet.probeCount,
                                           core.data(), uint32_t(core.size()));
                     }) &&
           WriteGIDataFile(folder, probeSet.probeSetHash, "pos", positions.data(), positions.size());
}
