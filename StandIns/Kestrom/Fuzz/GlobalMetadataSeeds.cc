// Writes the metadata fuzzer's seed corpus: the file the metadata writer makes for the images this
// program defines, and copies of it with one image's digest changed, an image missing, an image
// added and the count raised past the images present. Usage: GlobalMetadataSeeds <folder>.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// Header: magic (8 bytes), image count (4); each image: name length (4), name, class count (4), digest (8).
const size_t kCountOffset = 8;
const size_t kFirstImageOffset = 12;

uint32_t ReadU32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void WriteU32(std::string& bytes, size_t offset, uint32_t value)
{
    memcpy(bytes.data() + offset, &value, 4);
}

int WriteSeeds(const std::string& folder)
{
    std::string error;
    const std::string path = folder + "/written";
    if (!KestromWriteGlobalMetadata(path.c_str(), error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    core::string read;
    if (!ReadStringFromFile(core::string(path.c_str()), read))
    {
        fprintf(stderr, "cannot read %s back\n", path.c_str());
        return 1;
    }
    const std::string written(read.c_str(), read.size());
    if (written.size() < kFirstImageOffset + 4 || ReadU32(written, kCountOffset) == 0)
    {
        fprintf(stderr, "unexpected metadata of %zu bytes\n", written.size());
        return 1;
    }
    const size_t firstImageSize = 4 + ReadU32(written, kFirstImageOffset) + 4 + 8;
    const std::string firstImage = written.substr(kFirstImageOffset, firstImageSize);
    const uint32_t count = ReadU32(written, kCountOffset);

    std::string changed = written;
    changed[kFirstImageOffset + firstImageSize - 1] ^= 0x5A;
    std::string missing = written;
    missing.erase(kFirstImageOffset, firstImageSize);
    WriteU32(missing, kCountOffset, count - 1);
    std::string added = written + firstImage;
    added.replace(written.size() + 4, 1, "X");
    WriteU32(added, kCountOffset, count + 1);
    std::string overcounted = written;
    WriteU32(overcounted, kCountOffset, count + 3);

    return WriteSeedFiles(folder, {{"written", written},
                                   {"changed", changed},
                                   {"missing", missing},
                                   {"added", added},
                                   {"overcounted", overcounted}});
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
