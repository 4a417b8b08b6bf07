// Feeds arbitrary bytes to the shader readers on a chosen device, walks what was read the way the
// run-time shader builder does, and writes it back: a shader read from its own written form must
// write the same bytes again, or the reader and writer disagree about a field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Graphics/Shaders/Fuzz/ShaderFuzzSupport.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Reads an input into a shader, touches the parsed result, then writes, rereads and rewrites it to
// compare the two written forms. This walk adds up sizes and enabled keyword bits; the sum means
// nothing in itself, but getting it forces reads through the nested arrays, so a damaged one shows
// up here. One scope serves all inputs, while the two shaders made for an input are destroyed
// before it ends.
size_t WalkParsedForm(const SerializedShader& shader)
{
    size_t seen = shader.m_Name.size() + shader.m_FallbackName.size();
    for (const SerializedProperty& property : shader.m_PropInfo.m_Props)
        seen += property.m_Name.size() + property.m_Attributes.size() + property.m_DefTexture.m_DefaultName.size();
    for (const SerializedSubShader& sub : shader.m_SubShaders)
        for (const SerializedPass& pass : sub.m_Passes)
        {
            seen += pass.m_State.m_Tags.tags.size() + pass.m_NameIndices.size();
            for (const SerializedProgram& program : pass.m_Programs)
                for (const SerializedSubProgram& variant : program.m_SubPrograms)
                {
                    for (const VectorParameter& p : variant.m_VectorParams)
                        seen += p.m_Name.size();
                    for (const ConstantBuffer& block : variant.m_ConstantBuffers)
                        seen += block.m_Name.size() + block.m_MatrixParams.size() + block.m_VectorParams.size();
                    for (int bit = 0; bit < ShaderKeywordSet::kMaxKeywords; ++bit)
                        seen += variant.m_KeywordSet.IsEnabled(bit) ? 1 : 0;
                }
        }
    return seen;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is the mode, so an empty input has nothing to decode; a one-byte input goes
    // on and reads an object from zero bytes.
    if (size < 1)
        return 0;
    // Created on the first input and kept for the whole process, because the registries are needed
    // by every later input as well.
    static ShaderFuzzScope* scope = new ShaderFuzzScope();
    const ShaderFuzzMode mode = DecodeShaderFuzzMode(data[0]);
    scope->UseRendererKind(mode.rendererKind);
    Shader* shader = scope->NewShader();
    ReadObjectBytes(*shader, data + 1, size - 1, mode.safe, mode.flags);
    // Being volatile, the sum must really be stored, which keeps the compiler from dropping the
    // walk.
    volatile size_t seen = WalkParsedForm(shader->GetParsedForm());
    const dynamic_array<uint8_t>& program = shader->GetProgramData();
    // The emptiness check comes first because size() - 1 has no valid index for an empty array.
    if (!program.empty())
        seen = seen + program[0] + program[program.size() - 1];

    // The baseline is this written form and not the input, which may hold arbitrary bytes. The
    // second round uses the plain reader and flags 0, whatever the mode byte chose.
    const dynamic_array<uint8_t> written = WriteObjectBytes(*shader, 0);
    Shader* again = scope->NewShader();
    ReadObjectBytes(*again, written.data(), written.size(), false, 0);
    const dynamic_array<uint8_t> rewritten = WriteObjectBytes(*again, 0);
    // Sizes are compared first, so memcmp runs only over buffers of equal length.
    if (rewritten.size() != written.size() || std::memcmp(rewritten.data(), written.data(), written.size()) != 0)
        std::abort();
    scope->Destroy(again);
    scope->Destroy(shader);
    return 0;
}
