#pragma once
// Facts about the machine the player runs on, read once and kept for the process: the machine
// identifier (the "-device-model" switch, else uname's machine), its generation code and density,
// names and versions, processor count and memory, and the per-user vendor identifier. There is no
// advertising identifier on this platform.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

const char* MachineIdentifier();
// Cached once it is not 0, so an unrecognised machine is looked up again at the next call.
int32_t DeviceGeneration();
// The machine identifier names an iPhone ("iPhone...").
bool IsIPhone();
float DeviceDPI();
bool DeviceSupportsStylus();
bool DeviceSupportsWideColor();
const char* DeviceName();
const char* SystemName();
const char* SystemVersion();
// A random UUID kept in a file of the user's data folder, so every run of this user answers the same.
const char* VendorIdentifier();
const char* DeviceIdentifier();
// Null and false: no advertising service exists here.
const char* AdvertisingIdentifier();
bool AdvertisingTrackingEnabled();
int32_t ProcessorCount();
core::string GetOperatingSystemString();
int32_t GetOSVersionNumber();
core::string GetProcessorTypeString();
int32_t GetPhysicalMemoryMB();
int32_t GetGraphicsMemoryMB();

// Tests and the "-device-model" switch: the identifier answered from now on (null: the machine's).
void SetMachineIdentifier(const char* identifier);
void SetDeviceSystemVersion(const char* version);
// Where the vendor identifier is kept; empty: "<XDG data home>/Orvix/vendor-identifier".
void SetVendorIdentifierPath(const char* path);
// Tests: every cached answer forgotten.
void ResetDeviceIdentification();
