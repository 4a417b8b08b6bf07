// Delegation patterns of the chain: first true answer, first handler the entry
// exists in, first differing answer, or every handler.
#include "Runtime/Player/FileSystem/HandlerChain.h"

#include <cstring>

#include "Runtime/Player/FileSystem/FileEntry.h"

HandlerChain::HandlerChain() : m_Handlers(kMemFile) {}

HandlerChain::~HandlerChain() {}

void HandlerChain::AddHandler(FileSystemHandler* handler)
{
    if (handler != nullptr)
        m_Handlers.push_back(handler);
}

// Walks the handlers newest first and stops at the first true answer.
#define CHAIN_FIRST_TRUE(call)                                                                                         \
    for (size_t i = m_Handlers.size(); i-- > 0;)                                                                       \
    {                                                                                                                  \
        if (m_Handlers[i]->call)                                                                                       \
            return true;                                                                                               \
    }                                                                                                                  \
    return false

FileSystemHandler* HandlerChain::FindExisting(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    return nullptr;
}

bool HandlerChain::Open(FileEntry& entry, FileOpenMode mode, uint32_t flags)
{
    CHAIN_FIRST_TRUE(Open(entry, mode, flags));
}

bool HandlerChain::ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Read(FileEntry&, uint64_t, void*, uint64_t*)
{
    return false;
}

bool HandlerChain::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Write(FileEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Close(FileEntry&)
{
    return true;
}

bool HandlerChain::Seek(FileEntry&, int64_t, FileOrigin)
{
    return false;
}

uint64_t HandlerChain::Position(FileEntry&)
{
    return 0;
}

bool HandlerChain::SetSize(FileEntry&, uint64_t)
{
    return false;
}

uint64_t HandlerChain::Size(FileEntry& entry)
{
    FileSystemHandler* handler = FindExisting(entry);
    return handler ? handler->Size(entry) : 0;
}

bool HandlerChain::Claims(const char* path)
{
    CHAIN_FIRST_TRUE(Claims(path));
}

core::string HandlerChain::ToAbsolute(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        core::string absolute = m_Handlers[i]->ToAbsolute(path);
        if (absolute != path)
            return absolute;
    }
    return core::string(path);
}

bool HandlerChain::IsAbsolute(const char* path)
{
    CHAIN_FIRST_TRUE(IsAbsolute(path));
}

void HandlerChain::AttachEntry(FileEntry& entry)
{
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
}

void HandlerChain::DetachEntry(FileEntry&) {}

bool HandlerChain::GetParentDirectory(const char* path, core::string& parent)
{
    CHAIN_FIRST_TRUE(GetParentDirectory(path, parent));
}

const char* HandlerChain::GetLastPathNameComponent(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (const char* component = m_Handlers[i]->GetLastPathNameComponent(path))
            return component;
    return nullptr;
}

bool HandlerChain::IsDirectory(FileEntry& entry)
{
    FileSystemHandler* handler = FindExisting(entry);
    return handler != nullptr && handler->IsDirectory(entry);
}

bool HandlerChain::IsHidden(FileEntry& entry)
{
    FileSystemHandler* handler = FindExisting(entry);
    return handler != nullptr && handler->IsHidden(entry);
}

bool HandlerChain::IsSymLink(FileEntry& entry)
{
    FileSystemHandler* handler = FindExisting(entry);
    return handler != nullptr && handler->IsSymLink(entry);
}

DateTime HandlerChain::GetLastModified(FileEntry& entry)
{
    FileSystemHandler* handler = FindExisting(entry);
    return handler != nullptr ? handler->GetLastModified(entry) : DateTime();
}

bool HandlerChain::IsLocked(FileEntry& entry)
{
    CHAIN_FIRST_TRUE(IsLocked(entry));
}

bool HandlerChain::IsInUse(FileEntry& entry)
{
    CHAIN_FIRST_TRUE(IsInUse(entry));
}

bool HandlerChain::SetFileAttributes(FileEntry& entry, uint32_t mask, uint32_t values)
{
    CHAIN_FIRST_TRUE(SetFileAttributes(entry, mask, values));
}

bool HandlerChain::CreateAsFile(FileEntry& entry)
{
    CHAIN_FIRST_TRUE(CreateAsFile(entry));
}

bool HandlerChain::CreateAsDirectory(FileEntry& entry)
{
    CHAIN_FIRST_TRUE(CreateAsDirectory(entry));
}

bool HandlerChain::Delete(FileEntry& entry, bool recursive)
{
    CHAIN_FIRST_TRUE(Delete(entry, recursive));
}

bool HandlerChain::DeleteRecursive(FileEntry& entry)
{
    return Delete(entry, true);
}

bool HandlerChain::GetRealPath(FileEntry& entry, FileEntry& realPath)
{
    CHAIN_FIRST_TRUE(GetRealPath(entry, realPath));
}

bool HandlerChain::Lock(FileEntry& entry, FileLockType type)
{
    CHAIN_FIRST_TRUE(Lock(entry, type));
}

bool HandlerChain::Copy(FileEntry& source, FileEntry& target)
{
    CHAIN_FIRST_TRUE(Copy(source, target));
}

bool HandlerChain::Move(FileEntry& source, FileEntry& target)
{
    CHAIN_FIRST_TRUE(Move(source, target));
}

FileExtendedInfo HandlerChain::GetExtendedInfo(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        FileExtendedInfo info = m_Handlers[i]->GetExtendedInfo(entry);
        if (!info.IsEmpty())
            return info;
    }
    return FileExtendedInfo{0, 0};
}

bool HandlerChain::ExistsForFlags(FileEntry& entry, uint32_t flags)
{
    CHAIN_FIRST_TRUE(ExistsForFlags(entry, flags));
}

bool HandlerChain::Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t callerWord,
                             uint32_t filter)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i-- > 0;)
        any = m_Handlers[i]->Enumerate(entry, items, recursive, callerWord, filter) || any;
    return any;
}

bool HandlerChain::Touch(FileEntry&)
{
    return false;
}

bool HandlerChain::Exists(FileEntry& entry)
{
    CHAIN_FIRST_TRUE(Exists(entry));
}
