// Feeds arbitrary bytes to the lighting data readers, then walks what was read the way the renderers
// do, so a count or index left unchecked after reading shows up as a read out of range.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Settings/Fuzz/LightingDataFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static LightingDataFuzzScope* scope = new LightingDataFuzzScope();
    // Bit 0: safe reader; bit 1: the other byte order.
    const uint8_t mode = data[0];
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    GraphicsSettings* settings = scope->NewGraphicsSettings();
    ReadObjectBytes(*settings, data + 1, size - 1, (mode & 1) != 0, flags);
    uint32_t sink = 0;
    for (int kind = 0; kind < GraphicsSettings::kBuiltinShaderCount; ++kind)
        sink += uint32_t(settings->GetBuiltinShaderSettings(kind)->m_Mode);
    for (const PPtr<Shader>& shader : settings->m_AlwaysIncludedShaders)
        sink += uint32_t(shader.GetInstanceID());
    for (const ShaderVariantCollectionReference& collection : settings->m_PreloadedShaders)
        sink += uint32_t(collection.m_Reference.GetInstanceID());
    for (const PlatformShaderDefines& defines : settings->m_ShaderDefinesPerShaderCompiler)
        sink += defines.defines_Tier1.m_Word ^ defines.defines_Tier2.m_Word ^ defines.defines_Tier3.m_Word;
    (void)sink;
    scope->Destroy(settings);
    return 0;
}
