// Defaults of the handler operations: a handler that does not implement one
// answers "not supported" rather than pretending to have done it.
#include "Runtime/Player/FileSystem/FileSystemHandler.h"

#include "Runtime/Player/FileSystem/FileEntry.h"

// Supplies the fallback for the virtual operations that a concrete handler does not override.
// Operations on an entry mostly end in NotSupported, which stores the error in the entry and
// returns false, so a false answer can mean either "no" or "not implemented", and m_LastError is
// where the difference is kept. Path questions have no entry to mark and return a neutral value
// instead.
bool FileSystemHandler::NotSupported(FileEntry& entry)
{
    entry.m_LastError = kFileErrorNotSupported;
    return false;
}

core::string FileSystemHandler::ToAbsolute(const char* path)
{
    return core::string(path ? path : "");
}

bool FileSystemHandler::IsAbsolute(const char*)
{
    return false;
}

// Sets only the two handler pointers; the path, handler word, native handle and error are left
// alone, so callers clear those first when an entry is rebound.
void FileSystemHandler::AttachEntry(FileEntry& entry)
{
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
}

// Handlers that keep state per open entry release it here; a plain handler keeps none.
void FileSystemHandler::DetachEntry(FileEntry&) {}

bool FileSystemHandler::GetParentDirectory(const char*, core::string&)
{
    return false;
}

const char* FileSystemHandler::GetLastPathNameComponent(const char*)
{
    return nullptr;
}

bool FileSystemHandler::IsDirectory(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::IsHidden(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::IsSymLink(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::IsReadOnly(FileEntry& entry)
{
    return NotSupported(entry);
}

// The failure is recorded in the entry, and the caller gets a default DateTime.
DateTime FileSystemHandler::GetLastModified(FileEntry& entry)
{
    NotSupported(entry);
    return DateTime();
}

bool FileSystemHandler::IsLocked(FileEntry& entry)
{
    return NotSupported(entry);
}

// Unlike IsLocked, this answers a plain no and leaves m_LastError as it was.
bool FileSystemHandler::IsInUse(FileEntry&)
{
    return false;
}

bool FileSystemHandler::SetFileAttributes(FileEntry& entry, uint32_t, uint32_t)
{
    return NotSupported(entry);
}

bool FileSystemHandler::CreateAsFile(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::CreateAsDirectory(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Delete(FileEntry& entry, bool)
{
    return NotSupported(entry);
}

bool FileSystemHandler::DeleteRecursive(FileEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool FileSystemHandler::GetRealPath(FileEntry& entry, FileEntry&)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Lock(FileEntry& entry, FileLockType)
{
    return NotSupported(entry);
}

bool FileSystemHandler::SetReadOnly(FileEntry& entry, bool)
{
    return NotSupported(entry);
}

// The error goes into the source entry; the target is left untouched.
bool FileSystemHandler::Copy(FileEntry& source, FileEntry&)
{
    return NotSupported(source);
}

bool FileSystemHandler::Move(FileEntry& source, FileEntry&)
{
    return NotSupported(source);
}

// No error is recorded; IsEmpty is how a caller learns there is nothing.
FileExtendedInfo FileSystemHandler::GetExtendedInfo(FileEntry&)
{
    return FileExtendedInfo{0, 0};
}

bool FileSystemHandler::ExistsForFlags(FileEntry& entry, uint32_t)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Enumerate(FileEntry& entry, FileEntryInfoArray&, bool, uint64_t, uint32_t)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Touch(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Exists(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::IsCompressed(FileEntry& entry)
{
    return NotSupported(entry);
}

// With this and the default IsAbsolute both false, FileSystem::ToAbsolute passes over a mounted
// handler and goes on to the next older one.
bool FileSystemHandler::AcceptsRelativePaths(const char*)
{
    return false;
}
