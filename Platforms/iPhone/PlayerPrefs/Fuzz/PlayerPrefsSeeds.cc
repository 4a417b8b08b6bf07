// Writes the preferences fuzzer's seed corpus with the preferences' own writer: files holding the
// fuzzer's keys as strings (escapes, UTF-8, an embedded NUL) and integers (the quality level, the
// 32-bit limits), keys given with "@", and an empty store. Usage: PlayerPrefsSeeds <folder>.
#include <cstdint>
#include <cstdio>
#include <string>

#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

namespace
{
bool SaveSeed(const std::string& folder, const char* name, void (*fill)())
{
    PlayerPrefs::Reset();
    PlayerPrefs::SetStoragePath(core::string((folder + "/" + name).c_str()));
    fill();
    PlayerPrefs::SetInt("fuzz.dirty", 0);
    const bool saved = PlayerPrefs::Save();
    PlayerPrefs::Reset();
    return saved;
}

int WriteSeeds(const std::string& folder)
{
    const std::pair<const char*, void (*)()> seeds[] = {
        {"typical",
         []
         {
             PlayerPrefs::SetInt("OrvixGraphicsQuality", 3);
             PlayerPrefs::SetString("orvix.cloud_userid", "a\"b\\c\n\xC3\xA9");
             PlayerPrefs::SetString("name", "Player One");
             PlayerPrefs::SetInt("score", 1200);
         }},
        {"limits",
         []
         {
             PlayerPrefs::SetInt("OrvixGraphicsQuality", INT32_MIN);
             PlayerPrefs::SetInt("score", INT32_MAX);
             PlayerPrefs::SetString("volume", "");
             PlayerPrefs::SetString("", core::string("nul\0inside", 10));
         }},
        {"at-sign",
         []
         {
             PlayerPrefs::SetString("a@b", "mapped");
             PlayerPrefs::SetInt("big", -1);
             PlayerPrefs::SetString("flag", "\x7f\x01\t\xF0\x9F\x8E\xAE");
         }},
        {"empty", [] {}},
    };
    int failed = 0;
    for (const auto& seed : seeds)
        failed += SaveSeed(folder, seed.first, seed.second) ? 0 : 1;
    // Kinds the engine never writes but a file may hold: floating-point, truth values, nesting.
    failed += WriteSeed(folder, "other-kinds",
                        "{\"volume\":0.75,\"flag\":true,\"big\":9007199254740993,\"name\":[1,{\"x\":null}],"
                        "\"score\":-2147483649,\"OrvixGraphicsQuality\":false}\n")
                  ? 0
                  : 1;
    return ReportSeeds(folder, int(sizeof(seeds) / sizeof(seeds[0])) + 1 - failed, failed);
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
