#pragma once
// A file opened by path through the file-system backend, read and written at a
// position that advances with each transfer.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Files/FileSystemBackend.h"
#include "Runtime/Core/Strings/CoreString.h"

class File
{
public:
    File();
    ~File();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes whatever was open, then opens the absolute form of the path. With
    // kFileOpenRetry in flags a failed open is tried up to 5 times in all, 0.2 s apart.
    bool Open(const core::string& path, FilePermission permission, uint32_t flags = 0);
    // Logs "Closing file <path>" when the system reports a failed close.
    bool Close();

    // Bytes read at the file's position; the position advances by them.
    size_t Read(void* buffer, size_t size);
    // Bytes read at the given position; the file's position moves past them.
    size_t Read(uint64_t position, void* buffer, size_t size);
    // True only when every byte was written.
    bool Write(const void* buffer, size_t size);

    int64_t GetFileLength();
    bool IsOpen() const { return m_Stream != nullptr; }
    const core::string& GetPath() const { return m_Path; }
    uint64_t GetPosition() const { return m_Position; }
    void SetPosition(uint64_t position) { m_Position = position; }

    static constexpr int kOpenAttemptsWithRetry = 5;

private:
    core::string m_Path;
    FileSystemBackend* m_Backend;
    FileStream* m_Stream;
    uint64_t m_Position;
};
