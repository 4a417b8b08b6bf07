// Install mode from the provisioning profile and the bundle's application information.
#include "StandIns/Foundation/InstallInformation.h"

#include <atomic>
#include <mutex>

#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "StandIns/Foundation/MainBundle.h"
#include "StandIns/Foundation/PropertyList.h"

namespace
{
// Derives the install mode from the embedded provisioning profile, caches it for the process, and
// supplies the identifier, version and installer name to the application-info cache.
// GetInstallMode reads the profile through MainBundle on first use and lets InstallModeFromProfile
// decide; the installer name follows from that mode. This mutex is held while MainBundle takes its
// own, so the order is install mode first, bundle second.
std::mutex s_InstallModeMutex;
// kInstallModeUnknown means "not computed yet". InstallModeFromProfile never returns it, so one
// computation is enough even without a profile.
std::atomic<int> s_InstallMode{kInstallModeUnknown};

// A value of another kind, such as an integer, counts as absent and gives an empty string.
core::string StringValue(const char* key)
{
    const PropertyListValue* value = MainBundle::ObjectForInfoDictionaryKey(key);
    return value != nullptr && value->IsString() ? core::string(value->GetString().c_str()) : core::string();
}
} // namespace

// The order of the checks matters: provisioning for all devices wins before the device list is
// looked at, and an absent or empty list means store. With two listed devices, get-task-allow true
// gives developer and false gives ad hoc.
InstallMode InstallModeFromProfile(const PropertyListValue* profile)
{
    if (profile == nullptr)
        return kInstallModeStore;
    if (const PropertyListValue* all = profile->Find("ProvisionsAllDevices"); all != nullptr && all->GetBoolean())
        return kInstallModeEnterprise;
    const PropertyListValue* devices = profile->Find("ProvisionedDevices");
    if (devices == nullptr || devices->GetCount() == 0)
        return kInstallModeStore;
    const PropertyListValue* entitlements = profile->Find("Entitlements");
    const PropertyListValue* taskAllow = entitlements != nullptr ? entitlements->Find("get-task-allow") : nullptr;
    // A listed-device profile without the entitlement is treated as not debuggable.
    return taskAllow != nullptr && taskAllow->GetBoolean() ? kInstallModeDeveloper : kInstallModeAdHoc;
}

// The mode does not follow a later MainBundle::SetPath, so the bundle folder has to be set before
// the first call.
InstallMode GetInstallMode()
{
    int mode = s_InstallMode.load(std::memory_order_acquire);
    if (mode != kInstallModeUnknown)
        return static_cast<InstallMode>(mode);
    std::lock_guard<std::mutex> lock(s_InstallModeMutex);
    // Checked again under the lock, since another thread may have stored the mode between the
    // first load and here. The mutex already orders this load, so relaxed is enough.
    mode = s_InstallMode.load(std::memory_order_relaxed);
    if (mode == kInstallModeUnknown)
    {
        PropertyListValue profile;
        const bool hasProfile = MainBundle::ReadEmbeddedProvisioningProfile(profile);
        mode = InstallModeFromProfile(hasProfile ? &profile : nullptr);
        s_InstallMode.store(mode, std::memory_order_release);
    }
    return static_cast<InstallMode>(mode);
}

void ResetInstallModeForTests()
{
    // The lock keeps a computation in progress from storing its older result after the reset.
    std::lock_guard<std::mutex> lock(s_InstallModeMutex);
    s_InstallMode.store(kInstallModeUnknown, std::memory_order_release);
}

core::string GetBundleApplicationIdentifier()
{
    return MainBundle::GetBundleIdentifier();
}

core::string GetBundleApplicationVersion()
{
    core::string version = StringValue("CFBundleShortVersionString");
    // A short version that is present but empty also falls back to the build version.
    return version.empty() ? StringValue("CFBundleVersion") : version;
}

core::string GetBundleInstallerName()
{
    return core::string(GetInstallMode() == kInstallModeStore ? "Apple Store" : "");
}

void InstallBundleApplicationInfo()
{
    // Static because the cache is handed the table's address, which must outlive this call.
    static const ApplicationInfoFillFunctions functions = {
        [](core::string& value) { value = GetBundleApplicationIdentifier(); },
        [](core::string& value) { value = GetBundleApplicationVersion(); },
        [](core::string& value) { value = GetBundleInstallerName(); },
    };
    SetApplicationInfoFillFunctions(&functions);
}
