// Writes the class fuzzer's seed corpus: a fresh object of every class the player links, written
// by its own binary writer, once for each reader.
// Usage: ClassReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Classes/Fuzz/ClassFuzzSupport.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

// Makes one object per class, serialises it once and writes those bytes under two headers, one for
// each reader. It returns 2 for wrong usage, 1 at the first seed that cannot be written, leaving
// earlier ones in place, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    size_t count = 0;
    const ObjectTypeInfo* const* classes = GetFuzzClasses(count);
    int written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        Object* object = ProduceFuzzObject(classes[i]);
        // A class that yields no object gets no seeds but still counts in the printed class total.
        if (object == nullptr)
            continue;
        const dynamic_array<uint8_t> body = WriteObjectBytes(*object, 0);
        DestroyObjectImmediate(object, true);
        for (bool safe : {false, true})
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            bytes.resize(kFuzzClassHeaderSize);
            // The index refers to the same class list the fuzzer picks from. Index 5 with the type
            // tree reader gives 0x8005, stored as bytes 05 80.
            MakeFuzzClassHeader(i, safe, bytes.data());
            bytes.insert(bytes.end(), body.begin(), body.end());
            const std::string name = std::string(classes[i]->className) + (safe ? "-typetree" : "-binary");
            if (!WriteFuzzSeed(argv[1], name, bytes))
                return 1;
            ++written;
        }
    }
    printf("%d seeds of %zu classes written to %s\n", written, count, argv[1]);
    return 0;
}
