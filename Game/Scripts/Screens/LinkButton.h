#pragma once
// Two small behaviours of the game's scenes: an external-link button behind the grown-up gate,
// which shows only when compiled-in switch 2 is on and 3 off (never in this build), and the
// contact spawner, which turns each merging piece that touches it into its effect prefab.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"

struct LinkButton : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kAddress = "https://example.org/about";

    static KestromClass* ManagedClass();
    void Start();
    void OnClick();
    static void Open();
};

struct ContactSpawner : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GameObject* prefab;

    static KestromClass* ManagedClass();
    void OnCollisionEnter2D(OrvixEngine::Collision2D* collision);
};
