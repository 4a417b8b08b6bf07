#pragma once
// The class library's file and path functions as scripts call them (System.IO.File, Directory and
// Path): whole-text reads and writes, existence checks, folders, moves and the final target of a
// path. Failures raise System.IO.IOException (FileNotFoundException for a missing file), as
// managed exceptions, with the system's reason in the message.
#include <cstdint>

struct KestromString;

namespace SystemIO
{
// System.IO.FileLoadException (an IOException): a file that was found but could not be loaded.
[[noreturn]] void RaiseFileLoad(const char* message);

struct File
{
    static bool Exists(KestromString* path);
    // The size in bytes (FileInfo.Length).
    static int64_t GetLength(KestromString* path);
    // UTF-8 unless a byte-order mark says UTF-16; a UTF-8 mark is dropped.
    static KestromString* ReadAllText(KestromString* path);
    // UTF-8 without a byte-order mark, flushed to storage before it returns.
    static void WriteAllText(KestromString* path, KestromString* text);
    // Renames source over destination (File.Move with overwrite): one step on one volume.
    static void Move(KestromString* source, KestromString* destination, bool overwrite);
    static void Delete(KestromString* path);
    // The absolute path with every link and "." or ".." resolved (FileSystemInfo's final link
    // target); null when the path does not exist.
    static KestromString* ResolveFinalPath(KestromString* path);
};

struct Directory
{
    static bool Exists(KestromString* path);
    // Creates the folder and its missing parents.
    static void CreateDirectory(KestromString* path);
};

struct Path
{
    // The second path alone when it is rooted, else the two joined with one separator.
    static KestromString* Combine(KestromString* first, KestromString* second);
};
} // namespace SystemIO
