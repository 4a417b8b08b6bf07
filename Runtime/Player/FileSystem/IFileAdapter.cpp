// The adapter lives exactly as long as one open of its entry: Close deletes it.
#include "Runtime/Player/FileSystem/IFileAdapter.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/FileEntry.h"

IFileAdapter::IFileAdapter(IFile* file, MemoryLabel label, bool ownsFile)
    : m_File(file), m_Label(label), m_OwnsFile(ownsFile)
{
}

FileEntry MakeFileEntryForFile(MemoryLabel label, IFile* file, bool ownsFile)
{
    FileEntry entry;
    entry.m_AccessorHandler = EngineNew<IFileAdapter>(label, file, label, ownsFile);
    return entry;
}

bool IFileAdapter::Open(FileEntry& entry, FileOpenMode, uint32_t)
{
    entry.m_NativeHandle = m_File;
    return true;
}

bool IFileAdapter::ReadAt(FileEntry&, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_File != nullptr && m_File->ReadAt(position, size, buffer, bytesRead);
}

bool IFileAdapter::Read(FileEntry&, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_File != nullptr && m_File->Read(size, buffer, bytesRead);
}

bool IFileAdapter::WriteAt(FileEntry&, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return m_File != nullptr && m_File->WriteAt(position, size, data, bytesWritten);
}

bool IFileAdapter::Write(FileEntry&, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return m_File != nullptr && m_File->Write(size, data, bytesWritten);
}

bool IFileAdapter::Close(FileEntry& entry)
{
    bool result = true;
    if (m_OwnsFile && m_File != nullptr)
    {
        result = m_File->Close();
        EngineDelete(m_File, m_Label);
    }
    entry.m_NativeHandle = nullptr;
    entry.m_AccessorHandler = nullptr;
    MemoryLabel label = m_Label;
    EngineDelete(this, label);
    return result;
}

bool IFileAdapter::Seek(FileEntry&, int64_t offset, FileOrigin origin)
{
    return m_File != nullptr && m_File->Seek(offset, origin);
}

uint64_t IFileAdapter::Position(FileEntry&)
{
    return m_File != nullptr ? m_File->Position() : 0;
}

bool IFileAdapter::SetSize(FileEntry&, uint64_t size)
{
    return m_File != nullptr && m_File->SetSize(size);
}

uint64_t IFileAdapter::Size(FileEntry&)
{
    return m_File != nullptr ? m_File->Size() : 0;
}
