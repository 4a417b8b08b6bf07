// Writes the cloud block fuzzer's seed corpus with the pipeline's own writers: a block folder as
// DataBlock::Write leaves it, stored values from PersistentValues::ToJsonString and a
// configuration with a "connect" value. Usage: CloudBlockReadSeeds <folder>.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Modules/Web/Cloud/ConnectValues.h"
#include "Modules/Web/Cloud/DataBlock.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

using namespace OrvixEngine;

namespace
{
std::string ReadFile(const core::string& path)
{
    core::string text;
    ReadStringFromFile(path, text);
    // Built from pointer and size, so NUL bytes inside the file do not cut the text short.
    return std::string(text.c_str(), text.size());
}

// The mode matches the fuzzer's first byte modulo 3: 0 loads a block folder, 1 reads stored values
// and 2 reads a "connect" value.
bool WriteSeed(const char* folder, const std::string& name, uint8_t mode, const std::string& bytes)
{
    return WriteSelectedFuzzSeed(folder, name, mode, 0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    // The process id keeps runs at the same time out of each other's folders.
    const core::string archived = core::string(("/tmp/cloud-block-seeds-" + std::to_string(getpid())).c_str());
    CloudWebService::DataBlock block;
    block.folder = archived;
    block.headerText = R"({"appid":"a","userid":"u","sessionid":1,"platform":"p","platformid":8,"sdk_ver":"1"})";
    // The same key AddEvent gives protocol 2 events, set together with headerDirty as the producer
    // does for a new group.
    block.groupKey = "2";
    block.headerDirty = true;
    const struct
    {
        const char* text;
        uint32_t flags;
    } events[] = {{R"({"type":"analytics.appStart.v1","msg":{"ts":1}})", 1},
                  {R"({"type":"x","ts":2})", 0},
                  {R"({"type":"deviceInfo","ts":3})", 2}};
    for (const auto& event : events)
    {
        CloudWebService::SerializedEvent* serialized =
            CloudWebService::SerializedEvent::Create(event.text, event.flags);
        block.Append(serialized);
        // Drops the reference from Create once the block has the event, as AddEventJob does after
        // AddEvent.
        serialized->Release();
    }
    if (!block.Write())
        return 1;
    // The block's name is not set here, so the folder can only be worked out after Write.
    const core::string folder = PathJoin(archived, block.name);
    const std::string nul(1, '\0');
    // The order must be e, s, g, because LoadBlock cuts at NUL bytes and assigns the parts by
    // position. An empty "s" gives two NULs in a row, and "g" is still the third part.
    const std::string blockSeed =
        ReadFile(PathJoin(folder, "e")) + nul + ReadFile(PathJoin(folder, "s")) + nul + ReadFile(PathJoin(folder, "g"));
    DeletePathIfExists(archived, true);

    Connect::PersistentValues values;
    values.configEtag = "\"etag\"";
    values.engineVersion = "1.0";
    values.customEventCount = 3;
    core::string valuesText;
    values.ToJsonString(valuesText);

    // The adjacent literals join into one text. "grouping" lies inside "session", hence the four
    // closing braces at the end.
    const std::string connect =
        R"({"connect":{"enabled":true,"protocol_version":"2","app_running_timeout_in_sec":[0,60],)"
        R"("session":{"resume_timeout_in_sec":0,"dispatch_retry_in_sec":[0,5,0,7],)"
        R"("grouping":{"max_num_in_group":30}}}})";
    // Stops at the first seed that cannot be written and reports it through the exit code.
    if (!WriteSeed(argv[1], "block", 0, blockSeed) || !WriteSeed(argv[1], "values", 1, valuesText.c_str()) ||
        !WriteSeed(argv[1], "connect", 2, connect))
        return 1;
    return 0;
}
