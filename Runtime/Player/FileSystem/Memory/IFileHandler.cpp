// Without an open file every operation answers false or 0.
#include "Runtime/Player/FileSystem/Memory/IFileHandler.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/IFile.h"

IFile* IFileHandler::OpenFileOf(FileEntry& entry)
{
    return static_cast<IFile*>(entry.m_NativeHandle);
}

bool IFileHandler::ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    IFile* file = OpenFileOf(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
}

bool IFileHandler::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    IFile* file = OpenFileOf(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool IFileHandler::WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data,
                           uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    IFile* file = OpenFileOf(entry);
    return file != nullptr && file->WriteAt(position, size, data, bytesWritten);
}

bool IFileHandler::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    IFile* file = OpenFileOf(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool IFileHandler::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    IFile* file = OpenFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t IFileHandler::Position(FileEntry& entry)
{
    IFile* file = OpenFileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool IFileHandler::SetSize(FileEntry& entry, uint64_t size)
{
    IFile* file = OpenFileOf(entry);
    return file != nullptr && file->SetSize(size);
}

bool IFileHandler::AdoptOpenedFile(FileEntry& entry, IFile* file)
{
    if (file == nullptr || !file->IsValid())
    {
        EngineDelete(file, kMemFile);
        entry.m_LastError = kFileErrorFailure;
        return false;
    }
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
    entry.m_NativeHandle = file;
    return true;
}

bool IFileHandler::DeleteOpenedFile(FileEntry& entry)
{
    IFile* file = OpenFileOf(entry);
    EngineDelete(file, kMemFile);
    entry.m_LastError = kFileErrorNone;
    entry.m_NativeHandle = nullptr;
    return file != nullptr;
}
