#pragma once
// OrvixEngine.iOS.DeviceGeneration: the names of the platform layer's device-generation codes, so
// scripts can read a code (Device::get_generation) as its enumeration name.
#include <cstdint>
#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
namespace iOS
{
KestromClass* DeviceGenerationClass();
// The member name of the code; the code's decimal text when no member has it.
std::string DeviceGenerationName(int32_t generation);
} // namespace iOS
} // namespace OrvixEngine
