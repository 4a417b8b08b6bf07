// The global file system: handler lookup under a shared lock, mounting under an
// exclusive one, and its installation as the core file utilities' backend.
#include "Runtime/Player/FileSystem/FileSystem.h"

#include <cstring>

#include "Runtime/Core/Files/FileSystemBackend.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystemHandler.h"
#include "Runtime/Player/FileSystem/HandlerChain.h"
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"
#include "Runtime/Player/FileSystem/Memory/MemoryFileSystem.h"
#include "Runtime/Player/FileSystem/VirtualFileSystemBackend.h"

// Picks the handler that serves a path, and owns the local, archive and memory handlers plus the
// chain that joins the first two. Lookups scan the mounted list from the back under the read lock
// and fall back to the root, which is the local handler until an archive is set and the chain
// afterwards. Mounted handlers stay the caller's, so they must be unmounted before they are freed.
// The free functions at the end publish one instance and swap the backend of the core file
// utilities; the current directory is static and so outlives that instance.
FileSystem::FileSystem()
    : m_LocalHandler(EngineNew<LocalFileSystemiPhone>(kMemFile)), m_RootHandler(nullptr), m_RootChain(nullptr),
      m_ArchiveHandler(nullptr), m_MemoryHandler(EngineNew<MemoryFileSystem>(kMemFile, "mem:/")), m_Mounted(kMemFile)
{
    m_RootHandler = m_LocalHandler;
}

FileSystem::~FileSystem()
{
    // The archive handler's readers keep entries bound to the root chain: they go first.
    EngineDelete(m_ArchiveHandler, kMemFile);
    EngineDelete(m_RootChain, kMemFile);
    EngineDelete(m_MemoryHandler, kMemFile);
    EngineDelete(m_LocalHandler, kMemFile);
}

FileSystemHandler* FileSystem::FindHandler(const char* path)
{
    if (path == nullptr)
        path = "";
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    // Counting down from size() visits the newest mount first and stops at 0 with an unsigned
    // index: with two handlers it tries 1, then 0, and an empty list skips the loop.
    for (size_t i = m_Mounted.size(); i-- > 0;)
        if (m_Mounted[i]->Claims(path))
            return m_Mounted[i];
    // The root is not asked whether it claims the path, so an unclaimed path still gets a handler.
    return m_RootHandler;
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    // Search and insertion share one write lock, so two threads mounting the same handler cannot
    // both find it absent.
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    for (FileSystemHandler* mounted : m_Mounted)
        if (mounted == handler)
            return false;
    m_Mounted.push_back(handler);
    return true;
}

bool FileSystem::Unmount(FileSystemHandler* handler)
{
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    for (size_t i = 0; i < m_Mounted.size(); ++i)
    {
        if (m_Mounted[i] == handler)
        {
            m_Mounted.erase(m_Mounted.begin() + i);
            return true;
        }
    }
    return false;
}

core::string FileSystem::ToAbsolute(const char* path)
{
    if (path == nullptr)
        path = "";
    {
        ReadWriteSpinLock::AutoReadLock lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
        {
            // One handler is asked both questions before the next older one, so a newer handler
            // that accepts relative paths wins over an older one that would call the path
            // absolute.
            if (m_Mounted[i]->IsAbsolute(path))
                return core::string(path);
            if (m_Mounted[i]->AcceptsRelativePaths(path))
                return m_Mounted[i]->ToAbsolute(path);
        }
    }
    return m_LocalHandler->ToAbsolute(path);
}

bool FileSystem::IsAbsolute(const char* path)
{
    if (path == nullptr)
        path = "";
    {
        ReadWriteSpinLock::AutoReadLock lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
            if (m_Mounted[i]->IsAbsolute(path))
                return true;
    }
    return m_LocalHandler->IsAbsolute(path);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileEntry entry(path);
    return entry.m_Handler != nullptr && entry.m_Handler->Delete(entry, recursive);
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoArray& items, bool recursive, uint32_t filter)
{
    if (path == nullptr)
        path = "";
    FileEntry entry;
    // Copied directly and not through SetPath, which would turn backslashes into slashes; the
    // handler therefore has to be found and attached by hand below.
    if (!CopyEntryPath(entry.m_Path, path, strlen(path)))
    {
        ErrorString(FormatString("Cannot list a folder whose path is longer than %d characters: %.120s...",
                                 int(kMaxFileEntryPathLength), path)
                        .c_str());
        return false;
    }
    FileSystemHandler* handler = FindHandler(entry.m_Path);
    if (handler == nullptr)
        return false;
    handler->AttachEntry(entry);
    return handler->Enumerate(entry, items, recursive, 0, filter);
}

FileSystemHandler* FileSystem::GetRootHandler()
{
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    return m_RootHandler;
}

bool FileSystem::SetArchiveHandler(FileSystemHandler* archiveHandler)
{
    if (archiveHandler == nullptr)
        return false;
    // The chain is built before the lock is taken, so readers wait only for the pointer swap. When
    // an archive is already set, this chain is deleted and archiveHandler stays with the caller.
    HandlerChain* chain = EngineNew<HandlerChain>(kMemFile);
    chain->AddHandler(m_LocalHandler);
    chain->AddHandler(archiveHandler);
    {
        ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
        if (m_ArchiveHandler == nullptr)
        {
            m_ArchiveHandler = archiveHandler;
            m_RootChain = chain;
            m_RootHandler = chain;
            return true;
        }
    }
    EngineDelete(chain, kMemFile);
    return false;
}

void FileSystem::SetMemoryHandler(FileSystemHandler* memoryHandler)
{
    // Setting the same handler again must do nothing, or it would be deleted and then kept.
    if (memoryHandler == m_MemoryHandler)
        return;
    EngineDelete(m_MemoryHandler, kMemFile);
    m_MemoryHandler = memoryHandler;
}

// The process's current directory: relative paths are taken from it. Set during
// start-up; the lock only keeps a late change from tearing a reader's copy.
static char s_CurrentDirectory[kFileEntryPathSize];
static Mutex s_CurrentDirectoryMutex;

core::string FileSystem::SetCurrentDirectory(const char* path)
{
    if (path == nullptr)
        path = "";
    Mutex::AutoLock lock(s_CurrentDirectoryMutex);
    // Taken before the copy because a refused path empties the buffer; it then serves both to
    // restore the directory and as the result.
    core::string previous(s_CurrentDirectory);
    if (!CopyEntryPath(s_CurrentDirectory, path, strlen(path)))
    {
        memcpy(s_CurrentDirectory, previous.c_str(), previous.size() + 1);
        ErrorString(FormatString("The current directory was not changed: the path is longer than %d characters",
                                 int(kMaxFileEntryPathLength))
                        .c_str());
    }
    return previous;
}

core::string FileSystem::GetCurrentDirectory()
{
    Mutex::AutoLock lock(s_CurrentDirectoryMutex);
    return core::string(s_CurrentDirectory);
}

static FileSystem* s_FileSystem = nullptr;
static FileSystemBackend* s_PreviousBackend = nullptr;

// Never freed: a core File remembers the backend it was opened through.
static VirtualFileSystemBackend& GetVirtualBackend()
{
    static VirtualFileSystemBackend s_Backend;
    return s_Backend;
}

FileSystem* GetFileSystemPtr()
{
    // The acquire load pairs with the release store in CreateFileSystem, so a thread that sees the
    // pointer also sees the finished object.
    return __atomic_load_n(&s_FileSystem, __ATOMIC_ACQUIRE);
}

FileSystem& GetFileSystem()
{
    FileSystem* fileSystem = GetFileSystemPtr();
    AssertMsg(fileSystem != nullptr, "GetFileSystem called before CreateFileSystem");
    return *fileSystem;
}

void CreateFileSystem()
{
    if (GetFileSystemPtr() != nullptr)
        return;
    FileSystemBackend& previous = GetFileSystemBackend();
    core::string directory = previous.GetCurrentDirectory();
    if (!directory.empty())
        FileSystem::SetCurrentDirectory(directory.c_str());
    // Published before the backend is installed, so a call routed through it already finds the
    // instance.
    __atomic_store_n(&s_FileSystem, EngineNew<FileSystem>(kMemFile), __ATOMIC_RELEASE);
    s_PreviousBackend = SetFileSystemBackend(&GetVirtualBackend());
}

void DestroyFileSystem()
{
    FileSystem* fileSystem = GetFileSystemPtr();
    if (fileSystem == nullptr)
        return;
    // The swap returns the backend that was active; only when that is ours does the restored one
    // receive the current directory.
    FileSystemBackend* installed = SetFileSystemBackend(s_PreviousBackend);
    if (installed != &GetVirtualBackend())
        SetFileSystemBackend(installed); // somebody else took over meanwhile; leave theirs
    else
        GetFileSystemBackend().SetCurrentDirectory(FileSystem::GetCurrentDirectory());
    s_PreviousBackend = nullptr;
    // Cleared before the delete, so later lookups get null and not a pointer to a dying object.
    __atomic_store_n(&s_FileSystem, static_cast<FileSystem*>(nullptr), __ATOMIC_RELEASE);
    EngineDelete(fileSystem, kMemFile);
}
