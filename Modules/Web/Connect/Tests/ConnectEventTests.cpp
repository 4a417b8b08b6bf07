// The connect events' texts (version 1, prefix "analytics"), the device-info hash and the device
// and platform values' rules.
#include <gtest/gtest.h>
#include <string>

#include "Modules/Web/Connect/ConnectEvents.h"
#include "Modules/Web/Connect/DeviceValues.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"

namespace
{
using namespace OrvixEngine::Connect;

std::string Text(CloudServiceEvent& event, uint64_t ts)
{
    event.SetTimeStamp(ts);
    core::string out;
    event.ToJson(out, 1, "analytics");
    return std::string(out.c_str());
}

TEST(ConnectEventTest, TextsWriteOnlyWhatTheyHold)
{
    AppUpdateEvent update;
    update.applicationVersion = "2.0";
    AppInstallEvent install;
    install.engineVersion = kConnectEngineVersion;
    install.applicationVersion = "1.0";
    AppRunningEvent running(30, 0, 0, 0);
    AppRunningEvent busy(30, 4, 5, 6);
    busy.localTimeOffset = -3600;
    AppStartEvent start;
    AppStopEvent stop;
    DeviceInfoEvent advertising(core::string("ad-1"), true);
    advertising.hashInput.osVersion = "Linux 6.1";
    XRDeviceInfoEvent xr;
    XRDeviceInfoEvent xrWithArea;
    xrWithArea.playAreaDimension.y = 2.0f;
    xrWithArea.trackedAreaGeometry.push_back(XRVector{1.0f, 0.0f, 0.0f});
    xrWithArea.aspectRatio = 0.0f;
    DeviceStatusEvent status;
    status.SetUserPresence(1);
    dynamic_array<core::string> controllers(kMemTempAlloc);
    controllers.push_back(core::string("left"));
    status.SetActiveControllers(controllers);

    const struct
    {
        CloudServiceEvent* event;
        const char* expected;
    } cases[] = {
        {&update, R"({"type":"analytics.appUpdate.v1","msg":{"ts":5,"app_ver":"2.0"}})"},
        {&install, R"({"type":"analytics.appInstall.v1","msg":{"ts":5,"orvix_ver":"3016.4.1f5","app_ver":"1.0"}})"},
        {&running, R"({"type":"analytics.appRunning.v1","msg":{"ts":5,"duration":30,"local_time_offset":0}})"},
        {&busy, R"({"type":"analytics.appRunning.v1","msg":{"ts":5,"duration":30,"focus_duration":4,)"
                R"("play_duration":5,"user_duration":6,"local_time_offset":-3600}})"},
        {&start, R"({"type":"analytics.appStart.v1","msg":{"ts":5}})"},
        {&stop, R"({"type":"analytics.appStop.v1","msg":{"ts":5}})"},
        {&advertising, R"({"type":"analytics.deviceInfo.v1","msg":{"ts":5,"adsid":"ad-1","ads_tracking":true}})"},
        {&xr, R"({"type":"analytics.xrDeviceInfo.v1","msg":{"ts":5}})"},
        {&xrWithArea,
         R"({"type":"analytics.xrDeviceInfo.v1","msg":{"ts":5,"vr_play_area_dimension":{"x":0.0,"y":2.0,"z":0.0},)"
         R"("vr_tracked_area_geometry":[{"x":1.0,"y":0.0,"z":0.0}],"vr_aspectratio":0.0}})"},
        {&status, R"({"type":"analytics.deviceStatus.v1","msg":{"vr_user_presence":1,)"
                  R"("vr_active_controllers":["left"],"ts":5}})"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Text(*test.event, 5), test.expected) << test.event->GetName().c_str();

    // Flags: the send-now events close their block, the device information is stored at once.
    EXPECT_EQ(update.GetFlags(), 1u);
    EXPECT_EQ(running.GetFlags(), 0u);
    EXPECT_EQ(advertising.GetFlags(), 2u);
    EXPECT_EQ(status.GetFlags(), 0u);
    EXPECT_EQ(xr.GetFlags(), 2u);
}

TEST(ConnectEventTest, FullDeviceInformationInItsKeyOrder)
{
    DeviceInfoEvent event;
    event.hashInput = DeviceInfoHashInput{
        core::string("Linux 6.1"), core::string("1.0"), core::string("3016.4.1f5"), false, true, core::string(),
        core::string("m")};
    event.vrDevices.push_back(core::string("none"));
    event.deviceInfoHash = 7;
    event.make = "iPhonePlayer";
    event.model = "iPhone10,3";
    event.deviceName = "d";
    event.cpu = "x86_64";
    event.cpuCount = 4;
    event.ram = 2048;
    event.vram = 512;
    event.screen = "1136 x 640";
    event.dpi = 326;
    event.language = "en";
    event.sensors = 0x86;
    event.flags = 0xc3000840;
    event.applicationName = "com.example.game";
    event.installMode = "store";
    event.installStore = "Apple Store";
    event.buildVersion = "1.0";
    event.gfxDeviceId = -1;
    event.gfxVendorId = 2;
    event.gfxName = "r";
    event.gfxVendor = "v";
    event.gfxVersion = "OpenGL ES 3.2";
    event.gfxDriver = "Mesa";
    event.gfxShader = 50;
    event.gfxApi = 11;
    event.gfxTex = 1;
    event.gfxRt = 3;
    event.gfxFlags = 4;
    event.maxTextureSize = 8192;
    event.copyTextureSupport = 0;
    event.maxCubemapSize = 4096;
    event.renderTargetCount = 8;
    const char* expected =
        R"({"type":"analytics.deviceInfo.v1","msg":{"ts":9,"os_ver":"Linux 6.1","app_ver":"1.0",)"
        R"("rooted_jailbroken":false,"debug_build":true,"vr_device_model":"m","vr_devices":["none"],)"
        R"("device_info_hash":7,"make":"iPhonePlayer","model":"iPhone10,3","device_name":"d","cpu":"x86_64",)"
        R"("cpu_count":4,"cpu_freq":0,"ram":2048,"vram":512,"screen":"1136 x 640","dpi":326,"lang":"en",)"
        R"("sensors":134,"flags":3271559232,"app_name":"com.example.game","app_install_mode":"store",)"
        R"("app_install_store":"Apple Store","app_build_ver":"1.0","gfx_device_id":-1,"gfx_device_vendor_id":2,)"
        R"("gfx_name":"r","gfx_vendor":"v","gfx_ver":"OpenGL ES 3.2","gfx_driver":"Mesa","gfx_shader":50,)"
        R"("gfx_api":11,"gfx_tex":1,"gfx_rt":3,"gfx_flags":4,"max_texture_size":8192,)"
        R"("copy_texture_support":0,"max_cubemap_size":4096,"render_target_count":8}})";
    EXPECT_EQ(Text(event, 9), expected);
}

TEST(ConnectEventTest, DeviceInfoHash)
{
    // Reference value: XXH32 of "Linux 6.11.03016.4.1f500" with seed 0x8f37154b (libxxhash 0.8.1).
    DeviceInfoHashInput input{core::string("Linux 6.1"),
                              core::string("1.0"),
                              core::string("3016.4.1f5"),
                              false,
                              false,
                              core::string(),
                              core::string()};
    EXPECT_EQ(ComputeDeviceInfoHash(input), 0x0de69a1bu);
    input.debugBuild = true;
    EXPECT_NE(ComputeDeviceInfoHash(input), 0x0de69a1bu);
    // The full form's constructor hashes what it read.
    DeviceInfoEvent event;
    EXPECT_EQ(event.deviceInfoHash, ComputeDeviceInfoHash(event.hashInput));
    EXPECT_EQ(event.hashInput.engineVersion, "3016.4.1f5");
}

TEST(DeviceValuesTest, TextsAndBitsFollowTheirRules)
{
    EXPECT_EQ(ScreenSizeText(1136, 640), "1136 x 640");
    const struct
    {
        int32_t mode;
        const char* text;
        const char* store;
    } modes[] = {{0, "", ""},      {1, "store", "Apple Store"}, {2, "dev_release", ""},
                 {3, "adhoc", ""}, {4, "enterprise", ""},       {5, "editor", ""},
                 {6, "", ""}};
    for (const auto& test : modes)
    {
        EXPECT_EQ(InstallModeText(test.mode), test.text) << test.mode;
        EXPECT_EQ(InstallStoreText(test.mode), test.store) << test.mode;
    }
    EXPECT_EQ(GetSystemLanguageCode(40), "");
    EXPECT_EQ(GetSystemLanguageCode(-1), "");
    EXPECT_EQ(GetSystemLanguageCode(39).size(), 2u);

    const struct
    {
        const char* version;
        const char* driver;
        const char* expected;
    } versions[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 3.2"},
        {"1 X", "X", "1"},       // position 2: the blank before it goes too
        {"X 3.2", "X", "X 3.2"}, // position 0 stays
        {"aX 3.2", "X", "aX 3.2"},
        {"3.2 X and X", "X", "3.2 and X"}, // only the first occurrence
        {"3.2", "Mesa", "3.2"},
        {"3.2", "", "3.2"},
    };
    for (const auto& test : versions)
        EXPECT_EQ(GraphicsVersionWithoutDriver(core::string(test.version), core::string(test.driver)), test.expected)
            << test.version;

    EXPECT_EQ(SensorFlags(false, false, false, false, false), 0x86u);
    EXPECT_EQ(SensorFlags(true, false, false, false, false), 0x87u);
    EXPECT_EQ(SensorFlags(false, true, true, true, true), 0xfeu);
    EXPECT_EQ(GetSensorFlags() & 0x86u, 0x86u);
    EXPECT_EQ(BuildFlags(false, false), 0xc0000840u);
    EXPECT_EQ(BuildFlags(true, false), 0xc1000840u);
    EXPECT_EQ(BuildFlags(true, true), 0xc3000840u);
    EXPECT_EQ(GetProcessorFrequency(), 0u);
    EXPECT_EQ(GetDevicePlatformId(), 8u);
    // The state is 1 or 2 and compared with 3: never jailbroken, as the service always got.
    EXPECT_FALSE(IsJailbrokenState(1));
    EXPECT_FALSE(IsJailbrokenState(2));
    EXPECT_FALSE(IsJailbrokenDevice());
    EXPECT_EQ(GetGraphicsTextureFlags() & 1u, 1u);
    EXPECT_EQ(GetGraphicsRenderTargetFlags() & 1u, 1u);
}
} // namespace
