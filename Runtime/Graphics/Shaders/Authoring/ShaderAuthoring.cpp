// Authored shaders: one sub-shader, passes of one vertex and one fragment program each, with a
// variant per stored platform (and per keyword of the pass) pointing at the same entry number of
// its platform's data.
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"

#include <lz4.h>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/GfxDevice/ShaderSourceSections.h"
#include "Runtime/Graphics/Shaders/Authoring/BinarySubProgramWriter.h"
#include "Runtime/Graphics/Shaders/Authoring/GlslES1Conversion.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

// AuthorShader walks this table twice, so its order is both the order of each variant's
// sub-programs and that of the blocks in the blob. Vertex type 5 selects the conversion to GLSL ES
// 1.00 and 23 the Metal entries; 4 stores the text as authored.
const AuthoredPlatform kAuthoredPlatforms[3] = {
    {5, 5, 5},
    {9, 4, 4},
    {14, 23, 24},
};

namespace
{
bool IsMetalType(int type)
{
    return type == 23 || type == 24;
}

std::vector<uint8_t> Entry(const BinarySubProgramDesc& desc)
{
    std::vector<uint8_t> entry;
    WriteBinarySubProgram(desc, entry);
    return entry;
}

// The words of a declaration line, without its ';'.
std::vector<std::string> DeclarationWords(const std::string& line)
{
    // "uniform highp vec4 _Color; // tint" gives "uniform", "highp", "vec4", "_Color": everything
    // after the ';' is ignored. The word is cleared before the loop ends there, so the push after
    // the loop cannot add it twice.
    std::vector<std::string> words;
    std::string word;
    for (char c : line)
    {
        if (c == ' ' || c == '\t' || c == ';')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (c == ';')
                break;
        }
        else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Bytes and alignment of a value in a Metal constant buffer; 0 for a type this layout does not place.
int MetalValueBytes(const std::string& type)
{
    // A vec3 takes a full 16 bytes, as a float3 does in Metal, so the value after it never starts
    // in its fourth component.
    if (type == "float")
        return 4;
    if (type == "vec2")
        return 8;
    if (type == "vec3" || type == "vec4")
        return 16;
    if (type == "mat4")
        return 64;
    return 0;
}

// The stage's parameters from the uniforms of its GLSL section, as a Metal compiler would lay them
// out: values in one constant buffer (bound at 0) in declaration order, textures bound in order
// with a sampler each.
void AddMetalLayout(const core::string& section, const char* bufferName, BinarySubProgramDesc& desc)
{
    // Stays empty, yet is added ahead of the named buffer, so the buffer is always the second
    // group.
    BinarySubProgramDesc::Group loose;
    BinarySubProgramDesc::Group buffer;
    buffer.name = bufferName;
    int textures = 0;
    const std::string text(section.c_str(), section.size());
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::vector<std::string> words = DeclarationWords(text.substr(start, end - start));
        start = end + 1;
        // A usable line has at least "uniform", a type and a name. Type and name are taken from
        // the end, which skips a precision word in between.
        if (words.size() < 3 || words[0] != "uniform")
            continue;
        const std::string& type = words[words.size() - 2];
        const std::string& name = words.back();
        if (type == "sampler2D")
        {
            // The texture's index is also stored from bit 8 up, above the dimension code: the
            // second texture has index 1 and contributes 256.
            desc.bindings.push_back({name, kBindingTexture, textures, uint32_t(textures << 8) | kTexDim2D});
            ++textures;
            continue;
        }
        const int bytes = MetalValueBytes(type);
        if (bytes == 0)
            continue;
        // Alignment is the value's size, capped at 16 for mat4. The offset is rounded up before
        // the value is placed: after a float (size 4) a vec2 goes to (4 + 7) / 8 * 8 = 8, which
        // makes the size 16, and a vec4 then follows at 16.
        const int align = bytes < 16 ? bytes : 16;
        buffer.size = (buffer.size + align - 1) / align * align;
        BinarySubProgramDesc::Parameter parameter;
        parameter.name = name;
        parameter.isMatrix = type == "mat4";
        parameter.rows = parameter.isMatrix ? 4 : 1;
        // The digit in the type's name is the column count, so "vec3" gives 3 although it occupies
        // 16 bytes.
        parameter.columns = parameter.isMatrix ? 4 : (type == "float" ? 1 : type[3] - '0');
        parameter.index = buffer.size;
        buffer.parameters.push_back(parameter);
        buffer.size += bytes;
    }
    desc.groups.push_back(loose);
    // A stage without value uniforms gets neither a buffer nor a binding for one. Otherwise the
    // size is rounded up to a multiple of 16, so a lone float makes a buffer of 16 bytes.
    if (!buffer.parameters.empty())
    {
        buffer.size = (buffer.size + 15) / 16 * 16;
        desc.groups.push_back(buffer);
        desc.bindings.push_back({bufferName, kBindingConstantBuffer, 0, 0});
    }
}

// The Metal stand-in compiles nothing: a pass's source declares the two entry functions its library
// looks up, and what the pass draws stays in its GLSL text.
std::string MetalPassSource(const AuthoredShader& desc, size_t pass)
{
    return "// " + desc.name + ", pass " + std::to_string(pass) +
           ": entry points for the Metal stand-in's library\n"
           "vertex float4 " +
           kMetalVertexEntryPoint + "();\nfragment half4 " + kMetalFragmentEntryPoint + "();\n";
}

BinarySubProgramDesc MetalEntry(int type, const char* entryPoint, const std::string& source,
                                const core::string& section, const char* bufferName)
{
    BinarySubProgramDesc desc;
    desc.programType = type;
    desc.code = WriteMetalProgramCode(entryPoint, source);
    AddMetalLayout(section, bufferName, desc);
    return desc;
}

// One compiled form of a pass: its keyword (none for the plain form) and its text.
struct PassVariant
{
    std::string keyword;
    std::string glsl;
};

// Gives the plain form first, then one form for each keyword alone, not their combinations: two
// keywords make three variants. BuildAuthoredProgramData and AuthorShader both number entries by
// this order, so it must be the same for both.
std::vector<PassVariant> PassVariants(const AuthoredPass& pass)
{
    std::vector<PassVariant> variants{{std::string(), pass.glsl}};
    // After the first line: "#version" must stay first.
    const size_t lineEnd = pass.glsl.find('\n');
    // For a text starting "#version 300 es\n" this is 16, the start of the second line. A text
    // without any newline gets the define at its end, with a newline put in front.
    const size_t at = lineEnd == std::string::npos ? pass.glsl.size() : lineEnd + 1;
    for (const std::string& keyword : pass.keywords)
    {
        std::string text = pass.glsl;
        text.insert(at, (lineEnd == std::string::npos ? "\n#define " : "#define ") + keyword + "\n");
        variants.push_back({keyword, text});
    }
    return variants;
}
} // namespace

const char kMetalVertexEntryPoint[] = "vertexMain";
const char kMetalFragmentEntryPoint[] = "fragmentMain";

// Layout: a 4-byte offset to the source, the entry point's name with its terminating zero, zeros
// up to a multiple of 4, then the source. For "vertexMain" that is 4 + 10 + 1 = 15, padded to 16,
// so the offset is 16.
std::string WriteMetalProgramCode(const char* entryPoint, const std::string& source)
{
    std::string code(4, '\0');
    code += entryPoint;
    code += '\0';
    code.resize((code.size() + 3) & ~size_t(3), '\0');
    const uint32_t offset = uint32_t(code.size());
    // Fills in the four bytes reserved at the start, lowest byte first whatever the host's byte
    // order.
    for (int i = 0; i < 4; ++i)
        code[size_t(i)] = char(uint8_t(offset >> (8 * i)));
    return code + source;
}

// Returns a pointer into the static table, which the caller must not free, or null for a platform
// that is not authored.
const AuthoredPlatform* FindAuthoredPlatform(uint32_t platform)
{
    for (const AuthoredPlatform& authored : kAuthoredPlatforms)
        if (authored.platform == platform)
            return &authored;
    return nullptr;
}

void AddShaderBlobEntry(ShaderBlobIndex& blob, uint32_t platform, const std::vector<uint8_t>& block)
{
    // With a buffer of LZ4's bound for this size, compression cannot fail for lack of room.
    std::vector<char> compressed(size_t(LZ4_compressBound(int(block.size()))));
    const int length = LZ4_compress_default(reinterpret_cast<const char*>(block.data()), compressed.data(),
                                            int(block.size()), int(compressed.size()));
    blob.platforms.push_back(platform);
    // The offset must be taken before the bytes are appended below. The four vectors grow
    // together, one element per platform: if the first block compresses to 100 bytes, the second
    // has offset 100.
    blob.offsets.push_back(uint32_t(blob.compressedBlob.size()));
    blob.compressedLengths.push_back(uint32_t(length));
    blob.decompressedLengths.push_back(uint32_t(block.size()));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(compressed.data());
    for (int i = 0; i < length; ++i)
        blob.compressedBlob.push_back(bytes[i]);
}

// Writes a vertex and then a fragment entry for each variant of each pass, the order in which
// AuthorShader counts its blob indices; changing one without the other would make sub-programs
// point at wrong entries. `block` is assigned only on success.
bool BuildAuthoredProgramData(const AuthoredShader& desc, const AuthoredPlatform& platform, std::vector<uint8_t>& block)
{
    std::vector<std::vector<uint8_t>> entries;
    for (size_t passIndex = 0; passIndex < desc.passes.size(); ++passIndex)
        for (const PassVariant& variant : PassVariants(desc.passes[passIndex]))
        {
            std::vector<std::string> keywords;
            if (!variant.keyword.empty())
                keywords.push_back(variant.keyword);
            if (IsMetalType(platform.vertexType))
            {
                const std::string source = MetalPassSource(desc, passIndex);
                const core::string glsl(variant.glsl.c_str(), variant.glsl.size());
                // Each stage's layout comes from its own section, so texture and buffer numbering
                // starts again at 0 for the fragment entry. Both entries carry the same source and
                // differ in the entry point they name.
                BinarySubProgramDesc vertex = MetalEntry(platform.vertexType, kMetalVertexEntryPoint, source,
                                                         ExtractIfdefSections(glsl, "VERTEX", nullptr), "VGlobals");
                BinarySubProgramDesc fragment = MetalEntry(platform.fragmentType, kMetalFragmentEntryPoint, source,
                                                           ExtractIfdefSections(glsl, "FRAGMENT", nullptr), "FGlobals");
                vertex.keywords = fragment.keywords = keywords;
                entries.push_back(Entry(vertex));
                entries.push_back(Entry(fragment));
                continue;
            }
            // On the GL platforms the vertex entry carries the whole text with both sections. The
            // fragment entry has no code but is still written, to keep two entries per variant.
            std::string vertexCode = variant.glsl;
            if (platform.vertexType == 5)
            {
                core::string converted;
                // The variant's "#define" is already in the text here and passes through as an
                // ordinary directive, so each keyword form is converted separately.
                if (!ConvertGlslES3ToES1(core::string(variant.glsl.c_str()), converted))
                {
                    ErrorString(
                        FormatToTempString("Shader '%s': a pass text has no GLSL ES 1.00 form", desc.name.c_str())
                            .c_str());
                    return false;
                }
                vertexCode.assign(converted.c_str(), converted.size());
            }
            BinarySubProgramDesc vertex;
            vertex.programType = platform.vertexType;
            vertex.code = vertexCode;
            vertex.keywords = keywords;
            BinarySubProgramDesc fragment;
            fragment.programType = platform.fragmentType;
            fragment.keywords = keywords;
            entries.push_back(Entry(vertex));
            entries.push_back(Entry(fragment));
        }
    block = WriteProgramData(entries);
    return true;
}

namespace
{
// OpenGL ES 2 programs are converted to GLSL ES 1.00 (vertex type 5).
bool HasAuthoredPrograms(const AuthoredShader& desc, const AuthoredPlatform& platform)
{
    // Both loops of AuthorShader must ask this, so that a platform left out of the blob has no
    // sub-programs pointing into it either.
    return !desc.needsES3 || platform.vertexType != 5;
}
} // namespace

// First describes the passes and their sub-programs in a local parsed form, then builds and
// compresses one block per platform. `shader` is changed only after every block has succeeded, so
// a failed conversion leaves it as it was.
bool AuthorShader(const AuthoredShader& desc, Shader& shader)
{
    SerializedShader parsed;
    parsed.m_Name = desc.name.c_str();
    parsed.m_PropInfo = desc.properties;
    SerializedSubShader& subShader = *parsed.m_SubShaders.emplace_back();
    subShader.m_Tags = desc.tags;
    // Runs on through all passes and does not restart for each, because a platform's block holds
    // the entries of the whole shader.
    uint32_t entry = 0;
    for (const AuthoredPass& authored : desc.passes)
    {
        SerializedPass& pass = *subShader.m_Passes.emplace_back();
        pass.m_State = authored.state;
        pass.m_ProgramMask = (1u << SerializedPass::kProgramVertex) | (1u << SerializedPass::kProgramFragment);
        for (const PassVariant& variant : PassVariants(authored))
        {
            ShaderKeywordSet keywords;
            if (!variant.keyword.empty())
                if (const int bit = GetOrAddShaderKeyword(variant.keyword.c_str()); bit != kNoShaderKeyword)
                    keywords.Enable(bit);
            for (const AuthoredPlatform& platform : kAuthoredPlatforms)
            {
                if (!HasAuthoredPrograms(desc, platform))
                    continue;
                SerializedSubProgram vertex;
                vertex.m_GpuProgramType = platform.vertexType;
                vertex.m_BlobIndex = entry;
                vertex.m_KeywordSet = keywords;
                pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms.push_back(vertex);
                SerializedSubProgram fragment;
                fragment.m_GpuProgramType = platform.fragmentType;
                fragment.m_BlobIndex = entry + 1;
                fragment.m_KeywordSet = keywords;
                pass.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms.push_back(fragment);
            }
            // Advances once per variant, outside the platform loop, so all platforms share the
            // numbers, and a skipped platform leaves no gap. A pass with one keyword uses 0 and 1
            // for its plain form, 2 and 3 for the keyword, and the next pass starts at 4.
            entry += 2;
        }
    }

    ShaderBlobIndex blob(kMemShader);
    for (const AuthoredPlatform& platform : kAuthoredPlatforms)
    {
        if (!HasAuthoredPrograms(desc, platform))
            continue;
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
