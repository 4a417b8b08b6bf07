/*
 * Builds a complete parsed shader in memory from small record builders, and packs byte strings
 * into a platform-indexed blob. MakeSampleParsedShader assembles sub-programs into one ordinary
 * pass, then adds the other two pass kinds and copies each finished part into its parent. Tag ids,
 * keyword bits and property names come from shared registries, which ShaderRegistriesTestScope
 * resets, so a sample belongs to the scope it was built under. The blob builder is independent: it
 * takes any bytes as entries and uses no registry.
 */
#pragma once
// Shaders that the tests, the fuzz seeds and the benchmarks build alike: a parsed form using every
// kind of record, and program data blobs of LZ4 blocks, one per platform.
#include <lz4.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Graphics/Shaders/Serialized/ShaderBlob.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

// Fresh keyword and tag registries (the built-in entries only) and a property name registry for
// the scope.
class ShaderRegistriesTestScope
{
public:
    // The member m_Names is constructed before this body runs, so the property name registry is
    // already in place here.
    ShaderRegistriesTestScope()
    {
        // Clearing first drops whatever earlier code registered, so that ids and bits given out in
        // this scope start from the built-in entries alone.
        CleanupShaderTags();
        CleanupShaderKeywords();
        InitializeShaderKeywords();
        InitShaderTags();
    }
    // Both registries are left cleaned up, not restored to their state before the scope. Code that
    // needs them afterwards must initialize them again, and ids taken inside the scope must not
    // outlive it. m_Names goes away after this body.
    ~ShaderRegistriesTestScope()
    {
        CleanupShaderTags();
        CleanupShaderKeywords();
    }
    // A copy would run the destructor a second time and clear the registries under a scope that is
    // still alive.
    ShaderRegistriesTestScope(const ShaderRegistriesTestScope&) = delete;
    ShaderRegistriesTestScope& operator=(const ShaderRegistriesTestScope&) = delete;

private:
    PropertyNameRegistryTestScope m_Names;
};

inline VectorParameter SampleVector(const char* name, int index)
{
    VectorParameter p;
    p.m_Name = name;
    p.m_Index = index;
    p.m_Dim = 4;
    return p;
}

inline MatrixParameter SampleMatrix(const char* name, int index)
{
    MatrixParameter p;
    p.m_Name = name;
    p.m_Index = index;
    p.m_RowCount = 4;
    return p;
}

// Vectors get the indices 0, 1, 2 and so on in list order. Keywords are registered on demand and
// stored as bits of m_KeywordSet; m_KeywordIndices is not filled here.
inline SerializedSubProgram SampleSubProgram(std::initializer_list<const char*> vectors,
                                             std::initializer_list<const char*> keywords)
{
    SerializedSubProgram sub;
    int index = 0;
    for (const char* name : vectors)
        sub.m_VectorParams.push_back(SampleVector(name, index++));
    // A keyword for which the registry gives no bit is left out silently, so the set can hold
    // fewer keywords than the list.
    for (const char* keyword : keywords)
        if (const int bit = GetOrAddShaderKeyword(keyword); bit != kNoShaderKeyword)
            sub.m_KeywordSet.Enable(bit);
    return sub;
}

// A vertex variant with a matrix, a constant buffer and its binding.
inline SerializedSubProgram SampleVertexSubProgram(std::initializer_list<const char*> keywords, uint32_t blobIndex)
{
    SerializedSubProgram vertex = SampleSubProgram({"_MainTex_ST", "_Color"}, keywords);
    vertex.m_BlobIndex = blobIndex;
    vertex.m_Channels.m_Channels.push_back({0, 12});
    vertex.m_Channels.m_Channels.push_back({3, 15});
    vertex.m_GpuProgramType = 5;
    vertex.m_MatrixParams.push_back(SampleMatrix("orvix_MatrixVP", 0));
    // The matrix starts at 0 and the vector at 64, right after its 4 x 4 floats of 4 bytes. The
    // vector's 16 bytes end at 80, which is the block size, so a new member must move m_Size too.
    ConstantBuffer block;
    block.m_Name = "OrvixPerDraw";
    block.m_MatrixParams.push_back(SampleMatrix("orvix_ObjectToWorld", 0));
    block.m_VectorParams.push_back(SampleVector("_Tint", 64));
    block.m_Size = 80;
    vertex.m_ConstantBuffers.push_back(block);
    // The binding repeats the block's name; change both strings together.
    BufferBinding binding;
    binding.m_Name = "OrvixPerDraw";
    vertex.m_ConstantBufferBindings.push_back(binding);
    return vertex;
}

inline SerializedSubProgram SampleFragmentSubProgram(std::initializer_list<const char*> keywords, uint32_t blobIndex)
{
    SerializedSubProgram fragment = SampleSubProgram({"_Color"}, keywords);
    fragment.m_BlobIndex = blobIndex;
    fragment.m_GpuProgramType = 5;
    TextureParameter mainTex;
    mainTex.m_Name = "_MainTex";
    mainTex.m_Dim = 2;
    fragment.m_TextureParams.push_back(mainTex);
    fragment.m_Samplers.push_back({0xFFFFFF02u, 0});
    return fragment;
}

// One sub-shader of a lit pass (variantsPerStage vertex and fragment variants), a pass borrowed
// from another shader and a grab pass; two properties, tags and a dependency. Without parameter
// records the variants are as OpenGL ES programs are stored (the device reflects their
// parameters): channels, keywords and their blob entry only.
inline SerializedShader MakeSampleParsedShader(int variantsPerStage = 1, bool parameterRecords = true)
{
    SerializedShader shader;
    shader.m_Name = "Unlit/Texture";
    shader.m_FallbackName = "Diffuse";
    shader.m_CustomEditorName = "Editor";
    shader.m_DisableNoSubshadersMessage = true;
    SerializedProperty color;
    color.m_Name = "_Color";
    color.m_Description = "Main Color";
    color.m_Attributes.push_back(core::string("HDR"));
    color.m_Type = 0;
    color.m_Flags = SerializedProperty::kGammaDefaultFlag;
    color.m_DefValue[0] = 1.0f;
    color.m_DefValue[3] = 0.5f;
    shader.m_PropInfo.m_Props.push_back(color);
    SerializedProperty texture;
    texture.m_Name = "_MainTex";
    texture.m_Type = 4;
    texture.m_DefTexture.m_DefaultName = "white";
    texture.m_DefTexture.m_TexDim = 2;
    shader.m_PropInfo.m_Props.push_back(texture);

    SerializedSubShader sub;
    sub.m_LOD = 100;
    // Key and value are both ids from the tag registry, not strings.
    sub.m_Tags.tags[GetShaderTagID("RenderType")] = GetShaderTagID("Opaque");
    SerializedPass pass;
    pass.m_State.m_Name = "BASE";
    pass.m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ForwardBase");
    // Naming a property makes this setting one that is not fixed, so the sample covers both forms
    // of a state value.
    pass.m_State.zTest.name.Init("_ZTest");
    // The mask names the two stages filled below and is set even when variantsPerStage is 0 and
    // both lists stay empty.
    pass.m_ProgramMask = (1u << SerializedPass::kProgramVertex) | (1u << SerializedPass::kProgramFragment);
    // Bit 0 of i picks the fog keyword and bit 1 the map keyword: i = 1 gives FOG_LINEAR with
    // _NORMALMAP, i = 2 gives FOG_OFF with _EMISSION. From i = 4 on the combinations repeat, and
    // vertex variants, which take only the fog keyword, already repeat at i = 2.
    for (int i = 0; i < variantsPerStage; ++i)
    {
        const bool fog = (i & 1) != 0;
        const bool emission = (i & 2) != 0;
        const char* fogKeyword = fog ? "FOG_LINEAR" : "FOG_OFF";
        const char* mapKeyword = emission ? "_EMISSION" : "_NORMALMAP";
        SerializedSubProgram vertex;
        SerializedSubProgram fragment;
        if (parameterRecords)
        {
            // Vertex variants take the even blob indices and fragment variants the odd ones: i = 3
            // gives 6 and 7. N variants per stage therefore refer to 2N entries.
            vertex = SampleVertexSubProgram({fogKeyword}, uint32_t(2 * i));
            fragment = SampleFragmentSubProgram({fogKeyword, mapKeyword}, uint32_t(2 * i + 1));
        }
        else
        {
            // These channels and the program type repeat the values of SampleVertexSubProgram, so
            // that the two forms differ only in their parameter records. Keep them in step.
            vertex = SampleSubProgram({}, {fogKeyword});
            vertex.m_BlobIndex = uint32_t(2 * i);
            vertex.m_Channels.m_Channels.push_back({0, 12});
            vertex.m_Channels.m_Channels.push_back({3, 15});
            vertex.m_GpuProgramType = 5;
            fragment = SampleSubProgram({}, {fogKeyword, mapKeyword});
            fragment.m_BlobIndex = uint32_t(2 * i + 1);
            fragment.m_GpuProgramType = 5;
        }
        // The tier cycles through 0 to 3, so i = 5 gives 1. Fragment variants keep their default
        // tier.
        vertex.m_ShaderHardwareTier = i % 4;
        pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms.push_back(vertex);
        pass.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms.push_back(fragment);
    }
    pass.m_HasInstancingVariant = true;
    // The pass is copied into the sub-shader here, so later changes to the local would not reach
    // the shader. The same holds for each push below.
    sub.m_Passes.push_back(pass);
    SerializedPass use;
    use.m_Type = SerializedPass::kPassUse;
    use.m_UseName = "Legacy Shaders/VertexLit/SHADOWCASTER";
    sub.m_Passes.push_back(use);
    SerializedPass grab;
    grab.m_Type = SerializedPass::kPassGrab;
    grab.m_Name = "GRAB";
    grab.m_TextureName = "_GrabTexture";
    // The grab pass keeps its tags in the pass itself, where the ordinary pass above has them in
    // m_State.
    grab.m_Tags.tags[GetShaderTagID("Queue")] = GetShaderTagID("Transparent");
    sub.m_Passes.push_back(grab);
    shader.m_SubShaders.push_back(sub);
    shader.m_Dependencies.push_back({"BaseMapShader", "Unlit/Color"});
    return shader;
}

// The terminating zero is not included: "abc" gives three bytes.
inline std::vector<uint8_t> SampleBytes(const char* text)
{
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

// One LZ4 block per platform, laid end to end.
inline ShaderBlobIndex MakeSampleBlob(const std::vector<uint32_t>& platforms,
                                      const std::vector<std::vector<uint8_t>>& entries)
{
    ShaderBlobIndex index(kMemTempAlloc);
    // Extra platforms or entries beyond the shorter list are ignored, so the four index arrays
    // always stay equally long.
    for (size_t i = 0; i < platforms.size() && i < entries.size(); ++i)
    {
        const std::vector<uint8_t>& entry = entries[i];
        // The bound covers input that does not compress and so grows, which leaves LZ4 enough room
        // for any entry. An empty entry still yields a block of one byte, but its decompressed
        // length is 0, so the loader skips it.
        std::vector<char> block(size_t(LZ4_compressBound(int(entry.size()))));
        const int length = LZ4_compress_default(reinterpret_cast<const char*>(entry.data()), block.data(),
                                                int(entry.size()), int(block.size()));
        index.platforms.push_back(platforms[i]);
        // The offset must be taken before the block's bytes are appended. With blocks of 20 and 30
        // bytes the offsets are 0 and 20.
        index.offsets.push_back(uint32_t(index.compressedBlob.size()));
        index.compressedLengths.push_back(uint32_t(length));
        index.decompressedLengths.push_back(uint32_t(entry.size()));
        // Only the bytes LZ4 wrote are copied; the rest of the buffer up to the bound is unused.
        for (int k = 0; k < length; ++k)
            index.compressedBlob.push_back(uint8_t(block[size_t(k)]));
    }
    return index;
}
