// Writes the service configuration fuzzer's seed corpus: documents with the three keys the
// handlers read, in the shapes the service sends and some it should not.
// Usage: ServiceConfigReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::pair<const char*, std::string> seeds[] = {
        {"connect", R"({"connect":{"enabled":true,"events_end_point":"https://service.example/v1/events",)"
                    R"("protocol_version":1,"app_running_timeout_in_sec":[60,120,0,300],"session":)"
                    R"({"resume_timeout_in_sec":1800,"dispatch_retry_in_sec":[1,2,30],"grouping":)"
                    R"({"max_num_in_queue":300,"max_num_in_group":2}}}})"},
        {"analytics", R"({"analytics":{"enabled":"TRUE","events":{"custom_event":{"max_name_size":"20",)"
                      R"("max_event_per_hour":100,"max_num_of_items":10.5,"max_total_items_size":[1]}}}})"},
        {"prefs", R"({"prefs":{"speed":3,"ratio":0.5,"on":true,"name":"x","wide":4294967296,"n":null,)"
                  R"("a":[1],"o":{"k":1},"speed":4}})"},
        {"all", R"({"prefs":{},"connect":{"enabled":false},"analytics":{"enabled":0}})"},
        {"wrong", R"({"connect":[1],"analytics":"x","prefs":7})"},
    };
    bool ok = true;
    for (const auto& seed : seeds)
        ok &= WriteFuzzSeed(argv[1], seed.first, seed.second);
    return ok ? 0 : 1;
}
