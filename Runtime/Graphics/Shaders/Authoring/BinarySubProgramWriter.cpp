// Binary sub-program entries and program data blocks, little-endian words and strings padded
// to 4 bytes with zero filler.
#include "Runtime/Graphics/Shaders/Authoring/BinarySubProgramWriter.h"

#include "Runtime/Graphics/Shaders/ShaderProgramData.h"

namespace
{
// Serializes a sub-program description into one entry and packs finished entries into a block with
// an index in front. All output goes through PutWord, lowest byte first, and PutBytes, so the
// order of calls in WriteBinarySubProgram is the format itself and must change together with the
// parser. Each list is preceded by its count.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

// The length word holds the size without filler. Starting aligned, a 5-byte string takes 4 + 5 + 3
// = 12 bytes, and an empty one just its length word.
void PutBytes(std::vector<uint8_t>& out, const std::string& bytes)
{
    PutWord(out, uint32_t(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    while (out.size() % 4 != 0)
        out.push_back(0);
}
} // namespace

void WriteBinarySubProgram(const BinarySubProgramDesc& desc, std::vector<uint8_t>& out)
{
    // Entries start 4-aligned in their block, so the padding rule holds for the entry alone.
    PutWord(out, kBinarySubProgramMagic);
    PutWord(out, uint32_t(desc.programType));
    for (int i = 0; i < 4; ++i)
        PutWord(out, 0);
    PutWord(out, uint32_t(desc.keywords.size()));
    for (const std::string& keyword : desc.keywords)
        PutBytes(out, keyword);
    PutBytes(out, desc.code);
    PutWord(out, desc.sourceMap);
    PutWord(out, uint32_t(desc.channels.size()));
    for (const std::pair<int, int>& channel : desc.channels)
    {
        PutWord(out, uint32_t(channel.first));
        PutWord(out, uint32_t(channel.second));
    }
    PutWord(out, uint32_t(desc.groups.size()));
    for (const BinarySubProgramDesc::Group& group : desc.groups)
    {
        PutBytes(out, group.name);
        PutWord(out, uint32_t(group.size));
        PutWord(out, uint32_t(group.parameters.size()));
        for (const BinarySubProgramDesc::Parameter& parameter : group.parameters)
        {
            PutBytes(out, parameter.name);
            // Six full words per parameter in exactly this order; the flag also takes a whole
            // word, as 1 or 0.
            for (int value : {parameter.type, parameter.rows, parameter.columns, parameter.isMatrix ? 1 : 0,
                              parameter.arraySize, parameter.index})
                PutWord(out, uint32_t(value));
        }
    }
    PutWord(out, uint32_t(desc.bindings.size()));
    for (const BinarySubProgramDesc::Binding& binding : desc.bindings)
    {
        PutBytes(out, binding.name);
        PutWord(out, uint32_t(binding.kind));
        PutWord(out, uint32_t(binding.index));
        PutWord(out, binding.extra);
    }
}

std::vector<uint8_t> WriteProgramData(const std::vector<std::vector<uint8_t>>& entries)
{
    std::vector<uint8_t> block;
    PutWord(block, uint32_t(entries.size()));
    // Offsets count from the start of the block. For entries of 5 and 8 bytes the first begins at
    // 4 + 8 * 2 = 20 and the second at 28, while the stored length stays 5.
    uint32_t offset = uint32_t(4 + 8 * entries.size());
    for (const std::vector<uint8_t>& entry : entries)
    {
        PutWord(block, offset);
        PutWord(block, uint32_t(entry.size()));
        offset += uint32_t((entry.size() + 3) & ~size_t(3));
    }
    for (const std::vector<uint8_t>& entry : entries)
    {
        block.insert(block.end(), entry.begin(), entry.end());
        // This filler has to match the rounding used for the offsets above, or every later entry
        // would start away from its recorded position.
        while (block.size() % 4 != 0)
            block.push_back(0);
    }
    return block;
}
