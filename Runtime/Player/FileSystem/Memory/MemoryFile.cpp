// The open-file operations over memory-file data.
#include "Runtime/Player/FileSystem/Memory/MemoryFile.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/Memory/MemoryFileData.h"

MemoryFile::MemoryFile(MemoryLabel label, MemoryFileData* data, FileOpenMode mode)
    : m_Data(data), m_Mode(mode), m_Label(label), m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data = EngineNew<MultiBlocksMemoryFileData>(label, label, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_Data == nullptr || (m_Mode != kFileModeRead && m_Mode != kFileModeReadWrite))
        return false;
    *bytesRead = m_Data->Read(position, size, buffer);
    m_Position = position + *bytesRead;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    if (m_Data == nullptr || m_Mode == kFileModeRead)
        return false;
    if (size > 0 && position > UINT64_MAX - size)
        return false; // the end would wrap around
    *bytesWritten = m_Data->Write(position, size, data);
    m_Position = position + *bytesWritten;
    return true; // callers see in the count what fitted
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    const uint64_t size = Size();
    uint64_t target;
    if (origin == kFileOriginEnd)
        target = size - uint64_t(offset);
    else if (origin == kFileOriginCurrent)
        target = m_Position + uint64_t(offset);
    else
        target = uint64_t(offset);
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetSize(uint64_t size)
{
    if (m_Data == nullptr || m_Mode == kFileModeRead)
        return false;
    m_Data->SetSize(size);
    return m_Data->Size() == size;
}

uint64_t MemoryFile::Size()
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

FileEntry MakeMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* bytes, uint64_t size, bool takeOwnership)
{
    MemoryFileData* data = EngineNew<SingleBlockMemoryFileData>(label, label, bytes, size, takeOwnership);
    MemoryFile* file = EngineNew<MemoryFile>(label, label, data, mode);
    data->Release(); // the file holds it now
    return MakeFileEntryForFile(label, file, true);
}
