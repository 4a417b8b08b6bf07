// Feeds arbitrary bytes to the command-buffer executor as a buffer's stream, over tables with
// real, missing and absent entries, on the null device: any record the checks let through must
// run without reading outside the stream or the tables.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Camera/Fuzz/CommandBufferFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CommandBufferFuzzScope* scope = new CommandBufferFuzzScope();
    scope->Execute(data, size);
    return 0;
}
