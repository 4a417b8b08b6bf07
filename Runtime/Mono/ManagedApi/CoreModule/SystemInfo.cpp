// The device facts scripts read, each one internal call.
#include "Runtime/Mono/ManagedApi/CoreModule/SystemInfo.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<int32_t()> s_GetOperatingSystemFamily("OrvixEngine.SystemInfo::get_operatingSystemFamily");
const InternalCall<int32_t()> s_GetGraphicsShaderLevel("OrvixEngine.SystemInfo::get_graphicsShaderLevel");
const InternalCall<bool()> s_GetSupportsImageEffects("OrvixEngine.SystemInfo::get_supportsImageEffects");
const InternalCall<bool()> s_GetSupportsComputeShaders("OrvixEngine.SystemInfo::get_supportsComputeShaders");
const InternalCall<bool(RenderTextureFormat)>
    s_SupportsRenderTextureFormat("OrvixEngine.SystemInfo::SupportsRenderTextureFormat");
} // namespace

KestromClass* SystemLanguageClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(CoreModuleImage(), "OrvixEngine", "SystemLanguage", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* RenderTextureFormatClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(CoreModuleImage(), "OrvixEngine", "RenderTextureFormat", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* SystemInfo::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SystemInfo>(CoreModuleImage(), "OrvixEngine", "SystemInfo", nullptr, 0, 0x100181)
            .Method<&SystemInfo::get_operatingSystemFamily>("get_operatingSystemFamily")
            .Method<&SystemInfo::get_graphicsShaderLevel>("get_graphicsShaderLevel")
            .Method<&SystemInfo::get_supportsImageEffects>("get_supportsImageEffects")
            .Method<&SystemInfo::get_supportsComputeShaders>("get_supportsComputeShaders")
            .Method<&SystemInfo::SupportsRenderTextureFormat>("SupportsRenderTextureFormat")
            .Done();
    return s_Class;
}

int32_t SystemInfo::get_operatingSystemFamily()
{
    return s_GetOperatingSystemFamily();
}

int32_t SystemInfo::get_graphicsShaderLevel()
{
    return s_GetGraphicsShaderLevel();
}

bool SystemInfo::get_supportsImageEffects()
{
    return s_GetSupportsImageEffects();
}

bool SystemInfo::get_supportsComputeShaders()
{
    return s_GetSupportsComputeShaders();
}

bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format)
{
    return s_SupportsRenderTextureFormat(format);
}

namespace
{
const KestromImageRegistrar s_SystemInfoRegistrar(
    []
    {
        SystemLanguageClass();
        RenderTextureFormatClass();
        SystemInfo::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
