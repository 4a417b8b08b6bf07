#pragma once
// Spawner: at its start, clones the scene's "Disc" twice, one to each side of it; at its sixtieth
// update it switches the left clone off and has it destroyed half a second later. SpawnMore(n) adds
// n more clones in a row below the ground (the scene's trigger asks for three).
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct Spawner : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GameObject* m_Kept;
    OrvixEngine::GameObject* m_Dropped;
    int32_t m_Updates;

    static KestromClass* ManagedClass();
    void Start();
    void Update();
    void SpawnMore(int32_t count);
};
