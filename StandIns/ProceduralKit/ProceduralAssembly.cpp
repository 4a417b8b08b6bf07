// Reading and writing the stand-in kit's assembly text, and the byte sizes of its outputs.
#include "StandIns/ProceduralKit/ProceduralAssembly.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

// Writes one line for each item, with fields separated by spaces and the name last. Names must be
// non-empty and free of whitespace, since ReadProceduralAssembly counts the words in a line and
// refuses any other number.
std::string WriteProceduralAssembly(const std::vector<ProceduralAssemblyGraph>& graphs)
{
    std::ostringstream text;
    text << "PKA1\n";
    for (const ProceduralAssemblyGraph& graph : graphs)
    {
        text << "graph " << graph.name << "\n";
        for (const ProceduralAssemblyInput& input : graph.inputs)
            text << "input " << input.uid << " " << input.type << " " << input.name << "\n";
        for (const ProceduralAssemblyOutput& output : graph.outputs)
            text << "output " << output.uid << " " << output.log2Width << " " << output.log2Height << " " << output.name
                 << "\n";
    }
    return text.str();
}

static bool ReadNumber(const std::string& token, uint32_t maximum, uint32_t& value)
{
    // Only plain digits pass, so signs and spaces are refused. Ten digits are enough for
    // 4294967295 and cannot overflow the 64-bit parse; 4294967296 is parsed and then refused by
    // the maximum.
    if (token.empty() || token.size() > 10 || token.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long parsed = std::strtoull(token.c_str(), nullptr, 10);
    if (parsed > maximum)
        return false;
    value = uint32_t(parsed);
    return true;
}

bool ReadProceduralAssembly(const void* data, size_t size, std::vector<ProceduralAssemblyGraph>& graphs)
{
    // A refusal further down can leave the graphs read so far in the list, so callers should use
    // it only when the result is true.
    graphs.clear();
    // Five bytes are the header line alone, and the upper limit is 1 MiB.
    if (data == nullptr || size < 5 || size > (1u << 20))
        return false;
    const std::string text(static_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return false;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != "PKA1")
        return false;
    // One set serves the whole text, so a uid may not repeat between inputs and outputs, nor
    // between graphs.
    std::set<uint32_t> uids;
    while (std::getline(lines, line))
    {
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;)
            tokens.push_back(word);
        // An empty line is skipped above, but one made only of spaces ends the read.
        if (tokens.empty())
            return false;
        const std::string& kind = tokens[0];
        if (kind == "graph" && tokens.size() == 2)
        {
            graphs.push_back(ProceduralAssemblyGraph{tokens[1], {}, {}});
            continue;
        }
        // Inputs and outputs belong to the latest graph line, so none may come before the first. A
        // graph line with the wrong number of words also passes here and is refused at the end of
        // the chain.
        if (graphs.empty())
            return false;
        if (kind == "input" && tokens.size() == 4)
        {
            ProceduralAssemblyInput input;
            if (!ReadNumber(tokens[1], 0xFFFFFFFFu, input.uid) || !ReadNumber(tokens[2], 10, input.type) ||
                input.uid == 0 || !uids.insert(input.uid).second)
                return false;
            input.name = tokens[3];
            graphs.back().inputs.push_back(input);
        }
        else if (kind == "output" && tokens.size() == 5)
        {
            ProceduralAssemblyOutput output;
            // The sizes are powers of two: 12 is the limit and means a side of 4096.
            if (!ReadNumber(tokens[1], 0xFFFFFFFFu, output.uid) || !ReadNumber(tokens[2], 12, output.log2Width) ||
                !ReadNumber(tokens[3], 12, output.log2Height) || output.uid == 0 || !uids.insert(output.uid).second)
                return false;
            output.name = tokens[4];
            graphs.back().outputs.push_back(output);
        }
        else
            return false;
    }
    // A header with no graph after it counts as a failure.
    return !graphs.empty();
}

uint64_t ProceduralKitOutputBytes(uint32_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipCount)
{
    if (width == 0 || height == 0)
        return 0;
    if (mipCount == 0)
    {
        // A count of 0 means the full chain, down to a longer side of 1: 256 x 64 takes eight
        // halvings, so nine levels.
        mipCount = 1;
        for (uint32_t side = std::max(width, height); side > 1; side >>= 1)
            ++mipCount;
    }
    uint64_t total = 0;
    for (uint32_t mip = 0; mip < mipCount; ++mip)
    {
        // The shorter side stays at 1 while the longer one shrinks: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        // The 64-bit type keeps the products below from wrapping at 32 bits.
        const uint64_t w = std::max(1u, width >> mip), h = std::max(1u, height >> mip);
        switch (pixelFormat)
        {
        case 1: // 8-byte 4x4 blocks
        case 11:
            // Partial blocks count as whole ones: 5 x 5 needs 2 x 2 blocks, or 32 bytes.
            total += ((w + 3) / 4) * ((h + 3) / 4) * 8;
            break;
        case 17: // 16-byte 4x4 blocks
            total += ((w + 3) / 4) * ((h + 3) / 4) * 16;
            break;
        case 7: // 4 bits a pixel, at least 8x8
            // A 4 x 4 level is charged as 8 x 8: 64 / 2 = 32 bytes.
            total += std::max<uint64_t>(w, 8) * std::max<uint64_t>(h, 8) / 2;
            break;
        case 80:
            total += w * h * 8;
            break;
        case 64:
            total += w * h * 16;
            break;
        default:
            // Any format not listed above is counted at 4 bytes a pixel and not refused.
            total += w * h * 4;
            break;
        }
    }
    return total;
}
