// Writes the tween event fuzzer's seeds: lists saved by the component itself for a travel along a
// vector route, a tint, a kind out of range, a slot out of range and a route index out of range.
// Usage: TweenEventArgumentsSeeds <folder>.
#include <string>
#include <utility>
#include <vector>

#include "Game/Plugins/Fuzz/TweenEventRecords.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

namespace
{
int WriteSeeds(const std::string& folder)
{
    TweenEventRecord travel;
    travel.keys = {"location", "duration", "route", "repeat", "finishmessage"};
    travel.slots = {0, 0, 0, 0, 0};
    travel.forms = {1, 0, 1, 0, 0};
    travel.floats = {2.0f};
    travel.texts = {{true, "Arrived"}};
    travel.vectors = {1, 2, 3, 0, 0, 0, 4, 0, 0, 4, 4, 0};
    travel.repeats = {2};
    travel.vectorRoutes = {{1, 2, 3}};
    TweenEventRecord tint = {};
    tint.kind = 6;
    tint.keys = {"tint", "withchildren", "curve"};
    tint.slots = {0, 0, 0};
    tint.forms = {0, 0, 0};
    tint.bools = {1};
    tint.colors = {1, 0, 0, 1};
    tint.curves = {21};
    TweenEventRecord badKind = travel;
    badKind.kind = 36;
    TweenEventRecord badSlot = travel;
    badSlot.slots[1] = 9;
    TweenEventRecord badIndex = travel;
    badIndex.vectorRoutes = {{1, -4, 3}};
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"travel", WriteTweenEventRecord(travel)},     {"tint", WriteTweenEventRecord(tint)},
        {"bad-kind", WriteTweenEventRecord(badKind)},  {"bad-slot", WriteTweenEventRecord(badSlot)},
        {"bad-index", WriteTweenEventRecord(badIndex)}};
    return WriteSeedFiles(folder, seeds);
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
