#pragma once
// Where pieces get their drag inputs: mode 1 a snap cut input over the piece's outline, any other mode
// an input captured by pressing the object. The factory is one shared service, made on first use.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct PolygonMesh;
struct SceneHost;

struct CutInputFactory : KestromObject
{
    static constexpr int32_t kSnapMode = 1;

    static KestromClass* ManagedClass();
    // The outline is the mesh's current one; only the snap input reads it.
    KestromObject* Create(OrvixEngine::GameObject* owner, int32_t mode, PolygonMesh* path);
};

// The game's shared services.
struct GameServices
{
    static KestromClass* ManagedClass();
    static CutInputFactory* get_CutInputs();
    // Slot 1: the scene host, written when it wakes and cleared when it is destroyed.
    static SceneHost* get_SceneHost();
    static void set_SceneHost(SceneHost* host);
};
