#pragma once
// SceneEvent: at its start reports the custom analytics event "scene_start" with the scene's name
// and the count of its run, and logs "SceneEvent: scene_start <result>" with what the analytics
// service answered (NotInitialized without a connect client).
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct SceneEvent : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void Start();
};
