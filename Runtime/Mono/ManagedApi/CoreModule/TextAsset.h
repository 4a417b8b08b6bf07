#pragma once
// OrvixEngine.TextAsset: an asset's text, read by the engine as UTF-8 up to its first zero byte.
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"

struct KestromString;

namespace OrvixEngine
{
struct TextAsset : Object
{
    static KestromClass* ManagedClass();

    KestromString* get_text();
};
} // namespace OrvixEngine
