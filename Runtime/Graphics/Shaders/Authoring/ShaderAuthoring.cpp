// Authored shaders: one sub-shader, passes of one vertex and one fragment program each, with a
// variant per stored platform pointing at the same entry number of its platform's data.
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"

#include <lz4.h>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Graphics/Shaders/Authoring/BinarySubProgramWriter.h"
#include "Runtime/Graphics/Shaders/Authoring/GlslES1Conversion.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"

const AuthoredPlatform kAuthoredPlatforms[3] = {
    {5, 5, 5},
    {9, 4, 4},
    {14, 23, 24},
};

namespace
{
const char kMetalVertexEntryPoint[] = "vertexMain";
const char kMetalFragmentEntryPoint[] = "fragmentMain";

bool IsMetalType(int type)
{
    return type == 23 || type == 24;
}

std::vector<uint8_t> Entry(int type, const std::string& code)
{
    BinarySubProgramDesc desc;
    desc.programType = type;
    desc.code = code;
    std::vector<uint8_t> entry;
    WriteBinarySubProgram(desc, entry);
    return entry;
}

} // namespace

const AuthoredPlatform* FindAuthoredPlatform(uint32_t platform)
{
    for (const AuthoredPlatform& authored : kAuthoredPlatforms)
        if (authored.platform == platform)
            return &authored;
    return nullptr;
}

void AddShaderBlobEntry(ShaderBlobIndex& blob, uint32_t platform, const std::vector<uint8_t>& block)
{
    std::vector<char> compressed(size_t(LZ4_compressBound(int(block.size()))));
    const int length = LZ4_compress_default(reinterpret_cast<const char*>(block.data()), compressed.data(),
                                            int(block.size()), int(compressed.size()));
    blob.platforms.push_back(platform);
    blob.offsets.push_back(uint32_t(blob.compressedBlob.size()));
    blob.compressedLengths.push_back(uint32_t(length));
    blob.decompressedLengths.push_back(uint32_t(block.size()));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(compressed.data());
    for (int i = 0; i < length; ++i)
        blob.compressedBlob.push_back(bytes[i]);
}

bool BuildAuthoredProgramData(const AuthoredShader& desc, const AuthoredPlatform& platform, std::vector<uint8_t>& block)
{
    std::vector<std::vector<uint8_t>> entries;
    for (const AuthoredPass& pass : desc.passes)
    {
        std::string vertexCode = pass.glsl;
        std::string fragmentCode;
        if (IsMetalType(platform.vertexType))
        {
            vertexCode = kMetalVertexEntryPoint;
            fragmentCode = kMetalFragmentEntryPoint;
        }
        else if (platform.vertexType == 5)
        {
            core::string converted;
            if (!ConvertGlslES3ToES1(core::string(pass.glsl.c_str()), converted))
            {
                ErrorString(
                    FormatToTempString("Shader '%s': a pass text has no GLSL ES 1.00 form", desc.name.c_str()).c_str());
                return false;
            }
            vertexCode.assign(converted.c_str(), converted.size());
        }
        entries.push_back(Entry(platform.vertexType, vertexCode));
        entries.push_back(Entry(platform.fragmentType, fragmentCode));
    }
    block = WriteProgramData(entries);
    return true;
}

bool AuthorShader(const AuthoredShader& desc, Shader& shader)
{
    SerializedShader parsed;
    parsed.m_Name = desc.name.c_str();
    parsed.m_PropInfo = desc.properties;
    SerializedSubShader& subShader = *parsed.m_SubShaders.emplace_back();
    subShader.m_Tags = desc.tags;
    uint32_t entry = 0;
    for (const AuthoredPass& authored : desc.passes)
    {
        SerializedPass& pass = *subShader.m_Passes.emplace_back();
        pass.m_State = authored.state;
        pass.m_ProgramMask = (1u << SerializedPass::kProgramVertex) | (1u << SerializedPass::kProgramFragment);
        for (const AuthoredPlatform& platform : kAuthoredPlatforms)
        {
            SerializedSubProgram vertex;
            vertex.m_GpuProgramType = platform.vertexType;
            vertex.m_BlobIndex = entry;
            pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms.push_back(vertex);
            SerializedSubProgram fragment;
            fragment.m_GpuProgramType = platform.fragmentType;
            fragment.m_BlobIndex = entry + 1;
            pass.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms.push_back(fragment);
        }
        entry += 2;
    }

    ShaderBlobIndex blob(kMemShader);
    for (const AuthoredPlatform& platform : kAuthoredPlatforms)
    {
        std::vector<uint8_t> block;
        if (!BuildAuthoredProgramData(desc, platform, block))
            return false;
        AddShaderBlobEntry(blob, platform.platform, block);
    }
    shader.SetName(desc.name.c_str());
    shader.GetParsedForm() = parsed;
    shader.SetAuthoredBlob(blob);
    return true;
}
