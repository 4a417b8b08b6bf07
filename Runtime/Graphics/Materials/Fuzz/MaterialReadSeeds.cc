// Writes the material fuzzer's seed corpus with the material writer: an empty material and one with
// saved values of every kind, tag overrides, disabled passes and keywords, for both readers and
// every device choice. Usage: MaterialReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Fuzz/ShaderFuzzSupport.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Writes seed files from two materials, one left as produced and one filled with values from a
// shader built in memory. Each material is serialized once, and its bytes are written behind eight
// different mode bytes, for two readers times four devices, so a run gives sixteen files. The
// scope in main comes before any object, as it is handed the class registration, and the shader is
// finished before the full material is made from it.
void WriteMaterialSeeds(const std::string& folder, const std::string& name, Material& material)
{
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(material, 0);
    for (int safe = 0; safe < 2; ++safe)
        for (int device = 0; device < 4; ++device)
        {
            dynamic_array<uint8_t> seed(kMemTempAlloc);
            // The mode byte goes first because the fuzzer decodes byte 0 and reads the material
            // from byte 1 on.
            seed.push_back(EncodeShaderFuzzMode(safe != 0, device));
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            // The two digits are the reader and the device: the full material with safe 1 and
            // device 3 becomes full-13.
            WriteFuzzSeed(folder, name + "-" + std::to_string(safe) + std::to_string(device), seed);
        }
}

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}
} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted; otherwise the program ends with code 2 before it makes any
    // object.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ShaderFuzzScope scope(&RegisterMaterialClass);

    Material* empty = static_cast<Material*>(ProduceFuzzObject(Material::GetClassTypeRecord()));
    WriteMaterialSeeds(folder, "empty", *empty);

    // Saved values come from the shader's declared properties.
    Shader* shader = static_cast<Shader*>(ProduceFuzzObject(Shader::GetClassTypeRecord()));
    SerializedShader& form = shader->GetParsedForm();
    form.m_Name = "Seed/Full";
    const struct
    {
        const char* name;
        int type; // 0 colour, 2 float, 4 texture
    } properties[] = {{"_Color", 0}, {"_Glossiness", 2}, {"_Cutoff", 2}, {"_MainTex", 4}, {"_AlphaTex", 4}};
    for (const auto& p : properties)
    {
        SerializedProperty property;
        property.m_Name = p.name;
        property.m_Type = p.type;
        // Only the first component of the default is set, to 0.5, whatever the property's type.
        property.m_DefValue[0] = 0.5f;
        form.m_PropInfo.m_Props.push_back(property);
    }
    SerializedSubShader subShader;
    SerializedPass pass;
    // The mask names the same two stages that receive a program in the loop below, and the two
    // must stay in step.
    pass.m_ProgramMask = (1u << SerializedPass::kProgramVertex) | (1u << SerializedPass::kProgramFragment);
    for (int stage : {int(SerializedPass::kProgramVertex), int(SerializedPass::kProgramFragment)})
    {
        SerializedSubProgram variant;
        // Four plain letters take the place of compiled program code.
        const uint8_t code[] = {'s', 'e', 'e', 'd'};
        variant.m_ProgramCode.assign(code, code + sizeof(code));
        pass.m_Programs[stage].m_SubPrograms.push_back(variant);
    }
    subShader.m_Passes.push_back(pass);
    form.m_SubShaders.push_back(subShader);
    // Woken only when the form is complete, so the properties and passes are in place before a
    // material is created from the shader.
    shader->AwakeAfterLoad(0);

    Material* full = Material::CreateMaterial(shader, 0);
    full->SetName("Full");
    full->SetCustomRenderQueue(3000);
    full->EnableKeyword("_EMISSION");
    full->EnableKeyword("_ALPHATEST_ON");
    full->SetOverrideTag(GetShaderTagID("RenderType").id, GetShaderTagID("Transparent").id);
    // Both numbers above come from the tag table, but 100000 is given raw, so the seed also holds
    // an override whose value was not looked up by name.
    full->SetOverrideTag(GetShaderTagID("Kind").id, 100000);
    full->SetShaderPassEnabled("ShadowCaster", false);
    full->SetTextureScaleAndOffset(Name("_MainTex"), Vector2f(2, 2), Vector2f(0.5f, 0.25f));
    full->SetColor(Name("_Color"), ColorRGBA(1, 0.5f, 0.25f, 1));
    WriteMaterialSeeds(folder, "full", *full);

    // The material goes before the shader it was made from.
    DestroyObjectImmediate(full, true);
    DestroyObjectImmediate(shader, true);
    DestroyObjectImmediate(empty, true);
    return 0;
}
