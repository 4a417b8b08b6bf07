#pragma once
// Serves the core file utilities (and the core File) from the virtual file
// system, so that every file access of the engine goes through its handlers.
#include "Runtime/Core/Files/FileSystemBackend.h"
#include "Runtime/Core/Threads/Mutex.h"

class VirtualFileSystemBackend : public FileSystemBackend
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

private:
    // Records "<operation> '<path>': <reason of the entry's error code>".
    void RecordFailure(const char* operation, const char* path, int32_t error);

    Mutex m_Mutex;
    core::string m_LastError;
};
