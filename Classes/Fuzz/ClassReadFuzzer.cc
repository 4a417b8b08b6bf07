// Feeds arbitrary bytes to the stored form of any class the player links: the first two bytes pick
// the class and the reader (binary, or through the class's own type tree), the rest is read into a
// fresh object of it, which is then destroyed.
#include <cstddef>
#include <cstdint>

#include "Classes/Fuzz/ClassFuzzSupport.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kFuzzClassHeaderSize)
        return 0;
    bool safe = false;
    const ObjectTypeInfo* type = PickFuzzClass(data, safe);
    if (type == nullptr)
        return 0;
    Object* object = ProduceFuzzObject(type);
    if (object == nullptr)
        return 0;
    ReadObjectBytes(*object, data + kFuzzClassHeaderSize, size - kFuzzClassHeaderSize, safe, 0);
    DestroyObjectImmediate(object, true);
    return 0;
}
