// Writes the outline fuzzer's seeds: a square-ish outline cut straight and slanted, a triangle, a
// many-sided outline. Usage: OutlineOpsSeeds <folder>.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::vector<uint8_t> many = {64, 96, 40, 100};
    for (int i = 0; i < 64; ++i)
        many.push_back(uint8_t(i * 4));
    const std::vector<std::vector<uint8_t>> seeds = {
        {64, 64, 0, 128, 32, 96, 160, 224},
        {64, 64, 64, 200, 32, 96, 160, 224},
        {20, 80, 10, 128, 0, 85, 170},
        many,
    };
    for (size_t i = 0; i < seeds.size(); ++i)
        if (!WriteFuzzSeed(argv[1], "outline-" + std::to_string(i), seeds[i]))
            return 1;
    return 0;
}
