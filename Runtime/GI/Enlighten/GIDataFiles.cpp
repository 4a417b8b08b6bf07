// Naming, finding and reading GI data files.
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include <cstring>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GI/Enlighten/GITexelImage.h"
#include "Runtime/GI/Enlighten/OrvixGeoStream.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"
#include "StandIns/GIKit/GeoBlocks.h"
#include "StandIns/GIKit/GeoMemory.h"

namespace
{
// The file system decides when there is one; before it exists, a leading slash is the test.
bool IsAbsolutePath(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    if (fileSystem != nullptr)
        return fileSystem->IsAbsolute(path.c_str());
    return !path.empty() && path[0] == '/';
}

// The common shape of the readers: open, read through a stream on the stack, report a null result.
template <typename Result, typename ReadFunction>
bool ReadGIFile(Result*& out, const core::string& folder, const Hash128& hash, const char* tag, bool quiet,
                ReadFunction read)
{
    core::string relative = GetGIDataRelativePath(hash, GetGIDataExtension(tag).c_str());
    FileAccessor accessor;
    if (!OpenGIDataFile(accessor, folder, relative, quiet))
        return false;
    OrvixGeoStream stream(accessor);
    // The stream reads through the accessor, so parsing has to finish before the Close below.
    out = read(stream);
    accessor.Close();
    if (out != nullptr)
        return true;
    // In quiet mode a file that opened but gave no object still returns true with out null, so
    // quiet callers must check the pointer as well as the result.
    if (quiet)
        return true;
    core::string message = FormatString("Failed reading from: '%s'.\n", relative.c_str());
    ErrorString(message.c_str());
    return false;
}
} // namespace

core::string GetGIDataExtension(const char* tag)
{
    core::string extension(tag);
    // These three kinds are stored per kit data variant, so "rsc" becomes "rsc." followed by the
    // variant's name. Other tags, such as "vis" or "pos", are used as they are.
    if (strcmp(tag, "iws") == 0 || strcmp(tag, "rsc") == 0 || strcmp(tag, "rpc") == 0)
    {
        extension += ".";
        extension += Geo::GetDataVariantName(-1);
    }
    return extension;
}

core::string GetGIDataRelativePath(const Hash128& hash, const char* extension)
{
    core::string hex = hash.ToHexString();
    // The first two hex digits name a subfolder: a hash starting "ab12" with extension "vis" lies
    // in "ab" under its full hex name, which spreads the files over up to 256 folders.
    return PathAppendExtension(PathJoin(hex.substr(0, 2), hex), extension);
}

core::string MakeGIDataAbsolutePath(const core::string& folder, const core::string& relativePath)
{
    core::string joined = PathJoin(folder, relativePath);
    // The folder decides, not the joined path: a relative folder is resolved through
    // PathToAbsolute, an absolute one is used unchanged.
    return IsAbsolutePath(folder) ? joined : PathToAbsolute(joined);
}

bool OpenGIDataFile(FileAccessor& accessor, const core::string& folder, const core::string& relativePath, bool quiet)
{
    core::string path = MakeGIDataAbsolutePath(folder, relativePath);
    bool open = accessor.Open(FileEntry(path), kFileModeRead, 3);
    // Data inside an archive has a second place to be. From a folder "archive:/x/GI/Cave" two
    // parents up is "archive:/x", so the file is then looked for under "archive:/x/Lightmaps" with
    // the same relative path.
    if (!open && CStringStartsWith(folder.c_str(), "archive:/"))
    {
        path = MakeGIDataAbsolutePath(PathJoin(PathParent(PathParent(folder)), "Lightmaps"), relativePath);
        open = accessor.Open(FileEntry(path), kFileModeRead, 3);
    }
    if (!open && !quiet)
    {
        // The absolute path in the message is the last one tried, so after the archive fallback it
        // names the Lightmaps location.
        core::string message = FormatString("Failed opening GI file at relative path: '%s'. Absolute path: '%s'.\n",
                                            relativePath.c_str(), path.c_str());
        ErrorString(message.c_str());
    }
    return open;
}

// The variant goes to the kit's reader only. The file name does not depend on it, since
// GetGIDataExtension always asks for variant -1; the same holds for the system core and probe set
// core readers.
bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& out, const core::string& folder, const Hash128& hash,
                            int32_t variant, bool quiet)
{
    return ReadGIFile(out, folder, hash, "iws", quiet,
                      [&](OrvixGeoStream& stream) { return Enlighten::ReadInputWorkspace(stream, variant); });
}

bool ReadVisibilityFile(void*& out, const core::string& folder, const Hash128& hash, int32_t, bool quiet)
{
    return ReadGIFile(out, folder, hash, "vis", quiet,
                      [](OrvixGeoStream& stream) { return Enlighten::ReadVisibilityData(stream); });
}

bool ReadClusterAlbedoWorkspaceFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder,
                                    const Hash128& hash, int32_t, bool quiet)
{
    return ReadGIFile(out, folder, hash, "caw", quiet, [](OrvixGeoStream& stream) {
        return Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream);
    });
}

bool ReadSystemCoreFile(Enlighten::RadSystemCore*& out, const core::string& folder, const Hash128& hash,
                        int32_t variant, bool quiet)
{
    return ReadGIFile(out, folder, hash, "rsc", quiet,
                      [&](OrvixGeoStream& stream) { return Enlighten::ReadRadSystemCore(stream, variant); });
}

bool ReadRGBXTextureFile(Geo::GeoRGBXTexture*& out, const core::string& folder, const Hash128& hash, int32_t,
                         bool quiet)
{
    return ReadGIFile(out, folder, hash, "rgb", quiet, [](OrvixGeoStream& stream) -> Geo::GeoRGBXTexture* {
        // The texture is created first and filled from the stream. If loading fails it is released
        // here and null returned, so no half-read object reaches the caller and ReadGIFile handles
        // the failure in one place.
        Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
        if (texture != nullptr && !texture->Load(stream, -1))
        {
            texture->Release();
            texture = nullptr;
        }
        return texture;
    });
}

bool ReadChartMapFile(GITexelImage*& out, const core::string& folder, const Hash128& hash, int32_t, bool quiet)
{
    return ReadGIFile(out, folder, hash, "ecm", quiet, [](OrvixGeoStream& stream) -> GITexelImage* {
        // Starts as a 0 by 0 image that Read fills in; a failed read releases it through
        // GITexelImage's own Release.
        GITexelImage* image = GITexelImage::Create(0, 0);
        if (image != nullptr && !GITexelImage::Read(*image, stream))
        {
            GITexelImage::Release(image);
            image = nullptr;
        }
        return image;
    });
}

bool ReadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const core::string& folder, const Hash128& hash,
                          int32_t variant, bool quiet)
{
    return ReadGIFile(out, folder, hash, "rpc", quiet,
                      [&](OrvixGeoStream& stream) { return Enlighten::ReadRadProbeSetCore(stream, variant); });
}

bool ReadProbeSetPositionsFile(ProbeSetPositions*& out, const core::string& folder, const Hash128& hash, int32_t,
                               bool quiet)
{
    return ReadGIFile(out, folder, hash, "pos", quiet, [](OrvixGeoStream& stream) -> ProbeSetPositions* {
        // Follows the same create, read, destroy on failure pattern, and on success the caller
        // receives the object through out.
        ProbeSetPositions* positions = ProbeSetPositions::Create();
        if (positions != nullptr && !ProbeSetPositions::Read(*positions, stream))
        {
            ProbeSetPositions::Destroy(positions);
            positions = nullptr;
        }
        return positions;
    });
}
