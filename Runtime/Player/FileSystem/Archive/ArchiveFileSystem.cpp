// Archive files under a mount point: one table row per directory node of every
// mounted archive, keyed by the archive's name prefix and the node's path.
#include "Runtime/Player/FileSystem/Archive/ArchiveFileSystem.h"

#include <cstring>

#include "Runtime/Core/Files/DataPath.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveReadFile.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveStorageReader.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

namespace
{
bool StartsWith(const char* text, const core::string& prefix)
{
    return !prefix.empty() && strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

} // namespace

ArchiveFileSystem::ArchiveFileSystem(const char* mountPoint)
    : m_MountPoint(mountPoint ? mountPoint : ""), m_Readers(kMemFile)
{
    if (!m_MountPoint.empty() && m_MountPoint.back() == '/')
        m_MountPoint.pop_back();
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // Open files keep their reader alive until they close.
    for (ArchiveStorageReader* reader : m_Readers)
        reader->Release();
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* namePrefix)
{
    ArchiveStorageReader* reader = EngineNew<ArchiveStorageReader>(kMemFile, kMemFile);
    if (reader->Open(archivePath, 0) != 0)
    {
        reader->Release();
        return false;
    }
    return MountReader(archivePath, reader, namePrefix);
}

bool ArchiveFileSystem::MountMemoryArchive(const char* archivePath, const void* data, size_t size,
                                           const char* namePrefix)
{
    ArchiveStorageReader* reader = EngineNew<ArchiveStorageReader>(kMemFile, kMemFile);
    if (reader->OpenMemory(data, size) != 0)
    {
        reader->Release();
        return false;
    }
    return MountReader(archivePath, reader, namePrefix);
}

bool ArchiveFileSystem::MountReader(const char* archivePath, ArchiveStorageReader* reader, const char* namePrefix)
{
    reader->SetNamePrefix(namePrefix);
    bool mounted = false;
    {
        Mutex::AutoLock lock(m_Lock);
        mounted = m_Mounted.emplace(core::string(archivePath), reader).second;
        if (mounted)
        {
            reader->SetArchiveFolder(PathParent(core::string(archivePath)));
            m_Readers.push_back(reader);
            const ArchiveNodeList nodes = reader->GetNodes();
            for (const ArchiveNode& node : nodes)
            {
                core::string key(reader->GetNamePrefix());
                key.append(node.path);
                // Listings join names to the archive's folder: a name leading out of it is dropped.
                core::string reason;
                if (!IsContainedDataPath(key, &reason))
                {
                    ErrorString(FormatString("The archive '%s' holds a file named '%s', which is refused (%s).",
                                             archivePath, DescribeDataPath(key).c_str(), reason.c_str())
                                    .c_str());
                    continue;
                }
                m_Files[key] = TableRow{reader, node};
            }
        }
    }
    // Outside the table's lock, which is never held while a reader's file lock
    // is taken: opening an archive file holds that lock and may reach Open here.
    reader->CloseFile(); // a mounted archive is reopened when a file inside is opened
    if (!mounted)
        reader->Release();
    return mounted;
}

core::string ArchiveFileSystem::RelativeName(const char* path)
{
    const char* rest = path;
    if (StartsWith(path, m_MountPoint))
        rest = path + m_MountPoint.size();
    else
    {
        for (ArchiveStorageReader* reader : m_Readers)
        {
            if (StartsWith(path, reader->GetArchiveFolder()))
            {
                rest = path + reader->GetArchiveFolder().size();
                break;
            }
        }
    }
    if (*rest == '/')
        ++rest;
    return core::string(rest);
}

bool ArchiveFileSystem::FindRow(const char* path, TableRow& row)
{
    Mutex::AutoLock lock(m_Lock);
    FileTable::const_iterator it = m_Files.find(RelativeName(path));
    if (it == m_Files.end())
        return false;
    row = it->second;
    return true;
}

bool ArchiveFileSystem::Open(FileEntry& entry, FileOpenMode mode, uint32_t)
{
    if (mode != kFileModeRead)
        return false;
    TableRow row;
    if (!FindRow(entry.m_Path, row))
        return false;
    // Opened outside the table's lock: the first open of an archive reaches the
    // handler chain (this handler among them) while holding the reader's lock.
    // Readers stay alive until this handler is destroyed.
    ArchiveReadFile* file = EngineNew<ArchiveReadFile>(kMemFile, row.reader, row.node);
    return AdoptOpenedFile(entry, file);
}

bool ArchiveFileSystem::Close(FileEntry& entry)
{
    return DeleteOpenedFile(entry);
}

uint64_t ArchiveFileSystem::Size(FileEntry& entry)
{
    if (IFile* file = OpenFileOf(entry))
        return file->Size();
    TableRow row;
    return FindRow(entry.m_Path, row) ? row.node.size : 0;
}

bool ArchiveFileSystem::Claims(const char* path)
{
    if (StartsWith(path, m_MountPoint))
        return true;
    Mutex::AutoLock lock(m_Lock);
    for (ArchiveStorageReader* reader : m_Readers)
        if (StartsWith(path, reader->GetArchiveFolder()))
            return true;
    return false;
}

core::string ArchiveFileSystem::ToAbsolute(const char* path)
{
    return PathJoin(m_MountPoint, core::string(path ? path : ""));
}

bool ArchiveFileSystem::IsAbsolute(const char* path)
{
    return Claims(path);
}

bool ArchiveFileSystem::GetParentDirectory(const char* path, core::string& parent)
{
    parent = PathParent(core::string(path));
    TableRow row;
    return FindRow(parent.c_str(), row);
}

bool ArchiveFileSystem::IsDirectory(FileEntry& entry)
{
    TableRow row;
    return FindRow(entry.m_Path, row) && (row.node.flags & kArchiveNodeDirectory) != 0;
}

bool ArchiveFileSystem::Exists(FileEntry& entry)
{
    TableRow row;
    return FindRow(entry.m_Path, row);
}

bool ArchiveFileSystem::Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t,
                                  uint32_t filter)
{
    // The reader list is read under the lock too: a mount may be adding to it.
    Mutex::AutoLock lock(m_Lock);
    core::string name = RelativeName(entry.m_Path);
    if (!name.empty() && name.back() == '/')
        name.pop_back();
    const bool absolute = IsAbsolute(entry.m_Path);
    core::string prefix(name);
    if (!name.empty())
        prefix.append("/");

    FileTable::const_iterator it = m_Files.begin();
    if (!name.empty())
    {
        it = m_Files.find(name);
        if (it == m_Files.end())
            return false;
        ++it;
    }
    for (; it != m_Files.end(); ++it)
    {
        const core::string& key = it->first;
        if (key.size() < prefix.size() || strncmp(key.c_str(), prefix.c_str(), prefix.size()) != 0)
            break;
        if (!recursive && strchr(key.c_str() + prefix.size(), '/') != nullptr)
            continue;
        core::string path = absolute ? PathJoin(it->second.reader->GetArchiveFolder(), key) : key;
        FileEntryInfo info;
        const size_t length = path.size() < kMaxFileEntryPathLength ? path.size() : kMaxFileEntryPathLength;
        CopyEntryPath(info.path, path.c_str(), length);
        info.isDirectory = (it->second.node.flags & kArchiveNodeDirectory) != 0;
        info.modified = DateTime();
        info.isSymbolicLink = false;
        info.isHidden = false;
        const char* last = strrchr(info.path, '/');
        if (IsDroppedByEnumerateFilter(last ? last + 1 : info.path, info.isDirectory, filter))
            continue;
        items.push_back(info);
    }
    return true;
}

bool MountPlayerDataArchive(FileSystem& fileSystem, const char* dataFolder, const char* archivePath)
{
    FileEntry entry(archivePath);
    if (entry.m_Handler == nullptr || !entry.m_Handler->Exists(entry))
    {
        PrintConsole("Player data archive not found at `%s`, using local filesystem\n", archivePath);
        return false;
    }
    if (fileSystem.GetArchiveHandler() == nullptr)
    {
        ArchiveFileSystem* created = EngineNew<ArchiveFileSystem>(kMemFile, dataFolder);
        if (!fileSystem.SetArchiveHandler(created))
            EngineDelete(created, kMemFile); // another caller was first
    }
    FileSystemHandler* handler = fileSystem.GetArchiveHandler();
    ArchiveFileSystem* archive = handler != nullptr && strcmp(handler->Name(), "Archive") == 0
                                     ? static_cast<ArchiveFileSystem*>(handler)
                                     : nullptr;
    if (archive == nullptr || !archive->MountArchive(archivePath, nullptr))
    {
        PrintConsole("Failed to install Player data archive: %s!", archivePath);
        return false;
    }
    return true;
}
