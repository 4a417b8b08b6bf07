// The device class's calls into the platform layer.
#include "Runtime/Mono/ManagedApi/CoreModule/Device.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace iOS
{
namespace
{
// The template argument is the native signature and the string names the engine call, so both have
// to agree with what the engine registers.
const InternalCall<int32_t()> s_GetGeneration("OrvixEngine.iOS.Device::get_generation");
const InternalCall<void(KestromString*)> s_SetNoBackupFlag("OrvixEngine.iOS.Device::SetNoBackupFlag");
} // namespace

int32_t Device::get_generation()
{
    // Returns the bare number; DeviceGenerationName turns it into text, for example 21 into
    // "iPhone6".
    return s_GetGeneration();
}

void Device::SetNoBackupFlag(KestromString* path)
{
    // The path is forwarded as it is, so null and empty strings also reach the platform layer.
    s_SetNoBackupFlag(path);
}

KestromClass* Device::ManagedClass()
{
    // The static local makes the definition run once; later calls return the same record.
    static KestromClass* s_Class =
        ManagedClassDefinition<Device>(CoreModuleImage(), "OrvixEngine.iOS", "Device", nullptr, 0, 0x100181)
            .Method<&Device::get_generation>("get_generation")
            .Method<&Device::SetNoBackupFlag>("SetNoBackupFlag")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_DeviceRegistrar([] { Device::ManagedClass(); });
} // namespace
} // namespace iOS
} // namespace OrvixEngine
