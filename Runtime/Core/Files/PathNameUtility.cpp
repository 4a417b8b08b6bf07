// Path strings are plain text: no normalisation beyond what each operation says.
#include "Runtime/Core/Files/PathNameUtility.h"

#include <cstring>

// Joins, cuts and searches paths purely by character positions, so "." and ".." have no special
// meaning here. The extension functions share one search for the dot, so they agree on where an
// extension begins. ReplacePathRoot builds on the backslash conversion and on PathJoin, and
// SplitString passes its work to SplitStringAtChar. SkipPathPrefix returns a pointer into its
// argument, so that result lives no longer than the path passed in.
core::string PathJoin(const core::string& a, const core::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    // At most one "/" is taken from each side, so "a//" and "b" give "a//b". With a = "/" the
    // length becomes 0 and the separator appended below restores the root: "/" and "b" give "/b".
    size_t aLength = a.size() - (a.back() == '/' ? 1 : 0);
    size_t bStart = b[0] == '/' ? 1 : 0;
    core::string result(kMemString);
    result.reserve(aLength + 1 + b.size() - bStart);
    result.assign(a.c_str(), aLength);
    result.append("/", 1);
    result.append(b.c_str() + bStart, b.size() - bStart);
    return result;
}

core::string PathAppendExtension(const core::string& path, const core::string& extension)
{
    if (extension.empty())
        return path;
    core::string result(kMemString);
    result.reserve(path.size() + 1 + extension.size());
    result.assign(path.c_str(), path.size());
    result.append(".", 1);
    result.append(extension);
    return result;
}

// Position of the extension's ".", or npos when the last component has none.
static size_t FindExtensionDot(const core::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == core::string::npos)
        return dot;
    // A dot before the last "/" belongs to a folder: in "dir.x/file" the dot is at 3 and the slash
    // at 5, so there is no extension.
    size_t slash = path.rfind('/');
    if (slash != core::string::npos && slash > dot)
        return core::string::npos;
    return dot;
}

core::string GetPathExtension(const core::string& path)
{
    size_t dot = FindExtensionDot(path);
    if (dot == core::string::npos)
        return core::string(kMemString);
    // For "file." the count is 0 and the result is empty, the same as for a name without a dot.
    return core::string(path.c_str() + dot + 1, path.size() - dot - 1, kMemString);
}

core::string PathRemoveExtension(const core::string& path)
{
    size_t dot = FindExtensionDot(path);
    if (dot == core::string::npos)
        return path;
    return core::string(path.c_str(), dot, kMemString);
}

core::string PathParent(const core::string& path)
{
    const char* p = path.c_str();
    size_t end = path.size();
    while (end > 0 && p[end - 1] == '/')
        --end;
    // For "/a/b//" end stops at 4, behind "b", slash moves back to 3, and parentEnd then drops to
    // 2, which leaves "/a".
    size_t slash = end;
    while (slash > 0 && p[slash - 1] != '/')
        --slash;
    if (slash == 0)
        return core::string(kMemString);
    size_t parentEnd = slash;
    while (parentEnd > 0 && p[parentEnd - 1] == '/')
        --parentEnd;
    // Only slashes stood before the last component, so the parent is the root, and "//a" gives "/"
    // as well.
    if (parentEnd == 0)
        return core::string("/", kMemString);
    return core::string(p, parentEnd, kMemString);
}

core::string PathLastComponent(const core::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return path;
    return core::string(path.c_str() + slash + 1, path.size() - slash - 1, kMemString);
}

core::string PathWithoutFirstComponent(const core::string& path)
{
    size_t slash = path.find('/');
    if (slash == core::string::npos)
        return core::string(kMemString);
    return core::string(path.c_str() + slash + 1, path.size() - slash - 1, kMemString);
}

core::string PathWithoutLeadingSlash(const core::string& path)
{
    if (path.size() <= 1 || path[0] != '/' || path[1] == '/')
        return path;
    return core::string(path.c_str() + 1, path.size() - 1, kMemString);
}

void ConvertBackslashesInPlace(core::string& text)
{
    if (text.find('\\') == core::string::npos)
        return;
    for (char* c = text.begin(); c != text.end(); ++c)
        if (*c == '\\')
            *c = '/';
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, SkipPathPrefixMode mode)
{
    const char* after = path;
    if (mode == kSkipPrefixAnywhere)
    {
        // The prefix is counted, not necessarily terminated.
        const char* found = path;
        // The comparison moves on one character at a time, so a match may begin in the middle of a
        // component.
        while (*found && strncmp(found, prefix, prefixLength) != 0)
            ++found;
        // An empty prefix matches at once, even in an empty path; without the length test that
        // match would look like a failed search.
        if (*found == '\0' && prefixLength != 0)
            return path;
        after = found + prefixLength;
    }
    else
    {
        if (strncmp(path, prefix, prefixLength) != 0)
            return path;
        after = path + prefixLength;
    }
    while (*after == '/')
        ++after;
    return after;
}

core::string ReplacePathRoot(const core::string& path, const core::string& oldRoot, const core::string& newRoot)
{
    core::string p(path, kMemString);
    core::string root(newRoot, kMemString);
    ConvertBackslashesInPlace(p);
    ConvertBackslashesInPlace(root);
    // The old root only counts characters (backslash conversion keeps its length);
    // a path shorter than it has nothing left, rather than reading past its end.
    size_t cut = oldRoot.size() < p.size() ? oldRoot.size() : p.size();
    // For "old/root/x/y" and an old root of 8 characters the rest is "/x/y", whose leading "/"
    // PathJoin merges. An empty rest gives the new root alone.
    return PathJoin(root, core::string(p.c_str() + cut, p.size() - cut, kMemString));
}

StringVector SplitString(const char* text, size_t length, char separator)
{
    StringVector pieces;
    SplitStringAtChar(text, length, separator, pieces, 0);
    return pieces;
}
