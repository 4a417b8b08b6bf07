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

// Asks the handlers newest first and stops at the first true answer.
template <class Ask>
static bool AnyHandler(const dynamic_array<FileSystemHandler*>& handlers, Ask ask)
{
    for (size_t i = handlers.size(); i-- > 0;)
    {
        if (ask(*handlers[i]))
            return true;
    }
    return false;
}

FileSystemHandler* HandlerChain::FindExisting(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    return nullptr;
}

bool HandlerChain::Open(FileEntry& entry, FileOpenMode mode, uint32_t flags)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.Open(entry, mode, flags); });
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
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.Claims(path); });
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
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.IsAbsolute(path); });
}

void HandlerChain::AttachEntry(FileEntry& entry)
{
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
}

// The chain never binds an entry to itself (Open binds it to the handler that opened it), so
// there is nothing to undo.
void HandlerChain::DetachEntry(FileEntry&) {}

bool HandlerChain::GetParentDirectory(const char* path, core::string& parent)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.GetParentDirectory(path, parent); });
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
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.IsLocked(entry); });
}

bool HandlerChain::IsInUse(FileEntry& entry)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.IsInUse(entry); });
}

bool HandlerChain::SetFileAttributes(FileEntry& entry, uint32_t mask, uint32_t values)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.SetFileAttributes(entry, mask, values); });
}

bool HandlerChain::CreateAsFile(FileEntry& entry)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.CreateAsFile(entry); });
}

bool HandlerChain::CreateAsDirectory(FileEntry& entry)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.CreateAsDirectory(entry); });
}

bool HandlerChain::Delete(FileEntry& entry, bool recursive)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.Delete(entry, recursive); });
}

bool HandlerChain::DeleteRecursive(FileEntry& entry)
{
    return Delete(entry, true);
}

bool HandlerChain::GetRealPath(FileEntry& entry, FileEntry& realPath)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.GetRealPath(entry, realPath); });
}

bool HandlerChain::Lock(FileEntry& entry, FileLockType type)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.Lock(entry, type); });
}

bool HandlerChain::Copy(FileEntry& source, FileEntry& target)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.Copy(source, target); });
}

bool HandlerChain::Move(FileEntry& source, FileEntry& target)
{
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.Move(source, target); });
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
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.ExistsForFlags(entry, flags); });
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
    return AnyHandler(m_Handlers, [&](FileSystemHandler& handler) { return handler.Exists(entry); });
}
