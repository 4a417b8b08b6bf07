#pragma once
// Panel: while enabled, listens to the canvases' will-render event; at the first send it builds a
// quad in the bottom left corner of its overlay canvas from UI vertices (split into the mesh's
// channels, lilac) and hands it, with the canvas's default material, to the canvas
// renderer on its own game object, which the canvas draws that same frame.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct Panel : OrvixEngine::MonoBehaviour
{
    bool m_Given;

    static KestromClass* ManagedClass();
    void OnEnable();
    void OnDisable();
    void Rebuild();
};
