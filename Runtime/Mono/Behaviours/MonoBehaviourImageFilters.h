#pragma once
// How a script behaviour with "OnRenderImage" joins its camera's image-filter chain: a behaviour
// added to the managers asks `add`, one taken out asks `remove`. The rendering bindings fill both;
// while they are unset no script joins a chain.
class MonoBehaviour;

struct MonoBehaviourImageFilterHooks
{
    void (*add)(MonoBehaviour& behaviour) = nullptr;
    void (*remove)(MonoBehaviour& behaviour) = nullptr;
};

MonoBehaviourImageFilterHooks& GetMonoBehaviourImageFilterHooks();
