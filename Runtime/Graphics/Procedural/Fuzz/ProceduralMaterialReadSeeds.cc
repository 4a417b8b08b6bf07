// Writes the procedural record fuzzer's seeds with the objects' own writers: an empty material, one
// with inputs of every kind, enumeration items and altered textures, and a texture with baked data,
// for both readers and every device choice. Usage: ProceduralMaterialReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Procedural/Fuzz/ProceduralFuzzSupport.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Shaders/Fuzz/ShaderFuzzSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Builds three objects in code, serializes each one and saves its bytes behind a mode byte, so the
// record fuzzer starts from input its readers can parse. WriteSeeds serializes an object once and
// reuses the bytes for two reader choices and four devices, which makes eight files per object.
// The scope in main is given the class registration and has to exist before the first object is
// produced.
void WriteSeeds(const std::string& folder, const std::string& name, Object& object, uint8_t classBit)
{
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(object, 0);
    for (int safe = 0; safe < 2; ++safe)
        for (int device = 0; device < 4; ++device)
        {
            dynamic_array<uint8_t> seed(kMemTempAlloc);
            // The class bit shares the byte with the encoded mode; 0x10 makes the fuzzer read the
            // body as a texture, 0 as a material.
            seed.push_back(uint8_t(EncodeShaderFuzzMode(safe != 0, device) | classBit));
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            WriteFuzzSeed(folder, name + "-" + std::to_string(safe) + std::to_string(device), seed);
        }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ShaderFuzzScope scope(&RegisterProceduralClassesForFuzzing);

    ProceduralMaterial* empty =
        static_cast<ProceduralMaterial*>(ProduceFuzzObject(ProceduralMaterial::GetClassTypeRecord()));
    WriteSeeds(folder, "empty", *empty, 0);

    ProceduralMaterial* full =
        static_cast<ProceduralMaterial*>(ProduceFuzzObject(ProceduralMaterial::GetClassTypeRecord()));
    full->SetName("Full");
    full->GetData().flags = 0x21025;
    full->GetData().prototypeName = "Brick";
    // One input for each type from 0 to 10, with scalars from 0 to 5 in steps of one half.
    for (int32_t type = 0; type <= 10; ++type)
    {
        SubstanceInput input;
        input.name = ("input" + std::to_string(type)).c_str();
        input.label = "Label";
        input.type = type == 7 ? 7 : type;
        input.internalType = type;
        input.internalIdentifier = uint32_t(10 + type);
        input.value.scalar[0] = 0.5f * float(type);
        input.value.stringvalue = "text";
        input.componentLabels.push_back(core::string("x"));
        // UID 20 is common to all inputs, while the second runs from 21 to 31 and is different for
        // each.
        input.alteredTexturesUID = {20, uint32_t(21 + type)};
        if (type == 7)
        {
            input.enumValues.resize(2);
            // The second item gets no text, so an empty string is stored too.
            input.enumValues[0].value = 1;
            input.enumValues[0].text = "one";
            input.enumValues[1].value = 2;
        }
        full->GetData().inputs.push_back(input);
    }
    WriteSeeds(folder, "full", *full, 0);

    ProceduralTexture* texture =
        static_cast<ProceduralTexture*>(ProduceFuzzObject(ProceduralTexture::GetClassTypeRecord()));
    texture->SetName("Baked");
    texture->GetOutput().format = 1;
    // The shift binds tighter than the or, so both 32-bit halves hold 20, the UID that the
    // material's inputs list as altered.
    texture->GetOutput().substanceTextureUID = uint64_t(20) << 32 | 20;
    texture->GetBakedParameters() = {2, 2, 1, 4};
    texture->GetBakedData().assign(16, 0x7F);
    WriteSeeds(folder, "texture", *texture, 0x10);

    DestroyObjectImmediate(texture, true);
    DestroyObjectImmediate(full, true);
    DestroyObjectImmediate(empty, true);
    return 0;
}
