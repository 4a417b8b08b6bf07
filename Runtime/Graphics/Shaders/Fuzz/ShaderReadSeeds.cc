// Writes the shader fuzzer's seed corpus with the shader writer: the parsed forms the shader tests
// build, with program data blobs for one and for several platforms, for both readers and every
// device choice. Usage: ShaderReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Shaders/Fuzz/ShaderFuzzSupport.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Turns each shader state into eight seeds, one for each pairing of two readers and four devices,
// by putting a mode byte in front of the same object bytes. The main function calls it for an
// empty shader and for three successive states of a second one, which makes 32 files.
void WriteShaderSeeds(const std::string& folder, const std::string& name, Shader& shader)
{
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(shader, 0);
    for (int safe = 0; safe < 2; ++safe)
        for (int device = 0; device < 4; ++device)
        {
            dynamic_array<uint8_t> seed(kMemTempAlloc);
            // The mode must be the first byte, since the fuzzer decodes it and reads the object
            // from the second byte on. Safe 1 with device 2 gives mode 9 and a name ending in
            // "-12".
            seed.push_back(EncodeShaderFuzzMode(safe != 0, device));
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
    // Declared before the shaders, since creating them needs its registries; it is torn down when
    // main returns, after both have been destroyed.
    ShaderFuzzScope scope;

    Shader* empty = scope.NewShader();
    WriteShaderSeeds(folder, "empty", *empty);

    Shader* shader = scope.NewShader();
    shader->SetName("Unlit/Texture");
    shader->GetParsedForm() = MakeSampleParsedShader(3);
    WriteShaderSeeds(folder, "parsed", *shader);

    // The same shader object is changed step by step, so each set of seeds must be written before
    // the next change.
    shader->SetAuthoredBlob(
        MakeSampleBlob({5, 9, 14}, {SampleBytes("void main() { gl_FragColor = vec4(1.0); }"),
                                    SampleBytes("#version 300 es\nout vec4 color;"), SampleBytes("fragment_main")}));
    WriteShaderSeeds(folder, "blob3", *shader);
    shader->SetAuthoredBlob(MakeSampleBlob({9}, {SampleBytes("#version 300 es\nprecision mediump float;")}));
    WriteShaderSeeds(folder, "blob1", *shader);

    scope.Destroy(shader);
    scope.Destroy(empty);
    return 0;
}
