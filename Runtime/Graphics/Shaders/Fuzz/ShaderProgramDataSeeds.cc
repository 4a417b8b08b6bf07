// Writes the program data loader's seed corpus with the authoring library: the built-in shapes of
// authored shaders for each stored platform, and blocks of entries using every record kind.
// Usage: ShaderProgramDataSeeds <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Shaders/Authoring/BinarySubProgramWriter.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"

namespace
{
// Builds program data blocks in memory and writes each as one seed file into the folder given on
// the command line. One block per authored platform comes from a two-pass shader using this text;
// two more are put together by hand from binary sub-program descriptions, one filled in and one
// left at its defaults. Both stages share the text, split by VERTEX and FRAGMENT, with the version
// line outside the conditions because GLSL ES wants it ahead of everything else.
const char kText[] = "#version 300 es\n"
                     "#ifdef VERTEX\n"
                     "uniform highp mat4 orvix_MatrixVP;\n"
                     "in highp vec4 in_POSITION0;\n"
                     "void main() { gl_Position = orvix_MatrixVP * in_POSITION0; }\n"
                     "#endif\n"
                     "#ifdef FRAGMENT\n"
                     "precision mediump float;\n"
                     "uniform lowp vec4 _Color;\n"
                     "out lowp vec4 SV_Target0;\n"
                     "void main() { SV_Target0 = _Color; }\n"
                     "#endif\n";

// Fills one description with keywords, channels, three parameter groups and bindings, so that a
// single entry leads the loader through each of those record lists.
BinarySubProgramDesc EveryRecordKind()
{
    BinarySubProgramDesc desc;
    desc.programType = 4;
    desc.keywords = {"FOG_EXP", "_EMISSION"};
    desc.code = "code";
    desc.sourceMap = 0x9;
    desc.channels = {{0, 12}, {3, 15}, {2, -1}};
    // This group keeps its default name and size, unlike the two named buffers after it.
    BinarySubProgramDesc::Group loose;
    loose.parameters = {{"_Color", 0, 1, 4, false, 0, 0}, {"orvix_MatrixVP", 0, 4, 4, true, 0, 16}};
    BinarySubProgramDesc::Group buffer;
    buffer.name = "OrvixStereoGlobals";
    buffer.size = 1080;
    buffer.parameters = {{"_Scale", 0, 1, 2, false, 2, 0}};
    BinarySubProgramDesc::Group instancing;
    instancing.name = "OrvixInstancingProps";
    instancing.size = 64;
    instancing.parameters = {{"_World", 0, 4, 4, true, 0, 0}};
    desc.groups = {loose, buffer, instancing};
    // Five binding kinds in six records: textures appear twice with different last values, and the
    // constant buffer binding repeats the name of the second group.
    desc.bindings = {{"_MainTex", kBindingTexture, 0, 0xFFFFFF02u},
                     {"_Other", kBindingTexture, 1, 0x104},
                     {"OrvixStereoGlobals", kBindingConstantBuffer, 2, 0},
                     {"_Data", kBindingBuffer, 3, 0},
                     {"_Out", kBindingRandomWrite, 0, 1},
                     {"sampler", kBindingSampler, 0, 0x55}};
    return desc;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    int written = 0;
    AuthoredShader shader;
    shader.name = "Fuzz/Authored";
    shader.passes.resize(2);
    for (AuthoredPass& pass : shader.passes)
        pass.glsl = kText;
    for (const AuthoredPlatform& platform : kAuthoredPlatforms)
    {
        std::vector<uint8_t> block;
        // The seed is written only if the block was built. The first failure ends the run with 1,
        // and seeds already written stay in the folder.
        if (!BuildAuthoredProgramData(shader, platform, block) ||
            !WriteFuzzSeed(argv[1], "authored-platform" + std::to_string(platform.platform), block))
            return 1;
        ++written;
    }
    std::vector<uint8_t> every, empty;
    WriteBinarySubProgram(EveryRecordKind(), every);
    WriteBinarySubProgram(BinarySubProgramDesc(), empty);
    // The first block puts the empty entry between two full ones, so the lookup has to step over
    // it to reach index 2; the second block holds the empty entry alone.
    if (!WriteFuzzSeed(argv[1], "every-record-kind", WriteProgramData({every, empty, every})) ||
        !WriteFuzzSeed(argv[1], "empty-entry", WriteProgramData({empty})))
        return 1;
    written += 2;
    printf("%d seeds written to %s\n", written, argv[1]);
    return 0;
}
