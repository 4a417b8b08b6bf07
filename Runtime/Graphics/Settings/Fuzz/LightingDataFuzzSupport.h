#pragma once
// Shared pieces of the lighting data fuzzer and its seed writer: the class registry the readers need
// and the production of fresh records.
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"

class LightingDataFuzzScope
{
public:
    LightingDataFuzzScope();
    ~LightingDataFuzzScope();
    GraphicsSettings* NewGraphicsSettings();
    LightmapSettings* NewLightmapSettings();
    void Destroy(Object* object);
};
