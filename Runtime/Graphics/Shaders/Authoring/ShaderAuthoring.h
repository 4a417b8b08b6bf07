#pragma once
// Makes shaders from GLSL texts: the parsed form (properties, one sub-shader whose passes carry
// the given states) and the program data of every platform the player may run on, compressed
// into the shader's blob. Tools, tests and fuzz seeds use it; the player never makes shaders.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Graphics/Shaders/Serialized/ShaderBlob.h"

class Shader;

struct AuthoredPass
{
    AuthoredPass() = default;
    AuthoredPass(const SerializedShaderState& passState, std::string text, std::vector<std::string> passKeywords = {})
        : state(passState), glsl(std::move(text)), keywords(std::move(passKeywords))
    {
    }

    SerializedShaderState state;
    // GLSL ES 3.00 with "#ifdef VERTEX" and "#ifdef FRAGMENT" sections.
    std::string glsl;
    // Each keyword gives the pass one more variant: the text with the keyword #defined after its
    // first line, chosen when a material enables the keyword. Variants follow the plain one.
    std::vector<std::string> keywords;
};

struct AuthoredShader
{
    std::string name;
    SerializedProperties properties;
    SerializedTagMap tags; // of the sub-shader
    std::vector<AuthoredPass> passes;
    // Its texts use what GLSL ES 1.00 lacks (cube sampling at a chosen level): no OpenGL ES 2
    // programs are authored, so the shader is unsupported there.
    bool needsES3 = false;
};

// The shader compiler platforms stored, and the program types of their vertex and fragment
// entries: OpenGL ES 2 (GLSL ES 1.00 converted from the text), OpenGL ES 3 (the text itself) and
// Metal (a source declaring the entry functions the stand-in's libraries look up, with each
// stage's parameters taken from its GLSL uniforms).
struct AuthoredPlatform
{
    uint32_t platform;
    int vertexType;
    int fragmentType;
};
extern const AuthoredPlatform kAuthoredPlatforms[3];
// The stored platform's record, or null.
const AuthoredPlatform* FindAuthoredPlatform(uint32_t platform);

// The entry functions of the authored Metal sources.
extern const char kMetalVertexEntryPoint[];
extern const char kMetalFragmentEntryPoint[];
// A Metal program's stored code: the source's byte offset in the first word, the NUL-terminated
// entry name from byte 4 (padded to 4 bytes), then the source.
std::string WriteMetalProgramCode(const char* entryPoint, const std::string& source);

// The program data block of one platform: per pass and variant (the plain one, then one per
// keyword) a vertex and a fragment entry. On OpenGL ES the
// vertex entry holds the whole text, which the device compiles for both stages, and the fragment
// entry is empty; on Metal each entry holds its stage's program. False, with the error logged,
// when a text cannot be converted.
bool BuildAuthoredProgramData(const AuthoredShader& desc, const AuthoredPlatform& platform,
                              std::vector<uint8_t>& block);

// Appends a platform's program data to a blob index as one LZ4 block.
void AddShaderBlobEntry(ShaderBlobIndex& blob, uint32_t platform, const std::vector<uint8_t>& block);

// Fills the shader's name, parsed form and authored blob. False, with the error logged, when a
// text cannot be converted.
bool AuthorShader(const AuthoredShader& desc, Shader& shader);
