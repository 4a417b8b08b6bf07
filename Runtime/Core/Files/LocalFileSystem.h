#pragma once
// The file-system backend over the local POSIX file system: the one set of POSIX file
// operations, which the virtual file system's local handler calls as well.
#include "Runtime/Core/Files/FileSystemBackend.h"
#include "Runtime/Core/Threads/Mutex.h"

class LocalFileSystem : public FileSystemBackend
{
public:
    core::string ToAbsolute(const core::string& path) override;
    bool IsAbsolute(const core::string& path) override;
    bool Exists(const core::string& path) override;
    bool IsDir(const core::string& path) override;
    int64_t GetFileSize(const core::string& path) override;
    bool CreateAsFile(const core::string& path) override;
    bool CreateAsDir(const core::string& path) override;
    bool Delete(const core::string& path, bool recursive) override;
    bool Rename(const core::string& from, const core::string& to) override;
    bool SetFlags(const core::string& path, uint32_t mask, uint32_t values) override;
    bool IsLocked(const core::string& path) override;
    bool Enumerate(const core::string& path, std::vector<core::string>& out, bool recursive) override;
    FileStream* Open(const core::string& path, FilePermission permission, uint32_t flags) override;
    bool CloseFile(FileStream* stream) override;
    bool SetCurrentDirectory(const core::string& path) override;
    core::string GetCurrentDirectory() override;
    core::string GetLastError() override;
    // The system error (errno) of the last failed operation, 0 when it had none; for
    // callers that map it to their own error codes.
    int GetLastErrorNumber();

private:
    // Records the failed operation with the system's error text for errno.
    void SetLastErrorFromErrno(const char* operation, const core::string& path);
    void SetLastError(const core::string& text, int errorNumber = 0);

    Mutex m_Mutex;
    core::string m_CurrentDirectory;
    core::string m_LastError;
    int m_LastErrorNumber = 0;
};
