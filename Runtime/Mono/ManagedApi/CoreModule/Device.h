#pragma once
// OrvixEngine.iOS.Device: the device's generation code and the backup exclusion of a file, both
// static calls into the platform layer.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
namespace iOS
{
struct Device
{
    static KestromClass* ManagedClass();

    static int32_t get_generation();
    // A null or empty path marks nothing.
    static void SetNoBackupFlag(KestromString* path);
};
} // namespace iOS
} // namespace OrvixEngine
