// The asset-catalog file handler. An open file keeps its asset (with the whole data) in a record
// that is the entry's native handle; the position moves only through reads and seeks.
#include "Platforms/iPhone/AssetCatalog/AssetCatalogFileSystemHandler.h"

#include <cstring>

#include "Platforms/iPhone/AssetCatalog/DataAssetStore.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/FileEntry.h"

namespace
{
// Serves catalog assets as read-only files from memory. Open strips the root from the path, looks
// the asset up by name and hangs a record on the entry; reads and seeks work on that record until
// Close releases the asset and frees it. A null native handle means the entry is not open, and
// then reading, seeking and closing fail. Writing, creating, deleting and listing are refused.
struct OpenAsset
{
    DataAsset* asset;
    uint64_t length;
    uint64_t position;
};

OpenAsset* RecordOf(FileEntry& entry)
{
    return static_cast<OpenAsset*>(entry.m_NativeHandle);
}

bool BeginsWith(const char* path, const core::string& prefix)
{
    return path != nullptr && std::strncmp(path, prefix.c_str(), prefix.size()) == 0;
}

// Null when the asset is absent; the caller releases it.
DataAsset* LookUpAsset(const char* name)
{
    // Without the facility the lookup logs the name and returns null, which callers treat just
    // like an absent asset.
    if (!IsDataAssetFacilityAvailable())
    {
        PrintConsole("Asset catalog file system is since iOS9 (path: \"%s\")", name);
        return nullptr;
    }
    return CreateDataAsset(name, std::strlen(name));
}
} // namespace

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* root) : m_Root(root ? root : "") {}

// With root "Cat", the path "Cat/tex/a" gives "tex/a". The result points into the given path, so
// it lives only as long as that string, and the path must not be null.
const char* AssetCatalogFileSystemHandler::AssetName(const char* path) const
{
    size_t i = 0;
    while (i < m_Root.size() && path[i] != '\0' && path[i] == m_Root[i])
        ++i;
    while (path[i] == '/')
        ++i;
    return path + i;
}

bool AssetCatalogFileSystemHandler::Open(FileEntry& entry, FileOpenMode mode, uint32_t)
{
    if (mode != kFileModeRead)
        return false;
    DataAsset* asset = LookUpAsset(AssetName(entry.GetPath()));
    if (asset == nullptr)
        return false;
    // The record now owns the asset. It is a plain struct in raw memory, so Close frees it under
    // the same label without a destructor call.
    OpenAsset* record = static_cast<OpenAsset*>(ENGINE_MALLOC_ALIGNED(kMemFile, sizeof(OpenAsset), 16));
    *record = OpenAsset{asset, asset->GetLength(), 0};
    AttachEntry(entry);
    entry.m_NativeHandle = record;
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer,
                                           uint64_t* bytesRead)
{
    OpenAsset* record = RecordOf(entry);
    if (record == nullptr)
        return false;
    uint64_t count = 0;
    // A read at or past the end succeeds with a count of 0, so callers detect the end by the count
    // and not by the result.
    if (position < record->length)
    {
        // Comparing with what remains avoids the overflow that position + size could have. With
        // length 100, position 90 and size 20, 10 bytes are copied.
        count = record->length - position < size ? record->length - position : size;
        std::memcpy(buffer, record->asset->GetData() + position, static_cast<size_t>(count));
    }
    if (bytesRead != nullptr)
        *bytesRead = count;
    // A positioned read moves the file position too; Read relies on this to advance.
    record->position = position + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    OpenAsset* record = RecordOf(entry);
    if (record == nullptr)
        return false;
    return ReadAt(entry, record->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileEntry& entry)
{
    OpenAsset* record = RecordOf(entry);
    if (record == nullptr)
        return false;
    // The asset goes first because its only pointer here is in the record. Clearing the handle
    // makes a second Close return false instead of freeing twice.
    ReleaseDataAsset(record->asset);
    ENGINE_FREE(kMemFile, record);
    entry.m_NativeHandle = nullptr;
    entry.m_LastError = kFileErrorNone;
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    OpenAsset* record = RecordOf(entry);
    if (record == nullptr || record->asset == nullptr)
        return false;
    uint64_t target;
    switch (origin)
    {
    case kFileOriginBegin:
        target = static_cast<uint64_t>(offset);
        break;
    case kFileOriginCurrent:
        // A negative offset wraps as unsigned and still adds up correctly: position 40 with -10
        // gives 30.
        target = record->position + static_cast<uint64_t>(offset);
        break;
    case kFileOriginEnd:
        // The offset counts back from the end here, unlike the local file system.
        target = record->length - static_cast<uint64_t>(offset);
        break;
    default:
        // An unknown origin rewinds to the start and counts as success.
        record->position = 0;
        return true;
    }
    // One test covers both ends, since a target below 0 has wrapped to a huge value. From the end
    // of 100 bytes, offset 10 gives 90 and -10 gives 110, which is refused. The end itself is
    // allowed.
    if (target > record->length)
        return false;
    record->position = target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(FileEntry& entry)
{
    const OpenAsset* record = RecordOf(entry);
    return record != nullptr ? record->position : 0;
}

bool AssetCatalogFileSystemHandler::SetSize(FileEntry&, uint64_t)
{
    return false;
}

uint64_t AssetCatalogFileSystemHandler::Size(FileEntry& entry)
{
    if (const OpenAsset* record = RecordOf(entry))
        return record->length;
    // An entry that is not open is measured by looking its asset up for a moment, so it has to be
    // released again here. An absent asset reports 0, as an empty one does.
    DataAsset* asset = LookUpAsset(AssetName(entry.GetPath()));
    if (asset == nullptr)
        return 0;
    const uint64_t length = asset->GetLength();
    ReleaseDataAsset(asset);
    return length;
}

bool AssetCatalogFileSystemHandler::Claims(const char* path)
{
    return BeginsWith(path, m_Root);
}

core::string AssetCatalogFileSystemHandler::ToAbsolute(const char* path)
{
    return PathJoin(m_Root, core::string(path ? path : ""));
}

// The same prefix test as Claims: a path is absolute when it begins with the root.
bool AssetCatalogFileSystemHandler::IsAbsolute(const char* path)
{
    return BeginsWith(path, m_Root);
}

const char* AssetCatalogFileSystemHandler::Name()
{
    return "AssetCatalog";
}

bool AssetCatalogFileSystemHandler::IsDirectory(FileEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::SetFileAttributes(FileEntry&, uint32_t, uint32_t)
{
    return false;
}

bool AssetCatalogFileSystemHandler::CreateAsFile(FileEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::CreateAsDirectory(FileEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Delete(FileEntry&, bool)
{
    return false;
}

// Reports success without locking anything; entries opened here can only be read.
bool AssetCatalogFileSystemHandler::Lock(FileEntry&, FileLockType)
{
    return true;
}

bool AssetCatalogFileSystemHandler::Enumerate(FileEntry&, FileEntryInfoArray&, bool, uint64_t, uint32_t)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Exists(FileEntry& entry)
{
    // Existence is tested by a full lookup, whether or not the entry is open, and the asset is let
    // go at once.
    DataAsset* asset = LookUpAsset(AssetName(entry.GetPath()));
    const bool present = asset != nullptr;
    ReleaseDataAsset(asset);
    return present;
}
