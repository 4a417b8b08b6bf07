#pragma once
// A UI text that shows the game's text for its key, in the language's font of its kind.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct LocalizedLabel : OrvixEngine::MonoBehaviour
{
    int32_t fontKind;
    KestromString* textKey;
    bool upperCase;

    static const char* const kNoTextMessage;

    static KestromClass* ManagedClass();
    void Start() { Refresh(); }
    // Without a text component on the object only an error is logged.
    void Refresh();
    void SetKey(KestromString* key);
};
