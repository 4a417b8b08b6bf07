#pragma once
// OrvixEngine.Shader (property names to the engine's IDs) and OrvixEngine.SortingLayer (layers by
// their unique ID and name).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"

struct KestromString;

namespace OrvixEngine
{
struct Shader : Object
{
    static KestromClass* ManagedClass();

    bool get_isSupported();
    // -1 for null; the same name always gives the same ID.
    static int32_t PropertyToID(KestromString* name);
};

struct SortingLayer
{
    int32_t m_Id;

    static KestromClass* ManagedClass();

    // The layer's place in the sorting order (the default layer is 0).
    static int32_t GetLayerValueFromID(int32_t id);
    // 0 for an empty name or one no layer has.
    static int32_t NameToID(KestromString* name);
};
} // namespace OrvixEngine
