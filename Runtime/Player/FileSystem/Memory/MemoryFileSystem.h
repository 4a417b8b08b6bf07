#pragma once
// A tree of named in-memory files and folders under a path prefix ("mem:/" for
// the file system's own). Keys ignore letter case; a listing shows a name as it
// was first created.
#include <map>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Player/FileSystem/Memory/IFileHandler.h"

class MemoryFileData;

class MemoryFileSystem : public IFileHandler
{
public:
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool Close(FileEntry& entry) override;
    uint64_t Size(FileEntry& entry) override;

    bool Claims(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void DetachEntry(FileEntry&) override {}
    const char* Name() override { return "Memory"; }
    bool GetParentDirectory(const char* path, core::string& parent) override;
    const char* GetLastPathNameComponent(const char* path) override;

    bool IsDirectory(FileEntry& entry) override;
    bool IsHidden(FileEntry& entry) override;
    bool IsSymLink(FileEntry&) override { return false; }
    DateTime GetLastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool IsInUse(FileEntry&) override { return false; }
    bool SetFileAttributes(FileEntry& entry, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateAsDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileEntry&) override { return false; }
    bool GetRealPath(FileEntry&, FileEntry&) override { return false; }
    bool Lock(FileEntry&, FileLockType) override { return false; }
    bool Copy(FileEntry& source, FileEntry& target) override;
    bool Move(FileEntry& source, FileEntry& target) override;
    bool ExistsForFlags(FileEntry&, uint32_t) override { return false; }
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t callerWord,
                   uint32_t filter) override;
    bool Touch(FileEntry&) override { return false; }
    bool Exists(FileEntry& entry) override;

    // The key of a path: its name after the prefix, in lower case.
    core::string KeyOf(const char* path) const;

private:
    enum NodeState
    {
        kNodeNew = 0,
        kNodeOpenForReading = 1,
        kNodeOpenForWriting = 2,
        kNodeClosed = 8,
    };
    struct Node
    {
        MemoryFileData* data = nullptr; // null for a folder
        DateTime modified;
        int32_t state = kNodeNew;
        int32_t attributes = 0;
        bool sharedCopy = false;
        core::string givenName; // the name as created, when it differs from the key
    };
    typedef std::map<core::string, Node*> NodeTable;

    core::string RelativeName(const char* path) const;
    Node* FindNode(const core::string& key);
    Node* CreateNode(const core::string& key, const core::string& givenName);
    void RemoveNode(NodeTable::iterator it);
    static void SetData(Node& node, MemoryFileData* data);

    NodeTable m_Table;
    Mutex m_Mutex;
    core::string m_Prefix;
};
