// Writes the stored-listener fuzzer's seeds: one record of each mode on each event kind, a
// destroyed target, state 0, a static method, and type names with and without assembly parts.
// Usage: StoredListenersSeeds <folder>.
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Runtime/Mono/ManagedApi/Fuzz/StoredListenerRecords.h"

namespace
{
StoredListenerRecord Record(uint8_t mode, const char* method, const char* typeName = "")
{
    StoredListenerRecord record;
    record.mode = mode;
    record.methodName = method;
    record.typeName = typeName;
    record.intArgument = 5;
    record.floatArgument = 0.5f;
    record.stringArgument = "text";
    return record;
}

int WriteSeeds(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> seeds;
    for (uint8_t kind = 0; kind < 4; ++kind)
    {
        StoredListenerInput input;
        input.eventKind = kind;
        input.records = {Record(0, "Float"), Record(1, "Plain"), Record(2, "Thing", "FuzzProbe, Assembly-Fuzz"),
                         Record(3, "Int"), Record(4, "Float"), Record(5, "Text"), Record(6, "Flag")};
        seeds.emplace_back("modes-" + std::to_string(kind), WriteStoredListeners(input));
    }
    StoredListenerInput odd;
    odd.records = {Record(1, "Shared"), Record(2, "Thing", "System.Text.StringBuilder, mscorlib, Version=4.0.0.0"),
                   Record(2, "Thing", "OrvixEngine.GameObject"), Record(9, "Plain")};
    odd.records[0].state = 0;
    StoredListenerRecord dead = Record(1, "Plain");
    dead.target = 2;
    odd.records.push_back(dead);
    seeds.emplace_back("odd", WriteStoredListeners(odd));
    return WriteSeedFiles(folder, seeds);
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
