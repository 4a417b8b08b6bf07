// Feeds arbitrary bytes to the procedural material's or texture's readers (bit 4 of byte 0 picks the
// texture), wakes the object as loading does and writes it back: an object read from its own
// written form must write the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Graphics/Procedural/Fuzz/ProceduralFuzzSupport.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Shaders/Fuzz/ShaderFuzzSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static ShaderFuzzScope* scope = new ShaderFuzzScope(&RegisterProceduralClassesForFuzzing);
    const ShaderFuzzMode mode = DecodeShaderFuzzMode(data[0]);
    scope->UseRendererKind(mode.rendererKind);
    const ObjectTypeInfo* type =
        (data[0] & 0x10) != 0 ? ProceduralTexture::GetClassTypeRecord() : ProceduralMaterial::GetClassTypeRecord();
    Object* object = ProduceFuzzObject(type);
    ReadObjectBytes(*object, data + 1, size - 1, mode.safe, mode.flags);

    const dynamic_array<uint8_t> written = WriteObjectBytes(*object, 0);
    Object* again = ProduceFuzzObject(type);
    ReadObjectBytes(*again, written.data(), written.size(), false, 0);
    const dynamic_array<uint8_t> rewritten = WriteObjectBytes(*again, 0);
    if (rewritten.size() != written.size() || std::memcmp(rewritten.data(), written.data(), written.size()) != 0)
        std::abort();
    // Waking resolves references and uploads what was read.
    object->AwakeAfterLoad(0);
    again->AwakeAfterLoad(0);
    DestroyObjectImmediate(again, true);
    DestroyObjectImmediate(object, true);
    return 0;
}
