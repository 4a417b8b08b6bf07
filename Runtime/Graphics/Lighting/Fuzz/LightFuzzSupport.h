#pragma once
// Shared pieces of the light fuzzer and its seed writer: the class registry the readers need and the
// production of fresh records.
#include <cstdint>

class Light;
class Object;
class RenderSettings;
class Skybox;

// The first input byte: bit 0 picks the safe reader, bit 1 the other byte order, bits 2 and 3 the record.
enum LightFuzzRecord
{
    kLightFuzzLight = 0,
    kLightFuzzRenderSettings = 1,
    kLightFuzzSkybox = 2,
};

class LightFuzzScope
{
public:
    LightFuzzScope();
    ~LightFuzzScope();
    Light* NewLight();
    RenderSettings* NewRenderSettings();
    Skybox* NewSkybox();
    void Destroy(Object* object);
};
