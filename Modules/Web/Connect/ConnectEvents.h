#pragma once
// The events by which the connect client reports the application's life: installation, update,
// start, stop, running time, device information, device status and extended-reality device
// information. Each writes "ts" first (the device status last) and its optional members only
// when they hold something.
#include <cstdint>

#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace OrvixEngine
{
namespace Connect
{
using CloudWebService::CloudServiceEvent;

// The engine version the events report.
extern const char* const kConnectEngineVersion;

class AppInstallEvent : public CloudServiceEvent
{
public:
    AppInstallEvent() : CloudServiceEvent("appInstall", kSendNow) {}
    void Transfer(JSONWriteTransfer& transfer) override;

    core::string engineVersion;
    core::string applicationVersion;

protected:
    explicit AppInstallEvent(const char* name) : CloudServiceEvent(name, kSendNow) {}
};

class AppUpdateEvent : public AppInstallEvent
{
public:
    AppUpdateEvent() : AppInstallEvent("appUpdate") {}
};

class AppStartEvent : public CloudServiceEvent
{
public:
    AppStartEvent() : CloudServiceEvent("appStart", kSendNow) {}
};

class AppStopEvent : public CloudServiceEvent
{
public:
    AppStopEvent() : CloudServiceEvent("appStop", kSendNow) {}
};

class AppRunningEvent : public CloudServiceEvent
{
public:
    AppRunningEvent(uint32_t duration, uint32_t focusDuration, uint32_t playDuration, uint32_t userDuration)
        : CloudServiceEvent("appRunning", 0), duration(duration), focusDuration(focusDuration),
          playDuration(playDuration), userDuration(userDuration)
    {
    }
    void Transfer(JSONWriteTransfer& transfer) override;

    uint32_t duration;
    uint32_t focusDuration;
    uint32_t playDuration;
    uint32_t userDuration;
    int32_t localTimeOffset = 0;
};

// The values the device-info hash is made of.
struct DeviceInfoHashInput
{
    core::string osVersion;
    core::string applicationVersion;
    core::string engineVersion;
    bool rootedJailbroken = false;
    bool debugBuild = false;
    core::string vrDeviceName;
    core::string vrDeviceModel;
};
// XXH32 (seed 0x8f37154b) of "%s%s%s%d%d%s%s" over the inputs in their order.
uint32_t ComputeDeviceInfoHash(const DeviceInfoHashInput& input);

class DeviceInfoEvent : public CloudServiceEvent
{
public:
    // The full form: the hash inputs from the device and the build, and their hash.
    DeviceInfoEvent();
    // The advertising form: everything else empty, hash 0.
    DeviceInfoEvent(const core::string& advertisingId, bool tracking);
    // Every other member of the full form from the device and platform values.
    void FillDetails();
    void Transfer(JSONWriteTransfer& transfer) override;

    DeviceInfoHashInput hashInput;
    uint32_t deviceInfoHash = 0;
    core::string make, model, deviceName, cpu;
    uint32_t cpuCount = 0, cpuFrequency = 0, ram = 0, vram = 0;
    core::string screen;
    uint32_t dpi = 0;
    core::string language;
    uint32_t sensors = 0, flags = 0;
    core::string applicationName, installMode, installStore, buildVersion;
    dynamic_array<core::string> vrDevices;
    dynamic_array<core::string> buildTags;
    int32_t gfxDeviceId = 0, gfxVendorId = 0;
    core::string gfxName, gfxVendor, gfxVersion, gfxDriver;
    uint32_t gfxShader = 0, gfxApi = 0, gfxTex = 0, gfxRt = 0, gfxFlags = 0;
    int32_t maxTextureSize = 0;
    uint32_t copyTextureSupport = 0;
    int32_t maxCubemapSize = 0, renderTargetCount = 0;
    core::string advertisingId;
    bool advertisingTracking = false;
};

// Members added one at a time, written in that order, then "ts".
class DeviceStatusEvent : public CloudServiceEvent
{
public:
    DeviceStatusEvent();
    ~DeviceStatusEvent() override;
    void SetUserPresence(int32_t presence);
    void SetAspectRatio(float ratio);
    void SetActiveControllers(const dynamic_array<core::string>& controllers);
    void Transfer(JSONWriteTransfer& transfer) override;

private:
    struct Member;
    dynamic_array<Member*> m_Members;
};

struct XRVector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

class XRDeviceInfoEvent : public CloudServiceEvent
{
public:
    // From the extended-reality device: none exists here, so zeros, empty lists, aspect ratio -1.
    XRDeviceInfoEvent();
    void Transfer(JSONWriteTransfer& transfer) override;

    core::string deviceName, deviceModel;
    float refreshRate = 0.0f;
    XRVector playAreaDimension, trackedAreaDimension;
    dynamic_array<XRVector> playAreaGeometry, trackedAreaGeometry;
    float renderScale = 0.0f;
    float aspectRatio = -1.0f;
    float fieldOfView = 0.0f;
};
} // namespace Connect
} // namespace OrvixEngine
