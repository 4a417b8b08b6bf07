#pragma once
// Lets an IFile stand behind a FileEntry: the open-file operations of the entry
// are forwarded to the file.
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Player/FileSystem/FileSystemHandler.h"
#include "Runtime/Player/FileSystem/IFile.h"

class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(IFile* file, MemoryLabel label, bool ownsFile);

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // Closes (and deletes, when owned) the file, then deletes this adapter and
    // clears the entry's native handle and accessor handler.
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetSize(FileEntry& entry, uint64_t size) override;
    uint64_t Size(FileEntry& entry) override;

private:
    IFile* m_File;
    MemoryLabel m_Label;
    bool m_OwnsFile;
};
