#pragma once
// A handler whose open entries hold an IFile in their native handle (memory
// files, files inside archives): the open-file operations go to that file.
#include "Runtime/Player/FileSystem/FileSystemHandler.h"

class IFile;

class IFileHandler : public FileSystemHandler
{
public:
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetSize(FileEntry& entry, uint64_t size) override;

protected:
    static IFile* OpenFileOf(FileEntry& entry);
    // Binds a valid file (label File) to the entry; else deletes it, sets error 14 and answers false.
    bool AdoptOpenedFile(FileEntry& entry, IFile* file);
    // Deletes the entry's open file; false when there was none.
    static bool DeleteOpenedFile(FileEntry& entry);
};
