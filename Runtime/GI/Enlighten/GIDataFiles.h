#pragma once
// GI data files: one precomputed block per file, named by the hash of its system or probe set under the
// scene's GI folder ("ab/ab0123....vis"), and the eight readers that open one and read its block through
// the page-cached stream. Every reader takes (out result, folder, hash, variant, quiet) and returns
// whether it read the block; the caller owns what it puts in the out result.
#include <cstdint>

#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Strings/CoreString.h"

class FileAccessor;
struct GITexelImage;
struct ProbeSetPositions;
namespace Geo
{
class GeoRGBXTexture;
}
namespace Enlighten
{
struct InputWorkspace;
struct RadSystemCore;
struct RadProbeSetCore;
struct ClusterAlbedoWorkspaceMaterialData;
} // namespace Enlighten

// The first two hex digits as a folder, then the 32 digits, a point and the extension.
core::string GetGIDataRelativePath(const Hash128& hash, const char* extension);
core::string MakeGIDataAbsolutePath(const core::string& folder, const core::string& relativePath);
// Opens for reading; a folder under "archive:/" that lacks the file is tried again in the "Lightmaps"
// folder two levels above it. Logs the failure unless quiet.
bool OpenGIDataFile(FileAccessor& accessor, const core::string& folder, const core::string& relativePath, bool quiet);

// A file that is missing gives false. A block that its reader rejects gives false and logs
// "Failed reading from: '<relative path>'." unless quiet; in quiet mode it gives true with a null result.
bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& out, const core::string& folder, const Hash128& hash,
                            int32_t variant, bool quiet);
bool ReadVisibilityFile(void*& out, const core::string& folder, const Hash128& hash, int32_t variant, bool quiet);
bool ReadClusterAlbedoWorkspaceFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder,
                                    const Hash128& hash, int32_t variant, bool quiet);
bool ReadSystemCoreFile(Enlighten::RadSystemCore*& out, const core::string& folder, const Hash128& hash,
                        int32_t variant, bool quiet);
bool ReadRGBXTextureFile(Geo::GeoRGBXTexture*& out, const core::string& folder, const Hash128& hash, int32_t variant,
                         bool quiet);
bool ReadChartMapFile(GITexelImage*& out, const core::string& folder, const Hash128& hash, int32_t variant, bool quiet);
bool ReadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const core::string& folder, const Hash128& hash,
                          int32_t variant, bool quiet);
bool ReadProbeSetPositionsFile(ProbeSetPositions*& out, const core::string& folder, const Hash128& hash,
                               int32_t variant, bool quiet);

// The file extensions by tag: "iws", "rsc" and "rpc" carry the kit's default variant name ("iws.neo").
core::string GetGIDataExtension(const char* tag);
