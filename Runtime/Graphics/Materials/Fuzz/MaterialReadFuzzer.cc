// Feeds arbitrary bytes to the material readers, wakes the material as loading does, and writes it
// back: a material read from its own written form must write the same bytes again, or the reader
// and writer disagree about a field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Fuzz/ShaderFuzzSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
Material* NewMaterial()
{
    return static_cast<Material*>(ProduceFuzzObject(Material::GetClassTypeRecord()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static ShaderFuzzScope* scope = new ShaderFuzzScope(&RegisterMaterialClass);
    const ShaderFuzzMode mode = DecodeShaderFuzzMode(data[0]);
    scope->UseRendererKind(mode.rendererKind);
    Material* material = NewMaterial();
    ReadObjectBytes(*material, data + 1, size - 1, mode.safe, mode.flags);
    material->AwakeAfterLoad(0);
    volatile size_t seen =
        material->GetSavedProperties().m_TexEnvs.size() + material->GetShaderKeywords().size() + material->ComputeCRC();

    const dynamic_array<uint8_t> written = WriteObjectBytes(*material, 0);
    Material* again = NewMaterial();
    ReadObjectBytes(*again, written.data(), written.size(), false, 0);
    again->AwakeAfterLoad(0);
    const dynamic_array<uint8_t> rewritten = WriteObjectBytes(*again, 0);
    if (rewritten.size() != written.size() || std::memcmp(rewritten.data(), written.data(), written.size()) != 0)
        std::abort();
    (void)seen;
    DestroyObjectImmediate(again, true);
    DestroyObjectImmediate(material, true);
    return 0;
}
