#pragma once
// One sorting layer: a render-order group with a unique ID; its value is its
// position relative to the "Default" layer (unique ID 0). Serialized as
// "SortingLayerEntry": "name" (string), "uniqueID" (unsigned int).
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

struct SortingLayerEntry
{
    core::string name;
    uint32_t uniqueID = 0;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
