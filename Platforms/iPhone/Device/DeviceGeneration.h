#pragma once
// The device-generation code of a machine identifier ("iPhone9,1") and the screen density that goes
// with it. Pure table lookups; DeviceIdentification.h caches them for the running machine.
#include <cstdint>

enum
{
    kDeviceGenerationUnknown = 0,
    kDeviceGenerationUnknownIPhone = 10001,
    kDeviceGenerationUnknownIPad = 10002,
    kDeviceGenerationUnknownIPod = 10003,
};

// 0 when the identifier names no known family; null is treated as an empty identifier.
int32_t DeviceGenerationFromIdentifier(const char* identifier);
// Dots per inch of a generation code; 0 for codes without a known screen.
float DeviceDPIFromGeneration(int32_t generation);
bool GenerationSupportsStylus(int32_t generation);
bool GenerationSupportsWideColor(int32_t generation, bool systemAtLeast10);

// "major.minor.patch" as major * 10000 + minor * 100 + patch, missing parts 0; 0 for none.
int32_t OSVersionNumberFromString(const char* version);
// The smallest power of two at least the physical memory, a quarter of it.
int32_t GraphicsMemoryMBFromPhysical(int32_t physicalMB);
