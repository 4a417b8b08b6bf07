// The preferences live in one JSON object whose members keep their JSON types: strings, whole
// numbers and floating-point numbers stay apart, so a value read back has the kind it was written as.
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>

#include "Platforms/iPhone/PlayerPrefs/AtomicFileWrite.h"
#include "Runtime/Core/Files/DataPath.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Files/StaleTemporaryFiles.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/JSONNesting.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/DataFolders/XdgDataFolders.h"

namespace
{
// The heap allocator frees a replaced value at once; a pool would keep every old value until exit.
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::CrtAllocator> PrefsDocument;
typedef rapidjson::GenericValue<rapidjson::UTF8<>, rapidjson::CrtAllocator> PrefsValue;

struct PrefsStore
{
    PrefsDocument document;
    core::string path;
    bool dirty = false;

    PrefsStore() { document.SetObject(); }
};

PrefsStore& Store()
{
    static PrefsStore store;
    return store;
}

// A file of nothing but brackets would overflow the stack at start-up (see JSONNesting.h). The engine
// writes flat objects; anything nested deeper than this is treated as unreadable.
const int kMaxNesting = 256;

bool ReadWholeFile(const core::string& path, std::string& out)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[16384];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
        out.append(buffer, read);
    const bool ok = ferror(file) == 0;
    fclose(file);
    return ok;
}

void Load(PrefsStore& store)
{
    store.document.SetObject();
    store.dirty = false;
    std::string text;
    if (store.path.empty() || !ReadWholeFile(store.path, text))
        return;
    PrefsDocument parsed;
    // Left unparsed, the document is no object and the file is set aside below.
    if (!JSONNestsDeeperThan(text.data(), text.size(), kMaxNesting))
        parsed.Parse(text.data(), text.size());
    if (!parsed.HasParseError() && parsed.IsObject())
    {
        store.document.Swap(parsed);
        return;
    }
    // Keep the unreadable bytes for the user to inspect instead of overwriting them on the next save.
    const core::string aside = store.path + ".corrupt";
    const bool moved = rename(store.path.c_str(), aside.c_str()) == 0;
    WarningString(FormatString("The player preferences in '%s' could not be read; %s and starting with none.",
                               store.path.c_str(),
                               moved ? FormatString("set aside as '%s'", aside.c_str()).c_str() : "left in place")
                      .c_str());
}

const PrefsValue* Find(const core::string& key)
{
    PrefsDocument& document = Store().document;
    const core::string mapped = PlayerPrefs::MapKey(key);
    const auto member = document.FindMember(
        PrefsValue(rapidjson::StringRef(mapped.c_str(), static_cast<rapidjson::SizeType>(mapped.size()))));
    return member == document.MemberEnd() ? nullptr : &member->value;
}

void Put(const core::string& key, PrefsValue& value)
{
    PrefsStore& store = Store();
    const core::string mapped = PlayerPrefs::MapKey(key);
    PrefsValue name(mapped.c_str(), static_cast<rapidjson::SizeType>(mapped.size()), store.document.GetAllocator());
    const auto member = store.document.FindMember(name);
    if (member != store.document.MemberEnd())
        member->value = value;
    else
        store.document.AddMember(name, value, store.document.GetAllocator());
    store.dirty = true;
}
} // namespace

namespace PlayerPrefs
{
void SetStoragePath(const core::string& path)
{
    Store().path = path;
    // A save killed between its temporary's creation and the rename left that temporary behind.
    if (!path.empty())
        RemoveStaleTemporaryFiles(PathParent(path), PathLastComponent(path), TemporaryNaming::kProcess);
    Load(Store());
}

const core::string& GetStoragePath()
{
    return Store().path;
}

core::string MapKey(const core::string& key)
{
    core::string mapped = key;
    std::replace(mapped.begin(), mapped.end(), '@', '_');
    return mapped;
}

bool SetString(const core::string& key, const core::string& value)
{
    PrefsValue stored(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), Store().document.GetAllocator());
    Put(key, stored);
    return true;
}

core::string GetString(const core::string& key, const core::string& defaultValue)
{
    const PrefsValue* value = Find(key);
    if (value == nullptr || !value->IsString())
        return defaultValue;
    return core::string(value->GetString(), static_cast<size_t>(value->GetStringLength()));
}

int32_t GetInt(const core::string& key, int32_t defaultValue)
{
    const PrefsValue* value = Find(key);
    if (value == nullptr)
        return defaultValue;
    // Read as a 32-bit integer like any stored whole number; a truth value is the number 0 or 1.
    if (value->IsInt64())
        return static_cast<int32_t>(value->GetInt64());
    if (value->IsUint64())
        return static_cast<int32_t>(value->GetUint64());
    if (value->IsBool())
        return value->GetBool() ? 1 : 0;
    return defaultValue;
}

void SetInt(const core::string& key, int32_t value)
{
    PrefsValue stored(value);
    Put(key, stored);
}

bool Save()
{
    PrefsStore& store = Store();
    if (!store.dirty || store.path.empty())
        return true;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    store.document.Accept(writer);
    buffer.Put('\n');
    if (!WriteFileAtomically(store.path, buffer.GetString(), buffer.GetSize()))
        return false;
    store.dirty = false;
    return true;
}

void Reset()
{
    PrefsStore& store = Store();
    store.path.clear();
    store.document.SetObject();
    store.dirty = false;
}

int32_t ReadGraphicsQuality(int32_t currentLevel, int32_t levelCount)
{
    const int32_t stored = GetInt("OrvixGraphicsQuality", currentLevel);
    if (levelCount <= 0)
        return 0;
    return std::clamp(stored, 0, levelCount - 1);
}
} // namespace PlayerPrefs

core::string DefaultPlayerPrefsPath(const core::string& bundleIdentifier)
{
    if (!IsPlainDataName(bundleIdentifier))
        return core::string();
    const XdgEnvironment environment = ReadXdgEnvironment();
    const core::string folder =
        ResolveXdgFolder(environment.dataHome, environment.home, ".local/share", environment.applicationName);
    if (folder.empty())
        return core::string();
    return folder + "/Preferences/" + bundleIdentifier + ".json";
}
