// Reads are cut at the file's end so they never reach a neighbouring file.
#include "Runtime/Player/FileSystem/Archive/ArchiveReadFile.h"

#include <algorithm>

#include "Runtime/Player/FileSystem/Archive/ArchiveStorageReader.h"

// Gives one archive node a read position of its own over a shared reader. Construction takes a
// reference and one open count, and Close gives both back once, from the destructor if nobody
// called it sooner. Positions count from the start of the file, and ReadAt adds m_Offset to reach
// the archive's uncompressed data. The write methods fail and report zero bytes.
ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode& node)
    : m_Reader(reader), m_Offset(node.offset), m_Size(node.size), m_Position(0)
{
    if (m_Reader == nullptr)
        return;
    m_Reader->Retain();
    m_Reader->OpenFile(); // a failure is logged; reads then fail
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (m_Reader == nullptr)
        return true;
    // CloseFile must come before Release, because the reference given up may be the last one.
    m_Reader->CloseFile();
    m_Reader->Release();
    m_Reader = nullptr;
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_Reader == nullptr || position > m_Size)
        return false;
    const uint64_t count = std::min(size, m_Size - position);
    if (count == 0)
    {
        m_Position = position;
        return true;
    }
    const bool ok = m_Reader->Read(m_Offset + position, count, buffer, bytesRead);
    m_Position = ok ? position + *bytesRead : position;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    uint64_t target;
    // The unsigned sums wrap: from position 10 an offset of -4 gives 6, while -20 gives a huge
    // value that the size test refuses.
    if (origin == kFileOriginEnd)
        target = m_Size - uint64_t(offset);
    else if (origin == kFileOriginCurrent)
        target = m_Position + uint64_t(offset);
    else
        target = uint64_t(offset);
    if (target >= m_Size)
        return false;
    m_Position = target;
    return true;
}
