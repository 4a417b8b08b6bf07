// Feeds arbitrary text to the JSON reader and reads every kind of field from it
// (JSONFuzzClasses.h), with and without skipping excluded fields.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/JSON/Fuzz/JSONFuzzClasses.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    Everything everything;
    {
        JSONReadTransfer reader(text.data(), 0);
        reader.TransferRoot(everything, "Everything");
    }
    {
        JSONReadTransfer reader(text.data(), kTransferSkipJSONExcluded, kMemTempAlloc, true);
        reader.TransferRoot(everything, "Everything");
    }
    // Evaluating reads the gradient's keys by its counts.
    const float times[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    PackedColorRGBA out[4];
    everything.gradient.EvaluateColor32x4(times, out);
    return 0;
}
