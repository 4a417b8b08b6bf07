// The memory handler's table of nodes. Every table operation holds the
// handler's mutex; reads and writes of open files run outside it, under the
// data's own mutex.
#include "Runtime/Player/FileSystem/Memory/MemoryFileSystem.h"

#include <cstring>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/Memory/MemoryFile.h"
#include "Runtime/Player/FileSystem/Memory/MemoryFileData.h"

namespace
{
const int32_t kHiddenAttribute = 0x4;

MemoryFileData* NewFileData()
{
    return EngineNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

bool KeyIsUnder(const core::string& key, const core::string& folder)
{
    return key.size() > folder.size() && strncmp(key.c_str(), folder.c_str(), folder.size()) == 0 &&
           key[folder.size()] == '/';
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix ? prefix : "")
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    m_Table[core::string()] = EngineNew<Node>(kMemFile); // the root folder
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& row : m_Table)
    {
        SetData(*row.second, nullptr);
        EngineDelete(row.second, kMemFile);
    }
}

core::string MemoryFileSystem::RelativeName(const char* path) const
{
    const char* rest = path;
    if (!m_Prefix.empty())
        if (const char* found = strstr(path, m_Prefix.c_str()))
            rest = found + m_Prefix.size();
    while (*rest == '/')
        ++rest;
    core::string name(rest);
    if (!name.empty() && name.back() == '/')
        name.pop_back();
    return name;
}

core::string MemoryFileSystem::KeyOf(const char* path) const
{
    core::string key = RelativeName(path);
    for (char& c : key)
        c = ToLowerASCII(c);
    return key;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const core::string& key)
{
    NodeTable::iterator it = m_Table.find(key);
    return it == m_Table.end() ? nullptr : it->second;
}

MemoryFileSystem::Node* MemoryFileSystem::CreateNode(const core::string& key, const core::string& givenName)
{
    Node* node = EngineNew<Node>(kMemFile);
    if (givenName != key)
        node->givenName = givenName;
    m_Table[key] = node;
    return node;
}

void MemoryFileSystem::RemoveNode(NodeTable::iterator it)
{
    SetData(*it->second, nullptr);
    EngineDelete(it->second, kMemFile);
    m_Table.erase(it);
}

void MemoryFileSystem::SetData(Node& node, MemoryFileData* data)
{
    if (node.data != nullptr)
        node.data->Release();
    node.data = data;
}

bool MemoryFileSystem::Open(FileEntry& entry, FileOpenMode mode, uint32_t)
{
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        const core::string key = KeyOf(entry.m_Path);
        Node* node = FindNode(key);
        if (mode == kFileModeRead)
        {
            if (node != nullptr && node->state != kNodeOpenForWriting)
            {
                node->state = kNodeOpenForReading;
                file = EngineNew<MemoryFile>(kMemFile, kMemFile, node->data, mode);
            }
        }
        else if (mode >= kFileModeWrite && mode <= kFileModeAppend)
        {
            if (node == nullptr)
            {
                node = CreateNode(key, RelativeName(entry.m_Path));
                node->data = NewFileData();
            }
            else if (node->data == nullptr || node->state == kNodeOpenForWriting)
                node = nullptr;
            if (node != nullptr)
            {
                if (node->sharedCopy)
                {
                    SetData(*node, node->data->Clone());
                    node->sharedCopy = false;
                }
                node->state = kNodeOpenForWriting;
                file = EngineNew<MemoryFile>(kMemFile, kMemFile, node->data, mode);
                if (mode == kFileModeWrite)
                    file->SetSize(0);
                else if (mode == kFileModeAppend)
                    file->Seek(0, kFileOriginEnd);
            }
        }
    }
    return AdoptOpenedFile(entry, file);
}

bool MemoryFileSystem::Close(FileEntry& entry)
{
    DeleteOpenedFile(entry);
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.m_Path));
    // Data still shared with a copy stays as it is until the copy lets go.
    if (node != nullptr && node->data != nullptr && node->data->GetRefCount() == 1)
        node->state = kNodeClosed;
    return true;
}

uint64_t MemoryFileSystem::Size(FileEntry& entry)
{
    if (IFile* file = OpenFileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.m_Path));
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

bool MemoryFileSystem::Claims(const char* path)
{
    return !m_Prefix.empty() && strstr(path, m_Prefix.c_str()) != nullptr;
}

core::string MemoryFileSystem::ToAbsolute(const char* path)
{
    return PathJoin(m_Prefix, core::string(path ? path : ""));
}

bool MemoryFileSystem::IsAbsolute(const char* path)
{
    return !m_Prefix.empty() && strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool MemoryFileSystem::GetParentDirectory(const char* path, core::string& parent)
{
    parent = PathParent(core::string(path));
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyOf(parent.c_str())) != nullptr;
}

const char* MemoryFileSystem::GetLastPathNameComponent(const char* path)
{
    if (const char* slash = strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool MemoryFileSystem::IsDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.m_Path));
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::IsHidden(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.m_Path));
    return node != nullptr && (node->attributes & kHiddenAttribute) != 0;
}

DateTime MemoryFileSystem::GetLastModified(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.m_Path));
    return node != nullptr ? node->modified : DateTime();
}

bool MemoryFileSystem::IsLocked(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.m_Path));
    return node != nullptr && node->data != nullptr && node->state == kNodeOpenForWriting;
}

bool MemoryFileSystem::SetFileAttributes(FileEntry& entry, uint32_t mask, uint32_t values)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.m_Path));
    if (node == nullptr)
        return false;
    node->attributes = int32_t((uint32_t(node->attributes) & ~mask) | values);
    return true;
}

bool MemoryFileSystem::CreateAsFile(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const core::string key = KeyOf(entry.m_Path);
    if (FindNode(key) != nullptr)
        return false;
    CreateNode(key, RelativeName(entry.m_Path))->data = NewFileData();
    return true;
}

bool MemoryFileSystem::CreateAsDirectory(FileEntry& entry)
{
    const char* path = entry.m_Path;
    if (path[0] == '/' && path[1] != '\0' && path[1] != '/')
        ++path;
    Mutex::AutoLock lock(m_Mutex);
    const core::string key = KeyOf(path);
    if (FindNode(key) != nullptr)
        return false;
    CreateNode(key, RelativeName(path));
    return true;
}

bool MemoryFileSystem::Delete(FileEntry& entry, bool recursive)
{
    Mutex::AutoLock lock(m_Mutex);
    const core::string key = KeyOf(entry.m_Path);
    if (key.empty())
        return false;
    NodeTable::iterator it = m_Table.find(key);
    if (it == m_Table.end())
        return false;
    if (it->second->data != nullptr)
    {
        RemoveNode(it);
        return true;
    }
    // A folder: everything under it goes too, or nothing when that was not asked
    // for. Siblings that merely share the name's start ("abc-x" beside "abc") do not count.
    NodeTable::iterator next = std::next(it);
    for (NodeTable::iterator walk = next; walk != m_Table.end(); ++walk)
    {
        if (strncmp(walk->first.c_str(), key.c_str(), key.size()) != 0)
            break;
        if (!recursive && KeyIsUnder(walk->first, key))
            return false;
    }
    while (next != m_Table.end() && strncmp(next->first.c_str(), key.c_str(), key.size()) == 0)
    {
        NodeTable::iterator current = next++;
        if (KeyIsUnder(current->first, key))
            RemoveNode(current);
    }
    RemoveNode(m_Table.find(key));
    return true;
}

bool MemoryFileSystem::Copy(FileEntry& source, FileEntry& target)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* from = FindNode(KeyOf(source.m_Path));
    if (from == nullptr || from->data == nullptr || from->state == kNodeOpenForWriting)
        return false;
    const core::string targetKey = KeyOf(target.m_Path);
    Node* to = FindNode(targetKey);
    if (to == from)
        return true;
    if (to == nullptr)
        to = CreateNode(targetKey, RelativeName(target.m_Path));
    from->data->Retain();
    SetData(*to, from->data);
    to->sharedCopy = true;
    return true;
}

bool MemoryFileSystem::Move(FileEntry& source, FileEntry& target)
{
    Mutex::AutoLock lock(m_Mutex);
    const core::string sourceKey = KeyOf(source.m_Path);
    const core::string targetKey = KeyOf(target.m_Path);
    Node* from = FindNode(sourceKey);
    Node* existing = FindNode(targetKey);
    if (from == nullptr || (existing != nullptr && (existing->data == nullptr || existing == from ||
                                                    existing->state == kNodeOpenForWriting)))
        return false;
    dynamic_array<core::string> keys(kMemTempAlloc);
    keys.push_back(sourceKey);
    if (from->data == nullptr)
        for (NodeTable::iterator it = m_Table.upper_bound(sourceKey); it != m_Table.end(); ++it)
            if (KeyIsUnder(it->first, sourceKey))
                keys.push_back(it->first);
    for (const core::string& key : keys)
        if (FindNode(key)->state == kNodeOpenForWriting)
            return false;
    const core::string targetName = RelativeName(target.m_Path);
    for (const core::string& key : keys)
    {
        NodeTable::iterator old = m_Table.find(key);
        Node* moving = old->second;
        const core::string rest(key.c_str() + sourceKey.size());
        core::string newKey(targetKey);
        newKey.append(rest);
        core::string newName(targetName);
        newName.append(rest);
        Node* node = FindNode(newKey);
        if (node == nullptr)
            node = CreateNode(newKey, newName);
        SetData(*node, nullptr);
        node->data = moving->data;
        moving->data = nullptr;
        node->modified = moving->modified;
        node->attributes = moving->attributes;
        node->sharedCopy = moving->sharedCopy;
        RemoveNode(m_Table.find(key));
    }
    return true;
}

bool MemoryFileSystem::Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t,
                                 uint32_t filter)
{
    const bool absolute = IsAbsolute(entry.m_Path);
    Mutex::AutoLock lock(m_Mutex);
    const core::string key = KeyOf(entry.m_Path);
    if (!key.empty() && FindNode(key) == nullptr)
        return false;
    for (NodeTable::iterator it = m_Table.upper_bound(key); it != m_Table.end(); ++it)
    {
        const core::string& rowKey = it->first;
        if (!key.empty() && !KeyIsUnder(rowKey, key))
        {
            if (strncmp(rowKey.c_str(), key.c_str(), key.size()) != 0)
                break;
            continue;
        }
        const char* below = rowKey.c_str() + (key.empty() ? 0 : key.size() + 1);
        if (!recursive && strchr(below, '/') != nullptr)
            continue;
        const Node& node = *it->second;
        const core::string& name = node.givenName.empty() ? rowKey : node.givenName;
        core::string path;
        if (absolute)
        {
            path = m_Prefix;
            path.append("/");
        }
        path.append(name);
        FileEntryInfo info;
        if (!CopyEntryPath(info.path, path.c_str(), path.size()))
            continue;
        info.isDirectory = node.data == nullptr;
        info.modified = node.modified;
        info.isSymbolicLink = false;
        info.isHidden = false;
        if (IsDroppedByEnumerateFilter(GetLastPathNameComponent(info.path), info.isDirectory, filter))
            continue;
        items.push_back(info);
    }
    return true;
}

bool MemoryFileSystem::Exists(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyOf(entry.m_Path)) != nullptr;
}
