// Writes the settings fuzzer's seed corpus with the settings' own writers: the default quality levels,
// a short edited list and the graphics settings, each for the binary and the safe reader.
// Usage: SettingsReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Settings/Fuzz/SettingsFuzzSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    StartSettingsFuzzClasses();
    QualitySettings* levels = static_cast<QualitySettings*>(ProduceFuzzObject(QualitySettings::GetClassTypeRecord()));
    levels->SetDefaultValues();
    QualitySettings* edited = static_cast<QualitySettings*>(ProduceFuzzObject(QualitySettings::GetClassTypeRecord()));
    edited->SetDefaultValues();
    edited->m_QualitySettings.resize(2);
    edited->m_QualitySettings[1].name = "Edited";
    edited->m_CurrentQuality = 1;
    edited->m_StrippedMaximumLODLevel = 2;
    GraphicsSettings* graphics =
        static_cast<GraphicsSettings*>(ProduceFuzzObject(GraphicsSettings::GetClassTypeRecord()));
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        WriteSelectedFuzzSeed(folder, "quality-default", mode, kSettingsFuzzQuality, WriteObjectBytes(*levels, 0));
        WriteSelectedFuzzSeed(folder, "quality-edited", mode, kSettingsFuzzQuality, WriteObjectBytes(*edited, 0));
        WriteSelectedFuzzSeed(folder, "graphics-default", mode, kSettingsFuzzGraphics, WriteObjectBytes(*graphics, 0));
    }
    DestroyObjectImmediate(levels, true);
    DestroyObjectImmediate(edited, true);
    DestroyObjectImmediate(graphics, true);
    return 0;
}
