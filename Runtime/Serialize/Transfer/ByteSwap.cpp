// Array byte-order reversal, kept out of line: it runs once per array read.
#include "Runtime/Serialize/Transfer/ByteSwap.h"

// Copies through a local value because the array may not be aligned for T and may hold another
// type of that width, such as float.
template <class T> static void SwapEach(void* data, size_t count)
{
    unsigned char* bytes = static_cast<unsigned char*>(data);
    for (size_t i = 0; i < count; ++i)
    {
        T value;
        memcpy(&value, bytes + i * sizeof(T), sizeof(T));
        value = SwapEndianBits(value);
        memcpy(bytes + i * sizeof(T), &value, sizeof(T));
    }
}

// Other sizes, including 1, leave the data unchanged.
void SwapEndianArray(void* data, size_t count, size_t elementSize)
{
    if (elementSize == 2)
        SwapEach<uint16_t>(data, count);
    else if (elementSize == 4)
        SwapEach<uint32_t>(data, count);
    else if (elementSize == 8)
        SwapEach<uint64_t>(data, count);
}
