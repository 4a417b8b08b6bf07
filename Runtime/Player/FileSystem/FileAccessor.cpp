// Open files forward every operation to the accessor handler of their entry;
// without one they answer false or 0.
#include "Runtime/Player/FileSystem/FileAccessor.h"

#include "Runtime/Player/FileSystem/FileSystemHandler.h"

FileAccessor::FileAccessor() : m_IsOpen(false) {}

FileAccessor::~FileAccessor()
{
    Close();
}

bool FileAccessor::Open(const FileEntry& entry, FileOpenMode mode, uint32_t flags)
{
    if (m_IsOpen)
        Close();
    m_Entry = entry;
    m_Entry.m_NativeHandle = nullptr;
    // Only a file that opened counts as open: callers and the destructor would
    // otherwise close, and caches keep, a file that is not there.
    m_IsOpen = m_Entry.m_AccessorHandler != nullptr && m_Entry.m_AccessorHandler->Open(m_Entry, mode, flags);
    return m_IsOpen;
}

bool FileAccessor::OpenPath(const char* path, FileOpenMode mode, uint32_t flags)
{
    FileEntry entry(path);
    return Open(entry, mode, flags);
}

bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    m_IsOpen = false;
    if (m_Entry.m_AccessorHandler == nullptr)
        return false;
    return m_Entry.m_AccessorHandler->Close(m_Entry);
}

void FileAccessor::AdoptOpenEntry(FileEntry& entry)
{
    if (m_IsOpen)
        Close();
    m_Entry = entry;
    m_Entry.m_NativeHandle = entry.m_NativeHandle;
    entry.m_NativeHandle = nullptr;
    m_IsOpen = true;
}

// Callers may pass no count; handlers always get somewhere to write it.
static uint64_t* CountOrDummy(uint64_t* count, uint64_t& dummy)
{
    return count != nullptr ? count : &dummy;
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    uint64_t dummy = 0;
    FileAccessorHandler* handler = m_Entry.m_AccessorHandler;
    return handler != nullptr && handler->Read(m_Entry, size, buffer, CountOrDummy(bytesRead, dummy));
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    uint64_t dummy = 0;
    FileAccessorHandler* handler = m_Entry.m_AccessorHandler;
    return handler != nullptr && handler->ReadAt(m_Entry, position, size, buffer, CountOrDummy(bytesRead, dummy));
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    uint64_t dummy = 0;
    FileAccessorHandler* handler = m_Entry.m_AccessorHandler;
    return handler != nullptr && handler->Write(m_Entry, size, data, CountOrDummy(bytesWritten, dummy));
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    uint64_t dummy = 0;
    FileAccessorHandler* handler = m_Entry.m_AccessorHandler;
    return handler != nullptr && handler->WriteAt(m_Entry, position, size, data, CountOrDummy(bytesWritten, dummy));
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    FileAccessorHandler* handler = m_Entry.m_AccessorHandler;
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    FileAccessorHandler* handler = m_Entry.m_AccessorHandler;
    return handler != nullptr ? handler->Position(m_Entry) : 0;
}

uint64_t FileAccessor::Size()
{
    FileAccessorHandler* handler = m_Entry.m_AccessorHandler;
    return handler != nullptr ? handler->Size(m_Entry) : 0;
}
