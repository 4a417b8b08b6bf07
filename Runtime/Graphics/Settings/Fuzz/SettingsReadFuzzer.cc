// Feeds arbitrary bytes to the quality and graphics settings readers, then repairs and applies what
// was read the way start-up does, so a level index or count left unchecked shows up as a read out
// of range.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Settings/Fuzz/SettingsFuzzSupport.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    StartSettingsFuzzClasses();
    const uint8_t mode = data[0];
    const bool safe = (mode & 1) != 0;
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    uint32_t sink = 0;
    if (((mode >> 2) & 1) == kSettingsFuzzQuality)
    {
        QualitySettings* settings =
            static_cast<QualitySettings*>(ProduceFuzzObject(QualitySettings::GetClassTypeRecord()));
        ReadObjectBytes(*settings, data + 1, size - 1, safe, flags);
        settings->CheckConsistency();
        settings->AwakeAfterLoad(0);
        for (int32_t previous = -1; previous < int32_t(settings->m_QualitySettings.size()); ++previous)
            settings->ApplySettings(previous, true);
        sink += uint32_t(settings->GetCurrent().pixelLightCount) + settings->GetCurrent().name.size();
        DestroyObjectImmediate(settings, true);
        ResetTextureGlobals();
    }
    else
    {
        GraphicsSettings* settings =
            static_cast<GraphicsSettings*>(ProduceFuzzObject(GraphicsSettings::GetClassTypeRecord()));
        ReadObjectBytes(*settings, data + 1, size - 1, safe, flags);
        for (int kind = 0; kind < GraphicsSettings::kBuiltinShaderCount; ++kind)
            sink += uint32_t(settings->GetBuiltinShaderSettings(kind)->m_Mode);
        DestroyObjectImmediate(settings, true);
    }
    (void)sink;
    return 0;
}
