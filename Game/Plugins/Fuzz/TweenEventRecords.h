#pragma once
// The saved argument lists the fuzzer reads, in the component's field order: the kind (1 byte),
// then each list as a count byte and its entries: keys as texts (a length byte and that many bytes),
// slots, integers, spaces, curves and repeats as 4 bytes, forms as a byte (0 none, 1 vector,
// 2 transform, 3 name, else another text), floats as 4 bytes, bools as 1, texts as a byte (0 none)
// then a text, vectors as 3 floats, colours as 4; the game objects and transforms lists hold nulls
// only; a route list holds routes, each a count byte and 4-byte indices. Input cut short ends it.
#include <cstdint>
#include <string>
#include <vector>

struct TweenEventRecord
{
    uint8_t kind = 17;
    std::vector<std::string> keys;
    std::vector<int32_t> slots;
    std::vector<uint8_t> forms;
    std::vector<int32_t> ints;
    std::vector<float> floats;
    std::vector<uint8_t> bools;
    // Empty optional texts are written as "none".
    std::vector<std::pair<bool, std::string>> texts;
    std::vector<float> vectors; // three per entry
    std::vector<float> colors;  // four per entry
    std::vector<int32_t> spaces, curves, repeats;
    uint8_t gameObjects = 0, transforms = 0;
    std::vector<std::vector<int32_t>> vectorRoutes, transformRoutes;
};

TweenEventRecord ReadTweenEventRecord(const uint8_t* data, size_t size);
std::string WriteTweenEventRecord(const TweenEventRecord& record);
