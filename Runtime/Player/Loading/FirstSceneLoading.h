#pragma once
// The scene manager as the player's scene services: the first scene's load ("level0" with
// "sharedassets0.assets", build index 0, first-scene mode) that start-up requests, the empty
// active scene, the permanent scene's roots and the loading scenes at quit.
#include "Runtime/Player/Startup/PlayerStartupServices.h"

class AsyncOperation;

// Asynchronous: returns the queued operation with the caller's reference. To hold the scene back
// (the start splash), clear its scene activation at once with
// AsyncOperation::SetAllowSceneActivation(false) and set it again when the splash is done; the
// load then stops at progress 0.9 until allowed. Blocking: the scene is loaded and activated
// before the call returns; null. Null after logging when the request names no scene.
AsyncOperation* LoadFirstSceneWithSceneManager(const FirstSceneRequest& request);

// Installs the above into the start-up and lifecycle services and as the first-scene loader.
void InstallSceneManagerServices();
