// Header defaults: what a writer that sets nothing else produces.
#include "Runtime/Player/FileSystem/Archive/ArchiveStorageHeader.h"

const char* const kArchiveSignatureFS = "OrvixFS";
const char* const kArchiveSignatureWeb = "OrvixWeb";
const char* const kArchiveSignatureRaw = "OrvixRaw";
const char* const kArchiveSignatureArchive = "OrvixArchive";

void ArchiveStorageHeader::InitDefaults()
{
    signature = kArchiveSignatureFS;
    formatVersion = 6;
    playerVersion = "5.x.x";
    engineVersion = "3016.4.1f5";
    totalSize = 0;
    compressedInfoSize = 0;
    uncompressedInfoSize = 0;
    flags = 0;
}

uint64_t ArchiveStorageHeader::GetHeaderLength() const
{
    // Signature, version, two strings (each with its NUL), 8 + 4 + 4 + 4; the
    // old web layout keeps the info block 36 bytes plus the strings away.
    if (flags & kArchiveOldWebPluginCompatibility)
        return 36 + playerVersion.size() + engineVersion.size();
    return 27 + signature.size() + playerVersion.size() + engineVersion.size();
}
