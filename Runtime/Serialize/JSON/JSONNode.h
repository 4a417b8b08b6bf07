#pragma once
// An opaque JSON node for the visitor headers, which stay free of RapidJSON;
// JSONDocument.h turns it into the RapidJSON value it stands for.
#include <cstdint>

struct JSONNode;

// Room for one RapidJSON value on the C++ stack: the writer's temporary node.
struct alignas(8) JSONNodeStorage
{
    unsigned char bytes[24];
};
