// Writes one seed file of a fuzz target's corpus.
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

#include <cstdio>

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
