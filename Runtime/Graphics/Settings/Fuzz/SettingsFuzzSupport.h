#pragma once
// Shared by the settings fuzzer and its seed writer: the classes the quality and graphics settings
// readers need, registered once for the process.
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"

// The first input byte: bit 0 picks the safe reader, bit 1 the other byte order, bit 2 the record.
enum SettingsFuzzRecord
{
    kSettingsFuzzQuality = 0,
    kSettingsFuzzGraphics = 1,
};

void StartSettingsFuzzClasses();
