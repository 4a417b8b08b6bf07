// The device, build and graphics values of the online-service payloads.
#include "Modules/Web/Connect/DeviceValues.h"

#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/Input/SensorInput.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/Location/LocationService.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "StandIns/Foundation/InstallInformation.h"

// Turns platform, build and graphics state into the strings, numbers and packed flag words of the
// payloads. The functions that take arguments hold the mapping rules, and the accessors further
// down fetch the sources and pass them through. Nothing is cached here, so each accessor reads its
// source again on every call. Where the screen manager, build settings or graphics device is
// checked for and absent, the answer is empty text, an empty list or 0. Several flag words are
// packed by table position, so the order of those tables is part of the payload format.
core::string ScreenSizeText(uint32_t width, uint32_t height)
{
    return FormatString("%u x %u", width, height);
}

core::string InstallModeText(int32_t mode)
{
    switch (mode)
    {
    case 1:
        return core::string("store");
    case 2:
        return core::string("dev_release");
    case 3:
        return core::string("adhoc");
    case 4:
        return core::string("enterprise");
    case 5:
        return core::string("editor");
    // Zero and any other unlisted mode give empty text, so a caller cannot tell them apart.
    default:
        return core::string();
    }
}

core::string InstallStoreText(int32_t mode)
{
    // Mode 1 is the one InstallModeText calls "store"; the other modes have no store name.
    return mode == 1 ? core::string("Apple Store") : core::string();
}

core::string GraphicsVersionWithoutDriver(const core::string& version, const core::string& driver)
{
    if (driver.empty())
        return version;
    // Only the first occurrence counts. With version "OpenGL 4.1 drv7" and driver "drv7", the
    // match is at 11, erase(10, 5) takes the space as well, and "OpenGL 4.1" remains.
    const size_t at = version.find(driver);
    // At position 0 there is no preceding character and at - 1 would wrap; at position 1 the cut
    // would leave nothing in front. Both return the version whole.
    if (at == core::string::npos || at < 2)
        return version;
    core::string result = version;
    result.erase(at - 1, driver.size() + 1);
    return result;
}

uint32_t SensorFlags(bool gyroscope, bool heading, bool multiTouch, bool iPhone, bool pressure)
{
    // A gyroscope and multi-touch alone give 0x86 | 0x01 | 0x10 = 0x97; all five inputs fill the
    // byte to 0xff.
    uint32_t flags = 0x86u; // bits 1, 2 and 7 are always set
    flags |= gyroscope ? 0x01u : 0u;
    flags |= heading ? 0x08u : 0u;
    flags |= multiTouch ? 0x10u : 0u;
    flags |= iPhone ? 0x20u : 0u;
    flags |= pressure ? 0x40u : 0u;
    return flags;
}

uint32_t BuildFlags(bool capabilityA, bool capabilityB)
{
    // The fixed part is 0xc0000840, bits 6, 11, 30 and 31. The two capabilities add bits 24 and
    // 25, so both together give 0xc3000840.
    uint32_t flags = 0x840u | 0xc0000000u;
    flags |= capabilityA ? 0x1000000u : 0u;
    flags |= capabilityB ? 0x2000000u : 0u;
    return flags;
}

bool IsJailbrokenState(int32_t state)
{
    return state == 3;
}

core::string GetDevicePlatformName()
{
    return core::string("iPhonePlayer");
}

core::string GetDeviceModelString()
{
    return core::string(MachineIdentifier());
}

core::string GetDeviceNameString()
{
    return core::string(DeviceName());
}

core::string GetOperatingSystemText()
{
    return GetOperatingSystemString();
}

core::string GetProcessorText()
{
    return GetProcessorTypeString();
}

core::string GetScreenSizeText()
{
    ScreenManagerIPhone* screen = GetScreenManagerIPhone();
    // Without a screen manager the text is "0 x 0", so the value keeps its "width x height" form
    // instead of turning empty.
    if (screen == nullptr)
        return ScreenSizeText(0, 0);
    return ScreenSizeText(uint32_t(screen->GetWidth()), uint32_t(screen->GetHeight()));
}

core::string GetLanguageText()
{
    return GetSystemLanguageCode(GetSystemLanguage());
}

core::string GetApplicationIdentifierText()
{
    ApplicationInfoCache* info = GetApplicationInfoCache();
    // Empty text stands for a missing cache, the same convention the build settings accessors
    // follow.
    return info != nullptr ? info->GetBundleIdentifier() : core::string();
}

core::string GetInstallModeText()
{
    return InstallModeText(int32_t(GetInstallMode()));
}

core::string GetInstallStoreText()
{
    return InstallStoreText(int32_t(GetInstallMode()));
}

core::string GetBuildVersionText()
{
    BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->m_Version : core::string();
}

core::string GetBuildGuidText()
{
    BuildSettings* settings = GetBuildSettings();
    // The null check comes first because the GUID is formatted from a field of the settings
    // object.
    return settings != nullptr ? GUIDToString(settings->buildGUID) : core::string();
}

core::string GetGraphicsRendererText()
{
    return GetGraphicsCaps().rendererString;
}

core::string GetGraphicsVendorText()
{
    return GetGraphicsCaps().vendorString;
}

core::string GetGraphicsVersionText()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The driver text comes from the same capability record and is also reported alone by
    // GetGraphicsDriverText, so it is cut out of the version here.
    return GraphicsVersionWithoutDriver(caps.versionString, caps.driverVersionString);
}

core::string GetGraphicsDriverText()
{
    return GetGraphicsCaps().driverVersionString;
}

uint32_t GetDevicePlatformId()
{
    return kRuntimePlatformIPhonePlayer;
}

uint32_t GetProcessorFrequency()
{
    // A constant: no clock rate is queried, and the payload field carries 0.
    return 0;
}

uint32_t GetSystemMemoryMB()
{
    return uint32_t(GetPhysicalMemoryMB());
}

uint32_t GetVideoMemoryMB()
{
    return uint32_t(GetGraphicsCaps().videoMemoryMB);
}

uint32_t GetScreenDpi()
{
    ScreenManagerIPhone* screen = GetScreenManagerIPhone();
    // 0 means there was no screen manager to ask.
    return screen != nullptr ? uint32_t(screen->GetDPI()) : 0u;
}

int32_t GetGraphicsDeviceId()
{
    return GetGraphicsCaps().deviceID;
}

int32_t GetGraphicsVendorId()
{
    return GetGraphicsCaps().vendorID;
}

uint32_t GetGraphicsShaderLevel()
{
    // The argument selects the overload that takes shader capabilities, so this is not a recursive
    // call.
    return uint32_t(GetGraphicsShaderLevel(GetGraphicsCaps().shaderCaps));
}

uint32_t GetGraphicsApi()
{
    // The presence test must come before GetGfxDevice, which is asked only when a device exists;
    // otherwise 0 is returned.
    return IsGfxDevicePresent() ? uint32_t(GetGfxDevice().GetRenderer()) : 0u;
}

int32_t GetMaxTextureSize()
{
    return GetGraphicsCaps().maxTextureSize;
}

int32_t GetMaxCubemapSize()
{
    return GetGraphicsCaps().maxCubeMapSize;
}

int32_t GetRenderTargetCount()
{
    return GetGraphicsCaps().maxRenderTargets;
}

uint32_t GetCopyTextureSupport()
{
    // The capability record keeps no copy-texture flags: no copy kind is reported.
    return 0;
}

bool IsJailbrokenDevice()
{
    return IsJailbrokenState(GetJailbreakState());
}

uint32_t GetSensorFlags()
{
    return SensorFlags(IsGyroAvailable(), IsHeadingAvailable(), IsMultiTouchEnabled(), IsIPhone(),
                       IsPressureSupported());
}

uint32_t GetGraphicsTextureFlags()
{
    // Nine compressed families: DXT1, DXT5, PVRTC 2 and 4 bit, ETC1, ETC2 RGB and RGBA, ASTC RGB
    // and RGBA 4x4 (texture format numbers).
    static const int kFormats[9] = {10, 12, 30, 32, 34, 45, 47, 48, 54};
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Bit 0 is set whatever the device supports, and entry i of the table owns bit i + 1. With
    // only formats 34 and 48 (entries 4 and 7) the result is 1 | 0x20 | 0x100 = 0x121. Reordering
    // the table would change what the bits mean.
    uint32_t flags = 1u;
    for (int i = 0; i < 9; ++i)
        if (caps.supportsTextureFormat[kFormats[i]] != 0)
            flags |= 1u << (i + 1);
    return flags;
}

uint32_t GetGraphicsRenderTargetFlags()
{
    // These are render texture format numbers in bit order, not numeric order: format 3 is entry 1
    // and sets bit 2, while format 2 is entry 2 and sets bit 3. Sorting the list would swap
    // reported bits.
    static const int kFormats[7] = {1, 3, 2, 11, 8, 14, 13};
    const GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t flags = 1u;
    for (int i = 0; i < 7; ++i)
        if (caps.supportsRenderTextureFormat[kFormats[i]] != 0)
            flags |= 1u << (i + 1);
    // The seven formats end at bit 7, so this takes the next one; with everything supported the
    // word is 0x1ff.
    if (caps.hasMemorylessRenderTargets)
        flags |= 1u << 8;
    return flags;
}

uint32_t GetGraphicsFeatureFlags()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The position in this list is the bit number, from usesOpenGLClipSpace at bit 0 to
    // hasMemorylessRenderTargets at bit 13. A new entry belongs at the end, since one in the
    // middle would shift every later bit. Unlike the two format words, no bit is set
    // unconditionally.
    const bool bits[] = {caps.usesOpenGLClipSpace,
                         caps.usesReverseZ,
                         caps.hasAdvancedBlendEquations,
                         caps.hasCoherentAdvancedBlend,
                         caps.hasSeparateRenderTargetBlend,
                         caps.hasBlendMinMax,
                         caps.hasBlendLogicOps,
                         caps.hasNativeRenderPass,
                         caps.singlePassStereo != 0,
                         caps.hasLinearRendering,
                         caps.imageEffectSupportLevel > 0,
                         caps.hasPrepassLighting,
                         caps.hasDeferredShading,
                         caps.hasMemorylessRenderTargets};
    uint32_t flags = 0;
    for (size_t i = 0; i < sizeof(bits) / sizeof(bits[0]); ++i)
        if (bits[i])
            flags |= 1u << i;
    return flags;
}

uint32_t GetBuildFlags()
{
    return BuildFlags(SupportsCapabilityA(), SupportsCapabilityB());
}

dynamic_array<core::string> GetStereoDeviceList()
{
    dynamic_array<core::string> list(kMemString);
    // Without build settings the list stays empty.
    if (BuildSettings* settings = GetBuildSettings())
        list = settings->enabledVRDevices;
    return list;
}

dynamic_array<core::string> GetBuildTags()
{
    dynamic_array<core::string> list(kMemString);
    if (BuildSettings* settings = GetBuildSettings())
        list = settings->buildTags;
    return list;
}

core::string GetStereoDeviceName()
{
    return core::string();
}

core::string GetStereoDeviceModel()
{
    return core::string();
}
