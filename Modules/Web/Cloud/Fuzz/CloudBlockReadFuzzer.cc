// Stored cloud data as a later run reads it: the first byte picks a block folder (the rest is "e",
// "s" and "g" separated by NUL bytes, loaded through DataBlock::Load with a small read buffer), a
// stored values text (PersistentValues::FromJsonString) or a "connect" value inside a
// configuration text (ReadConnectConfigValue).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "Modules/Web/Cloud/ConnectValues.h"
#include "Modules/Web/Cloud/DataBlock.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"

using namespace OrvixEngine;

namespace
{
void LoadBlock(const std::string& input)
{
    static const core::string archived = core::string(("/tmp/cloud-block-fuzz-" + std::to_string(getpid())).c_str());
    const core::string folder = PathJoin(archived, "170000000000017.682a54cd");
    CreateDirectoryRecursive(folder);
    const char* names[] = {"e", "s", "g"};
    size_t start = 0;
    for (const char* name : names)
    {
        const size_t end = std::min(input.find('\0', start), input.size());
        const core::string path = PathJoin(folder, name);
        if (start <= input.size())
            WriteBytesToFile(input.data() + start, end - start, path);
        else
            DeletePathIfExists(path, false);
        start = end + 1;
    }
    CloudWebService::DataBlock block;
    block.folder = archived;
    char buffer[64];
    block.Load("170000000000017.682a54cd", buffer, sizeof(buffer));
    block.DropFront(1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0:
        LoadBlock(input);
        break;
    case 1:
    {
        Connect::PersistentValues values;
        values.FromJsonString(core::string(input.c_str(), input.size()));
        break;
    }
    default:
    {
        Connect::ConfigValue value;
        Connect::ReadConnectConfigValue(input.c_str(), value);
        break;
    }
    }
    return 0;
}
