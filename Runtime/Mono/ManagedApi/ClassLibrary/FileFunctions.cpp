// The file and path functions over POSIX calls.
#include "Runtime/Mono/ManagedApi/ClassLibrary/FileFunctions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace SystemIO
{
namespace
{
std::string PathText(KestromString* path)
{
    if (path == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: path");
    std::string text = KestromStringToUTF8(path);
    if (text.empty())
        KestromThrowCorlib("ArgumentException", "Empty path name is not legal.");
    return text;
}

[[noreturn]] void RaiseIO(const char* what, const std::string& path, int error)
{
    const std::string message = std::string(what) + " \"" + path + "\": " + std::strerror(error);
    if (error == ENOENT)
        KestromThrowCorlibIn("System.IO", "FileNotFoundException", message.c_str());
    KestromThrowCorlibIn("System.IO", "IOException", message.c_str());
}

bool IsKind(KestromString* path, mode_t kind)
{
    if (path == nullptr || path->length == 0)
        return false;
    struct stat status;
    return stat(KestromStringToUTF8(path).c_str(), &status) == 0 && (status.st_mode & S_IFMT) == kind;
}

// UTF-16 text of a byte-order-marked buffer, in either byte order.
KestromString* FromUtf16(const std::string& bytes, bool bigEndian)
{
    const int32_t length = int32_t((bytes.size() - 2) / 2);
    KestromString* text = KestromAllocateString(length);
    for (int32_t i = 0; i < length; ++i)
    {
        const uint8_t a = uint8_t(bytes[2 + 2 * i]), b = uint8_t(bytes[3 + 2 * i]);
        text->chars[i] = uint16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return text;
}
} // namespace

void RaiseFileLoad(const char* message)
{
    static KestromClass* s_Class = []
    {
        KestromImage* corlib = KestromCorlib().image;
        return KestromDefineClass(CoreModuleImage(), "System.IO", "FileLoadException",
                                  RuntimeClassFromName(corlib, "System.IO", "IOException"));
    }();
    KestromThrow(KestromNewException(s_Class, message));
}

bool File::Exists(KestromString* path)
{
    return IsKind(path, S_IFREG);
}

int64_t File::GetLength(KestromString* path)
{
    const std::string text = PathText(path);
    struct stat status;
    if (stat(text.c_str(), &status) != 0)
        RaiseIO("Could not find file", text, errno);
    return int64_t(status.st_size);
}

KestromString* File::ReadAllText(KestromString* path)
{
    const std::string text = PathText(path);
    FILE* file = std::fopen(text.c_str(), "rb");
    if (file == nullptr)
        RaiseIO("Could not open file", text, errno);
    std::string bytes;
    char buffer[16384];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, read);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        RaiseIO("Could not read file", text, error);
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE)
        return FromUtf16(bytes, false);
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF)
        return FromUtf16(bytes, true);
    size_t start = 0;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    return KestromStringFromUTF8Length(bytes.data() + start, bytes.size() - start);
}

void File::WriteAllText(KestromString* path, KestromString* text)
{
    const std::string target = PathText(path);
    const std::string bytes = text != nullptr ? KestromStringToUTF8(text) : std::string();
    const int descriptor = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        RaiseIO("Could not create file", target, errno);
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t step = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
        {
            const int error = step < 0 ? errno : EIO;
            close(descriptor);
            RaiseIO("Could not write file", target, error);
        }
        written += size_t(step);
    }
    if (fsync(descriptor) != 0)
    {
        const int error = errno;
        close(descriptor);
        RaiseIO("Could not flush file", target, error);
    }
    if (close(descriptor) != 0)
        RaiseIO("Could not close file", target, errno);
}

void File::Move(KestromString* source, KestromString* destination, bool overwrite)
{
    const std::string from = PathText(source);
    const std::string to = PathText(destination);
    if (!overwrite && access(to.c_str(), F_OK) == 0)
        RaiseIO("Cannot move over the existing file", to, EEXIST);
    if (std::rename(from.c_str(), to.c_str()) != 0)
        RaiseIO("Could not move file", from, errno);
}

void File::Delete(KestromString* path)
{
    const std::string text = PathText(path);
    if (unlink(text.c_str()) != 0 && errno != ENOENT)
        RaiseIO("Could not delete file", text, errno);
}

KestromString* File::ResolveFinalPath(KestromString* path)
{
    const std::string text = PathText(path);
    char* resolved = realpath(text.c_str(), nullptr);
    if (resolved == nullptr)
        return nullptr;
    KestromString* result = KestromStringFromUTF8(resolved);
    std::free(resolved);
    return result;
}

bool Directory::Exists(KestromString* path)
{
    return IsKind(path, S_IFDIR);
}

void Directory::CreateDirectory(KestromString* path)
{
    const std::string text = PathText(path);
    for (size_t at = 1; at <= text.size(); ++at)
    {
        if (at != text.size() && text[at] != '/')
            continue;
        const std::string part = text.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            RaiseIO("Could not create folder", part, errno);
    }
    if (!IsKind(path, S_IFDIR))
        RaiseIO("Could not create folder", text, ENOTDIR);
}

KestromString* Path::Combine(KestromString* first, KestromString* second)
{
    if (first == nullptr || second == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: path");
    const std::string a = KestromStringToUTF8(first);
    const std::string b = KestromStringToUTF8(second);
    if (a.empty() || (!b.empty() && b[0] == '/'))
        return second;
    if (b.empty())
        return first;
    return KestromStringFromUTF8((a.back() == '/' ? a + b : a + "/" + b).c_str());
}
} // namespace SystemIO
