// Entries bind to the claiming handler when their path is set and detach when
// it changes or they die; copies never share an open file.
#include "Runtime/Player/FileSystem/FileEntry.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/FileSystemHandler.h"

// Holds a path by value and routes questions about it to the handler that claimed it, answering
// false or 0 when there is none. Setting a path detaches the old handler, clears the open-file
// state, stores the new path and only then looks up a handler through the global file system.
// Handlers learn of a binding through AttachEntry and of its end through DetachEntry, so the two
// calls must stay paired. The default constructor must leave the handler null, because the other
// constructors delegate to it and then run code that detaches first.
FileEntry::FileEntry()
    : m_Handler(nullptr), m_AccessorHandler(nullptr), m_HandlerWord(0), m_NativeHandle(nullptr), m_LastError(0)
{
    m_Path[0] = '\0';
    m_Path[kMaxFileEntryPathLength] = '\0';
}

FileEntry::FileEntry(const char* path) : FileEntry()
{
    SetPath(path);
}

FileEntry::FileEntry(const core::string& path) : FileEntry()
{
    SetPath(path.c_str());
}

FileEntry::FileEntry(const FileEntry& other) : FileEntry()
{
    *this = other;
}

FileEntry::~FileEntry()
{
    Detach();
}

void FileEntry::Detach()
{
    if (m_Handler != nullptr)
        m_Handler->DetachEntry(*this);
}

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    if (this == &other)
        return *this;
    // The old handler is told while this entry still carries its handler word and native handle;
    // after the assignments below they would be gone.
    Detach();
    memcpy(m_Path, other.m_Path, sizeof(m_Path));
    m_Handler = other.m_Handler;
    m_AccessorHandler = other.m_AccessorHandler;
    m_HandlerWord = 0;
    m_NativeHandle = nullptr;
    m_LastError = 0;
    // A copy goes to the source's handler with no new lookup, even if a newer mounted handler
    // would now claim the path.
    if (m_Handler != nullptr)
        m_Handler->AttachEntry(*this);
    return *this;
}

void FileEntry::AttachToClaimingHandler()
{
    FileSystem* fileSystem = GetFileSystemPtr();
    FileSystemHandler* handler = fileSystem ? fileSystem->FindHandler(m_Path) : nullptr;
    if (handler != nullptr)
        handler->AttachEntry(*this);
}

void FileEntry::SetPath(const char* path)
{
    Detach();
    m_Handler = nullptr;
    m_AccessorHandler = nullptr;
    m_HandlerWord = 0;
    m_NativeHandle = nullptr;
    m_LastError = 0;
    if (path == nullptr)
        path = "";
    const size_t length = strlen(path);
    // A length of 1039 still fits; at 1040 the copy is refused and m_Path is left empty, so
    // HasPath answers false.
    if (!CopyEntryPath(m_Path, path, length))
    {
        // Unbound: every operation on the entry fails instead of reaching a
        // file whose name is a prefix of the one asked for.
        m_LastError = kFileErrorFailure;
        ErrorString(FormatString("File path is too long (%d characters; at most %d are supported): %.120s...",
                                 int(length), int(kMaxFileEntryPathLength), path)
                        .c_str());
        return;
    }
    // Conversion comes before the lookup, so handlers match on slashes alone: "mem:\a" is looked
    // up as "mem:/a".
    for (char* c = m_Path; *c != '\0'; ++c)
        if (*c == '\\')
            *c = '/';
    AttachToClaimingHandler();
}

bool FileEntry::Exists()
{
    return m_Handler != nullptr && m_Handler->Exists(*this);
}

bool FileEntry::IsDirectory()
{
    return m_Handler != nullptr && m_Handler->IsDirectory(*this);
}

bool FileEntry::IsExistingDirectory()
{
    return IsDirectory() && Exists();
}

bool FileEntry::IsLocked()
{
    return m_Handler != nullptr && m_Handler->IsLocked(*this);
}

bool FileEntry::SetFileAttributes(uint32_t mask, uint32_t values)
{
    return m_Handler != nullptr && m_Handler->SetFileAttributes(*this, mask, values);
}

bool FileEntry::CreateAsFile()
{
    return m_Handler != nullptr && m_Handler->CreateAsFile(*this);
}

bool FileEntry::CreateAsDirectory()
{
    return m_Handler != nullptr && m_Handler->CreateAsDirectory(*this);
}

bool FileEntry::Delete(bool recursive)
{
    return m_Handler != nullptr && m_Handler->Delete(*this, recursive);
}

uint64_t FileEntry::Size()
{
    // Asks the accessor handler, since an entry over an IFile has one but no m_Handler.
    return m_AccessorHandler != nullptr ? m_AccessorHandler->Size(*this) : 0;
}

bool FileEntry::Lock(FileLockType type, FileAccessor* accessor)
{
    if (m_Handler == nullptr || !m_Handler->Lock(*this, type))
        return false;
    if (accessor != nullptr)
        accessor->AdoptOpenEntry(*this);
    return true;
}
