#pragma once
// Shared pieces of the lighting data fuzzer and its seed writer: the class registry the readers need, the
// production of fresh records, and the reading and writing of records that are no objects of their own.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"

// The first input byte: bit 0 picks the safe reader, bit 1 the other byte order, bits 2 and 3 the record.
enum LightingFuzzRecord
{
    kLightingFuzzGraphicsSettings = 0,
    kLightingFuzzSceneMapping = 1,
    kLightingFuzzLightProbes = 2,
    kLightingFuzzLightmapSettings = 3,
};

// The GI scene mapping as the lightmap settings hold it: one field of a record.
struct SceneMappingRecord
{
    EnlightenSceneMapping mapping;

    static const char* GetTypeString() { return "SceneMappingRecord"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(mapping, "m_EnlightenSceneMapping"); }
};

class LightingDataFuzzScope
{
public:
    LightingDataFuzzScope();
    ~LightingDataFuzzScope();
    GraphicsSettings* NewGraphicsSettings();
    LightProbes* NewLightProbes();
    LightmapSettings* NewLightmapSettings();
    void Destroy(Object* object);
};

// Reads bytes into the record: binary when safe is false, else through the record's own type tree.
void ReadSceneMappingBytes(SceneMappingRecord& record, const uint8_t* bytes, size_t size, bool safe, uint32_t flags);
dynamic_array<uint8_t> WriteSceneMappingBytes(SceneMappingRecord& record, uint32_t flags);
