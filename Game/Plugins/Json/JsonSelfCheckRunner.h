#pragma once
// JsonSelfCheckRunner: shows its start text, then runs the five checks ten seconds after it
// starts and three seconds apart, and shows its finish text. The steps follow the real time
// since start-up (Time.realtimeSinceStartup), which the device clock does not move.
#include <cstdint>

#include "Game/Plugins/Json/JsonSelfCheck.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct JsonSelfCheckRunner : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GameObject* display;
    OrvixEngine::TextMesh* textMesh;
    float referenceTime;
    int32_t step;
    JsonSelfCheck* checks;
    bool finished;

    static KestromClass* ManagedClass();
    // A new runner's step is 5 until it starts.
    void Construct();

    void BeginChecks();
    void Tick();
    void RunStep();
};
