// The connect events' members and the device-info hash.
#include "Modules/Web/Connect/ConnectEvents.h"

#include <xxhash.h>

#include "Modules/Web/Connect/DeviceValues.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace OrvixEngine
{
namespace Connect
{
// Feeds the device-info hash, and exception reports send it with a "u" in front.
const char* const kConnectEngineVersion = "3016.4.1f5";

namespace
{
// Part of the hash's definition: with another seed the same device and build would give a
// different hash.
const uint32_t kDeviceInfoHashSeed = 0x8f37154bu;

// Leaves the key out of the JSON altogether when the condition is false, so a reader of the event
// sees a missing member and not an empty string or a zero.
template <class T> void TransferIf(JSONWriteTransfer& transfer, bool condition, T& value, const char* name)
{
    if (condition)
        transfer.Transfer(value, name);
}
} // namespace

// Also serves the update event, which inherits it and differs in its name alone.
void AppInstallEvent::Transfer(JSONWriteTransfer& transfer)
{
    CloudServiceEvent::Transfer(transfer);
    TransferIf(transfer, !engineVersion.empty(), engineVersion, "orvix_ver");
    TransferIf(transfer, !applicationVersion.empty(), applicationVersion, "app_ver");
}

// The total duration and the time offset are written even at 0, while the three partial durations
// are left out at 0. An event built with (60, 45, 0, 0) therefore writes "ts", duration 60,
// focus_duration 45 and local_time_offset 0.
void AppRunningEvent::Transfer(JSONWriteTransfer& transfer)
{
    CloudServiceEvent::Transfer(transfer);
    transfer.Transfer(duration, "duration");
    TransferIf(transfer, focusDuration != 0, focusDuration, "focus_duration");
    TransferIf(transfer, playDuration != 0, playDuration, "play_duration");
    TransferIf(transfer, userDuration != 0, userDuration, "user_duration");
    transfer.Transfer(localTimeOffset, "local_time_offset");
}

// Joins the inputs without separators and writes the two flags as 1 or 0. For example, "iOS 9",
// "1.2", "3016.4.1f5", not jailbroken, debug build and no VR names give the text "iOS
// 91.23016.4.1f501". The order and format must stay as they are, or an unchanged device would get
// a new hash.
uint32_t ComputeDeviceInfoHash(const DeviceInfoHashInput& input)
{
    const core::string text =
        FormatString("%s%s%s%d%d%s%s", input.osVersion.c_str(), input.applicationVersion.c_str(),
                     input.engineVersion.c_str(), input.rootedJailbroken ? 1 : 0, input.debugBuild ? 1 : 0,
                     input.vrDeviceName.c_str(), input.vrDeviceModel.c_str());
    // Hashes the bytes of the text without its terminating zero.
    return XXH32(text.c_str(), text.size(), kDeviceInfoHashSeed);
}

// Leaves advertisingId empty, which is how Transfer recognises the full form. The details are not
// read here: FillDetails has to run before the event is written.
DeviceInfoEvent::DeviceInfoEvent() : CloudServiceEvent("deviceInfo", kPersistNow)
{
    hashInput.osVersion = GetOperatingSystemText();
    // Without the cache the version stays empty and adds nothing to the hashed text.
    if (ApplicationInfoCache* info = GetApplicationInfoCache())
        hashInput.applicationVersion = info->GetApplicationVersion();
    // This input goes into the hash but is not written as a member of its own.
    hashInput.engineVersion = kConnectEngineVersion;
    hashInput.rootedJailbroken = IsJailbrokenDevice();
    BuildSettings* build = GetBuildSettings();
    // Missing build settings count as a non-debug build.
    hashInput.debugBuild = build != nullptr && build->isDebugBuild;
    hashInput.vrDeviceName = GetStereoDeviceName();
    hashInput.vrDeviceModel = GetStereoDeviceModel();
    // Has to come after the assignments above, because it hashes the values they set.
    deviceInfoHash = ComputeDeviceInfoHash(hashInput);
}

// Needs a non-empty identifier: Transfer tells the two forms apart by it and would write an empty
// one as the full form, with blank details and hash 0. Both forms share the event name.
DeviceInfoEvent::DeviceInfoEvent(const core::string& advertisingId, bool tracking)
    : CloudServiceEvent("deviceInfo", kPersistNow), advertisingId(advertisingId), advertisingTracking(tracking)
{
}

// Touches neither the hash inputs nor the hash, so the hash stays the same whether or not the
// details have been filled. If this is not called, Transfer still writes most of these members, as
// empty strings and zeros.
void DeviceInfoEvent::FillDetails()
{
    vrDevices = GetStereoDeviceList();
    buildTags = GetBuildTags();
    make = GetDevicePlatformName();
    model = GetDeviceModelString();
    deviceName = GetDeviceNameString();
    cpu = GetProcessorText();
    cpuCount = uint32_t(GetProcessorCount());
    cpuFrequency = GetProcessorFrequency();
    ram = GetSystemMemoryMB();
    vram = GetVideoMemoryMB();
    screen = GetScreenSizeText();
    dpi = GetScreenDpi();
    language = GetLanguageText();
    sensors = GetSensorFlags();
    flags = GetBuildFlags();
    applicationName = GetApplicationIdentifierText();
    installMode = GetInstallModeText();
    installStore = GetInstallStoreText();
    buildVersion = GetBuildVersionText();
    gfxDeviceId = GetGraphicsDeviceId();
    gfxVendorId = GetGraphicsVendorId();
    gfxName = GetGraphicsRendererText();
    gfxVendor = GetGraphicsVendorText();
    gfxVersion = GetGraphicsVersionText();
    gfxDriver = GetGraphicsDriverText();
    gfxShader = GetGraphicsShaderLevel();
    gfxApi = GetGraphicsApi();
    gfxTex = GetGraphicsTextureFlags();
    gfxRt = GetGraphicsRenderTargetFlags();
    gfxFlags = GetGraphicsFeatureFlags();
    maxTextureSize = GetMaxTextureSize();
    copyTextureSupport = GetCopyTextureSupport();
    maxCubemapSize = GetMaxCubemapSize();
    renderTargetCount = GetRenderTargetCount();
}

void DeviceInfoEvent::Transfer(JSONWriteTransfer& transfer)
{
    CloudServiceEvent::Transfer(transfer);
    // The advertising form ends after its two members, so no device details go out with the
    // advertising identifier.
    if (!advertisingId.empty())
    {
        transfer.Transfer(advertisingId, "adsid");
        transfer.Transfer(advertisingTracking, "ads_tracking");
        return;
    }
    transfer.Transfer(hashInput.osVersion, "os_ver");
    transfer.Transfer(hashInput.applicationVersion, "app_ver");
    transfer.Transfer(hashInput.rootedJailbroken, "rooted_jailbroken");
    transfer.Transfer(hashInput.debugBuild, "debug_build");
    // The VR names and the two lists are the optional members of this form. The others are written
    // even when empty or 0.
    TransferIf(transfer, !hashInput.vrDeviceName.empty(), hashInput.vrDeviceName, "vr_device_name");
    TransferIf(transfer, !hashInput.vrDeviceModel.empty(), hashInput.vrDeviceModel, "vr_device_model");
    TransferIf(transfer, !vrDevices.empty(), vrDevices, "vr_devices");
    TransferIf(transfer, !buildTags.empty(), buildTags, "build_tags");
    // Written as computed by the constructor. Code that changes hashInput later must call
    // ComputeDeviceInfoHash again, or the hash will not match the members sent with it.
    transfer.Transfer(deviceInfoHash, "device_info_hash");
    transfer.Transfer(make, "make");
    transfer.Transfer(model, "model");
    transfer.Transfer(deviceName, "device_name");
    transfer.Transfer(cpu, "cpu");
    transfer.Transfer(cpuCount, "cpu_count");
    transfer.Transfer(cpuFrequency, "cpu_freq");
    transfer.Transfer(ram, "ram");
    transfer.Transfer(vram, "vram");
    transfer.Transfer(screen, "screen");
    transfer.Transfer(dpi, "dpi");
    transfer.Transfer(language, "lang");
    transfer.Transfer(sensors, "sensors");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(applicationName, "app_name");
    transfer.Transfer(installMode, "app_install_mode");
    transfer.Transfer(installStore, "app_install_store");
    transfer.Transfer(buildVersion, "app_build_ver");
    transfer.Transfer(gfxDeviceId, "gfx_device_id");
    transfer.Transfer(gfxVendorId, "gfx_device_vendor_id");
    transfer.Transfer(gfxName, "gfx_name");
    transfer.Transfer(gfxVendor, "gfx_vendor");
    transfer.Transfer(gfxVersion, "gfx_ver");
    transfer.Transfer(gfxDriver, "gfx_driver");
    transfer.Transfer(gfxShader, "gfx_shader");
    transfer.Transfer(gfxApi, "gfx_api");
    transfer.Transfer(gfxTex, "gfx_tex");
    transfer.Transfer(gfxRt, "gfx_rt");
    transfer.Transfer(gfxFlags, "gfx_flags");
    transfer.Transfer(maxTextureSize, "max_texture_size");
    transfer.Transfer(copyTextureSupport, "copy_texture_support");
    transfer.Transfer(maxCubemapSize, "max_cubemap_size");
    transfer.Transfer(renderTargetCount, "render_target_count");
}

// One value of a status event, tagged by kind: the tag says which of the three value fields is in
// use, and the other two keep their defaults. kind and name have no defaults, so whoever creates a
// member must set both.
struct DeviceStatusEvent::Member
{
    enum Kind
    {
        kInt,
        kFloat,
        kStrings,
    } kind;
    // A borrowed pointer that is not freed with the member. The setters pass string literals,
    // which live as long as the program.
    const char* name;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    dynamic_array<core::string> strings{kMemCloudService};
};

DeviceStatusEvent::DeviceStatusEvent() : CloudServiceEvent("deviceStatus", 0), m_Members(kMemCloudService) {}

// The event owns its members. They are freed with the same memory label they were allocated with.
DeviceStatusEvent::~DeviceStatusEvent()
{
    for (Member* member : m_Members)
        EngineDelete(member, kMemCloudService);
}

// Appends and does not look for an earlier member, as do the other two setters. Calling one twice
// on an event passes the same name to the writer twice.
void DeviceStatusEvent::SetUserPresence(int32_t presence)
{
    Member* member = EngineNew<Member>(kMemCloudService);
    member->kind = Member::kInt;
    member->name = "vr_user_presence";
    member->intValue = presence;
    m_Members.push_back(member);
}

void DeviceStatusEvent::SetAspectRatio(float ratio)
{
    Member* member = EngineNew<Member>(kMemCloudService);
    member->kind = Member::kFloat;
    member->name = "vr_aspect_ratio";
    member->floatValue = ratio;
    m_Members.push_back(member);
}

void DeviceStatusEvent::SetActiveControllers(const dynamic_array<core::string>& controllers)
{
    Member* member = EngineNew<Member>(kMemCloudService);
    member->kind = Member::kStrings;
    member->name = "vr_active_controllers";
    member->strings = controllers;
    m_Members.push_back(member);
}

// Writes the members in the order the setters were called: SetAspectRatio(1.5) followed by
// SetUserPresence(1) gives vr_aspect_ratio, vr_user_presence, then "ts".
void DeviceStatusEvent::Transfer(JSONWriteTransfer& transfer)
{
    for (Member* member : m_Members)
    {
        if (member->kind == Member::kInt)
            transfer.Transfer(member->intValue, member->name);
        else if (member->kind == Member::kFloat)
            transfer.Transfer(member->floatValue, member->name);
        else
            transfer.Transfer(member->strings, member->name);
    }
    // This event alone writes its time stamp last.
    CloudServiceEvent::Transfer(transfer);
}

// Reads the two device names. The other members keep their in-class defaults, which are the values
// Transfer leaves out, so an event that is not filled further carries at most the names besides
// the base members.
XRDeviceInfoEvent::XRDeviceInfoEvent()
    : CloudServiceEvent("xrDeviceInfo", kPersistNow), playAreaGeometry(kMemCloudService),
      trackedAreaGeometry(kMemCloudService)
{
    deviceName = GetStereoDeviceName();
    deviceModel = GetStereoDeviceModel();
}

void XRDeviceInfoEvent::Transfer(JSONWriteTransfer& transfer)
{
    CloudServiceEvent::Transfer(transfer);
    TransferIf(transfer, !deviceName.empty(), deviceName, "xr_device_name");
    TransferIf(transfer, !deviceModel.empty(), deviceModel, "xr_device_model");
    TransferIf(transfer, refreshRate != 0.0f, refreshRate, "vr_refresh_rate");
    // A dimension is dropped when x, y and z are all 0; (0, 0, 2) is written.
    TransferIf(transfer, !playAreaDimension.IsZero(), playAreaDimension, "vr_play_area_dimension");
    TransferIf(transfer, !trackedAreaDimension.IsZero(), trackedAreaDimension, "vr_tracked_area_dimension");
    TransferIf(transfer, !playAreaGeometry.empty(), playAreaGeometry, "vr_play_area_geometry");
    TransferIf(transfer, !trackedAreaGeometry.empty(), trackedAreaGeometry, "vr_tracked_area_geometry");
    TransferIf(transfer, renderScale != 0.0f, renderScale, "vr_render_scale");
    // Here the unset value is -1, so the test is for a negative number and a ratio of 0 would be
    // written.
    TransferIf(transfer, aspectRatio >= 0.0f, aspectRatio, "vr_aspectratio");
    TransferIf(transfer, fieldOfView != 0.0f, fieldOfView, "vr_field_of_view");
}
} // namespace Connect
} // namespace OrvixEngine
