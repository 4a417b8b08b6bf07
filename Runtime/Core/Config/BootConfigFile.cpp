// Reading "boot.config": the file itself and its key = value line grammar.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Runtime/Core/Config/BootConfig.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace BootConfig
{
// Files up to this size (with their terminating NUL) are read into a stack buffer.
static const size_t kStackBufferSize = 1999;
// A boot configuration holds a few settings; anything larger is refused rather than read.
static const size_t kMaximumFileSize = 1024 * 1024;

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

static bool IsSpace(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// A line ends at the end of the text or at white space other than blank and tab,
// so "\r\n" files read like "\n" files. A NUL byte ends a line too: the store's
// texts are NUL-terminated and cannot hold it, and what follows it is kept.
static bool IsLineEnd(const char* p, const char* end)
{
    return p == end || *p == '\0' || (IsSpace(*p) && !IsBlank(*p));
}

static const char* TrimTrailingBlanks(const char* begin, const char* end)
{
    while (end != begin && IsBlank(end[-1]))
        --end;
    return end;
}

static void WarnKeyWithoutValue(int line, const char* key, size_t keyLength)
{
    char message[384];
    const int shown = keyLength > 256 ? 256 : static_cast<int>(keyLength);
    snprintf(message, sizeof(message), "boot.config line %d: '%.*s' has no '=', recorded as a key without a value",
             line, shown, key);
    WarningString(message);
}

void ParseText(Data& data, const char* const* argv, int argc, const char* text)
{
    ParseText(data, argv, argc, text, text != nullptr ? strlen(text) : 0);
}

// There is no line length limit (nodes are sized to their text) and no comment
// syntax: every non-empty line is a key. A line without "=" keeps its key, with no
// value, and is reported, so a typo never drops a setting silently.
void ParseText(Data& data, const char* const* argv, int argc, const char* text, size_t length)
{
    const char* p = text;
    const char* const end = text != nullptr ? text + length : text;
    int line = 1;
    while (true)
    {
        while (p != end && (IsSpace(*p) || *p == '\0'))
        {
            if (*p == '\n')
                ++line;
            ++p;
        }
        if (p == end)
            break;

        const char* const keyBegin = p;
        while (!IsLineEnd(p, end) && *p != '=')
            ++p;
        const char* const keyEnd = TrimTrailingBlanks(keyBegin, p);
        const size_t keyLength = static_cast<size_t>(keyEnd - keyBegin);
        if (p == end || *p != '=')
        {
            WarnKeyWithoutValue(line, keyBegin, keyLength);
            AppendValue(data, keyBegin, keyLength, nullptr, 0);
            continue;
        }

        ++p;
        while (p != end && IsBlank(*p))
            ++p;
        const char* const valueBegin = p;
        while (!IsLineEnd(p, end))
            ++p;
        const char* const valueEnd = TrimTrailingBlanks(valueBegin, p);
        AppendValue(data, keyBegin, keyLength, valueBegin, static_cast<size_t>(valueEnd - valueBegin));
    }
    ParseArguments(data, argv, argc);
}

// The size of an open regular file; false for anything else (a directory opens
// fine on this platform but has no meaningful size, a pipe has none at all).
static bool GetRegularFileSize(FILE* file, size_t& size)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return false;
    size = static_cast<size_t>(info.st_size);
    return true;
}

static void ReportReadFailure(const char* what, const char* path)
{
    char message[1200];
    snprintf(message, sizeof(message), "boot.config: %s '%s'", what, path);
    ErrorString(message);
}

bool ReadFile(Data& data, const char* const* argv, int argc, const char* path)
{
    FILE* file = path != nullptr ? fopen(path, "rb") : nullptr;
    if (file == nullptr)
        return false;

    size_t size = 0;
    if (!GetRegularFileSize(file, size))
    {
        fclose(file);
        ReportReadFailure("cannot determine the size of", path);
        return false;
    }
    if (size > kMaximumFileSize)
    {
        fclose(file);
        char message[1200];
        snprintf(message, sizeof(message),
                 "boot.config: '%s' holds %zu bytes, more than the 1 MiB it may; it is not read", path, size);
        ErrorString(message);
        return false;
    }

    char stackBuffer[kStackBufferSize];
    char* buffer = stackBuffer;
    if (size + 1 > kStackBufferSize)
    {
        buffer = static_cast<char*>(
            AllocateMemory(size + 1, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
        if (buffer == nullptr)
        {
            fclose(file);
            ReportReadFailure("not enough memory to read", path);
            return false;
        }
    }

    const size_t read = fread(buffer, 1, size, file);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (!failed)
    {
        // A file that shrank since its size was taken gives what is there.
        buffer[read] = '\0';
        ParseText(data, argv, argc, buffer, read);
    }
    else
    {
        ReportReadFailure("cannot read", path);
    }
    if (buffer != stackBuffer)
        ENGINE_FREE(kMemTempAlloc, buffer);
    return !failed;
}

bool InitFromFile(const char* const* argv, int argc, const char* pathFormat, ...)
{
    va_list args;
    va_start(args, pathFormat);
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = vsnprintf(nullptr, 0, pathFormat, measureArgs);
    va_end(measureArgs);
    if (length < 0)
    {
        va_end(args);
        return false;
    }

    char stackPath[512];
    char* path = stackPath;
    const size_t pathSize = static_cast<size_t>(length) + 1;
    if (pathSize > sizeof(stackPath))
    {
        path = static_cast<char*>(
            AllocateMemory(pathSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
        if (path == nullptr)
        {
            va_end(args);
            return false;
        }
    }
    const int written = vsnprintf(path, pathSize, pathFormat, args);
    va_end(args);

    const bool result = written >= 0 && ReadFile(GetData(), argv, argc, path);
    if (path != stackPath)
        ENGINE_FREE(kMemTempAlloc, path);
    return result;
}
} // namespace BootConfig
