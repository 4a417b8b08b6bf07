#pragma once
// TablePreloader: reads the allowed-fraction and edge-profile tables when the first scene starts, so
// that the first piece and the first decorated outline do not pay for the documents, and says what
// it read.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct TablePreloader : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void Start();
};
