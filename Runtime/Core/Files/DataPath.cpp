// The checks on paths taken from data, shared by every reader that joins one to a folder.
#include "Runtime/Core/Files/DataPath.h"

#include <cstdio>
#include <cstring>

namespace
{
// Judges paths and names purely as text, without touching the file system. Each check returns
// false through Refuse, which fills the optional reason, so the reason stays untouched on success.
// The folder check strips a matching folder prefix and leaves the rest to the contained-path
// check. DescribeDataPath makes a path printable for display.
bool Refuse(core::string* reason, const char* why)
{
    if (reason != nullptr)
        *reason = why;
    return false;
}

bool IsControl(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // without the cast.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// What both checks refuse; false with the reason.
bool HasUsableCharacters(const core::string& text, core::string* reason)
{
    if (text.empty())
        return Refuse(reason, "it is empty");
    for (char c : text)
        if (IsControl(c))
            return Refuse(reason, c == '\0' ? "it holds a NUL character" : "it holds a control character");
    return true;
}
} // namespace

bool IsContainedDataPath(const core::string& path, core::string* reason)
{
    if (!HasUsableCharacters(path, reason))
        return false;
    // The colon test also refuses drive-relative forms such as "C:x".
    if (IsSeparator(path[0]) || (path.size() >= 2 && path[1] == ':'))
        return Refuse(reason, "it is an absolute path");
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        // Only a whole component counts: "a..b" passes, but "a/../b" is refused even though it
        // would stay inside.
        if (end - start == 2 && path[start] == '.' && path[start + 1] == '.')
            return Refuse(reason, "it leads out of its folder with \"..\"");
        start = end + 1;
    }
    return true;
}

bool IsDataPathInsideFolder(const core::string& path, const core::string& folder, core::string* reason)
{
    const size_t length = folder.size();
    // The separator test keeps folder "data" from matching "data2/x", and the size test demands
    // something after the separator.
    const bool below = !folder.empty() && path.size() > length + 1 && IsSeparator(path[length]) &&
                       strncmp(path.c_str(), folder.c_str(), length) == 0;
    if (!below)
        return IsContainedDataPath(path, reason);
    // Only the remainder is judged, so the folder itself may be absolute: "/game/a" under "/game"
    // is checked as "a".
    return IsContainedDataPath(core::string(path.c_str() + length + 1, path.size() - length - 1), reason);
}

bool IsPlainDataName(const core::string& name, core::string* reason)
{
    if (!HasUsableCharacters(name, reason))
        return false;
    for (char c : name)
        if (IsSeparator(c))
            return Refuse(reason, "it holds a path separator");
    if (name == "." || name == "..")
        return Refuse(reason, "it names a folder itself");
    return true;
}

core::string DescribeDataPath(const core::string& path)
{
    core::string shown;
    shown.reserve(path.size());
    for (char c : path)
    {
        if (!IsControl(c))
        {
            shown.push_back(c);
            continue;
        }
        // Room for a backslash, x, two hex digits and the terminator: a newline becomes \x0A.
        char escaped[5];
        std::snprintf(escaped, sizeof(escaped), "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        shown.append(escaped);
    }
    return shown;
}
