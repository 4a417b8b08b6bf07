// The main bundle folder with its information dictionary and provisioning profile.
#include "StandIns/Foundation/MainBundle.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unistd.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"

namespace
{
// Holds the process's one bundle state: the folder, and the information dictionary loaded from it
// on first lookup. Public functions lock the mutex and then call the Unlocked helpers, which
// expect it to be held; the mutex is not recursive, so a helper must not call GetPath or another
// locking function. SetPath drops the loaded dictionary so that the next lookup reads the new
// folder. The provisioning profile is not kept here but read from disk on each request.
struct BundleState
{
    std::mutex mutex;
    core::string path;
    bool pathSet = false;
    bool infoLoaded = false;
    PropertyListValue info;
};

BundleState& State()
{
    // Never deleted, so lookups made during static destruction still find a live mutex and
    // dictionary.
    static BundleState* state = new BundleState();
    return *state;
}

core::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte of the buffer is held back for it.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return core::string(".");
    buffer[length] = '\0';
    char* slash = std::strrchr(buffer, '/');
    if (slash == nullptr)
        return core::string(".");
    *slash = '\0';
    // "/opt/demo/app" gives "/opt/demo"; for "/app" the cut leaves an empty string, which stands
    // for the root folder.
    return core::string(buffer[0] != '\0' ? buffer : "/");
}

core::string PathUnlocked(BundleState& state)
{
    if (!state.pathSet)
    {
        state.path = ExecutableFolder();
        state.pathSet = true;
    }
    return state.path;
}

const PropertyListValue& InfoUnlocked(BundleState& state)
{
    if (!state.infoLoaded)
    {
        // Set before reading, so a missing or malformed file is tried once and then stays an empty
        // dictionary until SetPath.
        state.infoLoaded = true;
        const core::string file = PathJoin(PathUnlocked(state), "Info.plist");
        core::string text;
        if (PathExists(file) && ReadStringFromFile(file, text))
            ParsePropertyList(text.c_str(), text.size(), file.c_str(), state.info);
    }
    return state.info;
}
} // namespace

namespace MainBundle
{
void SetPath(const core::string& folder)
{
    BundleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.path = folder;
    state.pathSet = true;
    state.infoLoaded = false;
    state.info = PropertyListValue();
}

core::string GetPath()
{
    BundleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return PathUnlocked(state);
}

// The pointer refers into the shared dictionary and outlives the lock; it is valid until the next
// SetPath, so copy what has to last longer.
const PropertyListValue* ObjectForInfoDictionaryKey(const char* key)
{
    BundleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The dictionary is only replaced by SetPath, which callers do not race with lookups.
    return InfoUnlocked(state).Find(key);
}

core::string GetBundleIdentifier()
{
    const PropertyListValue* value = ObjectForInfoDictionaryKey("CFBundleIdentifier");
    return value != nullptr && value->IsString() ? core::string(value->GetString().c_str()) : core::string();
}

bool ReadEmbeddedProvisioningProfile(PropertyListValue& out)
{
    out = PropertyListValue();
    // GetPath releases the lock before returning, so the file is read and parsed without holding
    // it.
    const core::string file = PathJoin(GetPath(), "embedded.mobileprovision");
    core::string bytes;
    if (!PathExists(file) || !ReadStringFromFile(file, bytes))
        return false;
    return ParseProvisioningProfile(bytes.c_str(), bytes.size(), file.c_str(), out);
}

bool ParseProvisioningProfile(const char* bytes, size_t size, const char* sourceName, PropertyListValue& out)
{
    out = PropertyListValue();
    // The signature envelope is binary; the profile is the XML text inside it, from its root element on
    // (a profile need not carry the XML declaration).
    const std::string_view all(bytes, size);
    // The search uses the explicit size, because the envelope may hold NUL bytes ahead of the
    // text.
    const size_t begin = all.find("<plist");
    const char kEnd[] = "</plist>";
    // Searched from the opening tag on, so a closing tag in the bytes before it cannot match;
    // without an opening tag, npos carries over to the check below.
    const size_t end = begin == std::string_view::npos ? begin : all.find(kEnd, begin);
    if (end == std::string_view::npos)
        return false;
    // sizeof counts the terminator, hence the - 1. With the opening tag at 20 and the closing tag
    // at 100, the length is 100 + 9 - 1 - 20 = 88, which includes the 8 characters of the closing
    // tag.
    return ParsePropertyList(all.data() + begin, end + sizeof(kEnd) - 1 - begin, sourceName, out);
}
} // namespace MainBundle
