// libFuzzer target: the input is a player preferences file. It is loaded as at start-up (a file
// that does not parse is set aside), every known key is read with both typed readers, and what
// loaded is saved and loaded again: the values must come back with the same kinds and contents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

namespace
{
std::string s_Folder;

// The keys the seeds store, and the empty key.
const char* const kKeys[] = {
    "OrvixGraphicsQuality", "orvix.cloud_userid", "name", "score", "a_b", "volume", "flag", "big", ""};

// A default no stored value can equal: a string read that returns it found no string.
const char kAbsent[] = "\x01" "absent";
const int32_t kAbsentInt = -123456789;

struct Values
{
    std::vector<core::string> strings;
    std::vector<int32_t> ints;
    bool operator==(const Values&) const = default;
};

Values ReadAll()
{
    Values values;
    for (const char* key : kKeys)
    {
        values.strings.push_back(PlayerPrefs::GetString(key, kAbsent));
        values.ints.push_back(PlayerPrefs::GetInt(key, kAbsentInt));
    }
    return values;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    s_Folder = MakeScratchFolder("prefs-fuzz");
    return s_Folder.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const core::string path((s_Folder + "/prefs.json").c_str());
    if (!WriteSeed(s_Folder, "prefs.json", std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    PlayerPrefs::SetStoragePath(path);
    const Values loaded = ReadAll();
    const int32_t quality = PlayerPrefs::ReadGraphicsQuality(2, 6);
    if (quality < 0 || quality > 5)
        __builtin_trap();

    // The write makes the store dirty, so the save really writes the file.
    PlayerPrefs::SetInt("fuzz.saved", 7);
    if (!PlayerPrefs::Save())
        __builtin_trap();
    PlayerPrefs::SetStoragePath(path);
    if (!(ReadAll() == loaded) || PlayerPrefs::GetInt("fuzz.saved", 0) != 7)
        __builtin_trap();
    PlayerPrefs::Reset();
    remove((s_Folder + "/prefs.json.corrupt").c_str());
    return 0;
}
