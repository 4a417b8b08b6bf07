// Writes one seed file of a fuzz target's corpus.
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

#include <cstdio>
#include <vector>

bool WriteFuzzSeed(const std::string& folder, const std::string& name, const void* data, size_t size)
{
    const std::string path = folder + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = fwrite(data, 1, size, file) == size;
    if (fclose(file) != 0 || !written)
    {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteSelectedFuzzSeed(const std::string& folder, const std::string& name, uint8_t mode, uint8_t record,
                           const uint8_t* bytes, size_t size)
{
    // The two low bits hold the mode (safe reader, byte order); the record starts at bit 2.
    std::vector<uint8_t> seed;
    seed.reserve(size + 1);
    seed.push_back(uint8_t(mode | (record << 2)));
    seed.insert(seed.end(), bytes, bytes + size);
    return WriteFuzzSeed(folder, name + "-" + std::to_string(mode), seed.data(), seed.size());
}
