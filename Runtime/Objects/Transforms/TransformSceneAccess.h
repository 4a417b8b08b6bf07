#pragma once
// What transforms need of the runtime scenes, which live in the player layer
// above: the scene being loaded, the active scene and membership in a scene's
// list of root transforms. Until the player installs its implementation no
// scene exists and root transforms simply belong to none.
#include <cstdint>

class Transform;
// Owned by the player layer; transforms only keep a pointer to it.
class RuntimeScene;

class TransformSceneAccess
{
public:
    virtual ~TransformSceneAccess() {}

    // The scene on top of the scene-loading stack, or null.
    virtual RuntimeScene* GetLoadingScene() = 0;
    // The active scene, else the scene being loaded, else null.
    virtual RuntimeScene* GetActiveScene() = 0;
    // When the transform's scene-root node is not linked: links it at the head
    // of the scene's root list, sets the transform's scene and records its game
    // object as belonging to the scene.
    virtual void AddRootTransform(RuntimeScene& scene, Transform& transform) = 0;
    // -1 for none.
    virtual int32_t GetSceneHandle(const RuntimeScene* scene) = 0;
};

// Null until the player layer installs its scenes. Returns the previous one.
TransformSceneAccess* GetTransformSceneAccess();
TransformSceneAccess* SetTransformSceneAccess(TransformSceneAccess* access);
