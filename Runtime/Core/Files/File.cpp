// A File remembers the backend it was opened through, so that it is closed
// there even when another backend is installed meanwhile.
#include "Runtime/Core/Files/File.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Threads/Thread.h"

// Moves bytes between a caller and a backend stream, at a position kept here and not in the
// stream. Open picks the backend and gets the stream, Read and Write pass the position along and
// advance it by what was really moved, and Close hands the stream back. With no stream, reads give
// 0, writes give false and the length is -1.
File::File() : m_Path(kMemResource), m_Backend(nullptr), m_Stream(nullptr), m_Position(0) {}

File::~File()
{
    Close();
}

bool File::Open(const core::string& path, FilePermission permission, uint32_t flags)
{
    Close();
    m_Backend = &GetFileSystemBackend();
    m_Path.assign(m_Backend->ToAbsolute(path));
    m_Position = 0;

    int attempts = (flags & kFileOpenRetry) ? kOpenAttemptsWithRetry : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // Five attempts sleep four times, so a file that stays unavailable costs about 0.8 s.
        if (attempt > 0)
            Thread::Sleep(0.2);
        m_Stream = m_Backend->Open(m_Path, permission, flags);
        if (m_Stream != nullptr)
            return true;
    }
    Close();
    return false;
}

bool File::Close()
{
    bool ok = true;
    if (m_Stream != nullptr)
    {
        ok = m_Backend->CloseFile(m_Stream);
        if (!ok)
        {
            core::string message("Closing file ");
            message.append(m_Path);
            ErrorString(message.c_str());
        }
    }
    m_Stream = nullptr;
    m_Backend = nullptr;
    m_Position = 0;
    return ok;
}

size_t File::Read(void* buffer, size_t size)
{
    return Read(m_Position, buffer, size);
}

size_t File::Read(uint64_t position, void* buffer, size_t size)
{
    if (m_Stream == nullptr)
        return 0;
    uint64_t read = 0;
    m_Stream->ReadAt(position, uint64_t(size), buffer, &read);
    // A short read advances only by the bytes delivered: 100 asked at position 50 with 30 left
    // ends at 80.
    m_Position = position + read;
    return size_t(read);
}

bool File::Write(const void* buffer, size_t size)
{
    if (m_Stream == nullptr)
        return false;
    uint64_t written = 0;
    bool ok = m_Stream->WriteAt(m_Position, uint64_t(size), buffer, &written);
    m_Position += written;
    return ok && written == uint64_t(size);
}

int64_t File::GetFileLength()
{
    return m_Stream ? m_Stream->GetSize() : -1;
}
