#pragma once
// The device, build and graphics values the online-service payloads carry, one plain accessor
// each, asked of the engine and the platform layer at the moment of the call. The pure forms
// beside some of them are what the accessors compute from their sources.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

core::string GetDevicePlatformName();
core::string GetDeviceModelString();
core::string GetDeviceNameString();
core::string GetOperatingSystemText();
core::string GetProcessorText();
core::string GetScreenSizeText();
core::string GetLanguageText();
core::string GetApplicationIdentifierText();
core::string GetInstallModeText();
core::string GetInstallStoreText();
core::string GetBuildVersionText();
core::string GetBuildGuidText();
core::string GetGraphicsRendererText();
core::string GetGraphicsVendorText();
core::string GetGraphicsVersionText();
core::string GetGraphicsDriverText();

uint32_t GetDevicePlatformId();
// The processor count is the platform query GetProcessorCount (PlatformQueries.h).
uint32_t GetProcessorFrequency();
uint32_t GetSystemMemoryMB();
uint32_t GetVideoMemoryMB();
uint32_t GetScreenDpi();
int32_t GetGraphicsDeviceId();
int32_t GetGraphicsVendorId();
uint32_t GetGraphicsShaderLevel();
uint32_t GetGraphicsApi();
int32_t GetMaxTextureSize();
int32_t GetMaxCubemapSize();
int32_t GetRenderTargetCount();
uint32_t GetCopyTextureSupport();
bool IsJailbrokenDevice();
uint32_t GetSensorFlags();
uint32_t GetGraphicsTextureFlags();
uint32_t GetGraphicsRenderTargetFlags();
uint32_t GetGraphicsFeatureFlags();
uint32_t GetBuildFlags();

dynamic_array<core::string> GetStereoDeviceList();
dynamic_array<core::string> GetBuildTags();
// No stereo display exists in this program: "" and zeros.
core::string GetStereoDeviceName();
core::string GetStereoDeviceModel();

// The pure forms.
core::string ScreenSizeText(uint32_t width, uint32_t height);
core::string InstallModeText(int32_t mode);
core::string InstallStoreText(int32_t mode);
// The version without the driver text and the character before it, when the driver text first
// occurs at position 2 or later.
core::string GraphicsVersionWithoutDriver(const core::string& version, const core::string& driver);
uint32_t SensorFlags(bool gyroscope, bool heading, bool multiTouch, bool iPhone, bool pressure);
uint32_t BuildFlags(bool capabilityA, bool capabilityB);
// Jailbreak state 1 (traces found) or 2 (none), compared with 3 as the service always did.
bool IsJailbrokenState(int32_t state);
