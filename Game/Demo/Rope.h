#pragma once
// Rope: a line from the scene's "Disc" to its "Tap Disc", drawn by the line renderer beside it and
// moved with the discs every frame; once either disc is gone the rope is too.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"

struct Rope : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GameObject* m_From;
    OrvixEngine::GameObject* m_To;
    OrvixEngine::LineRenderer* m_Line;

    static KestromClass* ManagedClass();
    void Start();
    void Update();
};
