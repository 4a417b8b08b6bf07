// libFuzzer target: the input is read both as a bundle's "Info.plist" and as an embedded
// provisioning profile (a binary envelope around a property list), and the install mode is
// taken from the profile, as at start-up.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "StandIns/Foundation/InstallInformation.h"
#include "StandIns/Foundation/MainBundle.h"
#include "StandIns/Foundation/PropertyList.h"

namespace
{
const char* const kBundleKeys[] = {"CFBundleIdentifier", "CFBundleShortVersionString",
                                   "CFBundleVersion",    "ProvisionedDevices",
                                   "Entitlements",       "get-task-allow"};

// Visits every value the way the bundle's readers do; the reader refuses nesting past 64 levels, so
// deeper values would mean that limit was lost.
size_t Walk(const PropertyListValue& value, int depth)
{
    if (depth > 65 || value.GetKind() == PropertyListValue::kNone)
        __builtin_trap();
    size_t visited = 1 + value.GetString().size();
    if (value.GetKind() == PropertyListValue::kArray)
        for (size_t i = 0; i < value.GetCount(); ++i)
            visited += Walk(value.GetItem(i), depth + 1);
    for (const char* key : kBundleKeys)
        if (const PropertyListValue* entry = value.Find(key))
            visited += Walk(*entry, depth + 1);
    return visited;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t visited = 0;
    PropertyListValue info;
    if (ParsePropertyList(bytes, size, "Info.plist", info))
        visited += Walk(info, 0);
    else if (info.GetKind() != PropertyListValue::kNone)
        __builtin_trap();

    PropertyListValue profile;
    const bool hasProfile = MainBundle::ParseProvisioningProfile(bytes, size, "embedded.mobileprovision", profile);
    if (hasProfile)
        visited += Walk(profile, 0);
    const InstallMode mode = InstallModeFromProfile(hasProfile ? &profile : nullptr);
    if (mode < kInstallModeStore || mode > kInstallModeEnterprise)
        __builtin_trap();
    return visited == size_t(-1) ? 1 : 0;
}
