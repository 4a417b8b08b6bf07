#pragma once
// What the player's start-up calls to load the first scene of the build
// ("level0" with "sharedassets0.assets", build index 0, first-scene mode).
// The scene manager must exist (CreateRuntimeSceneManager) and the build
// settings must be loaded; the caller creates the empty active scene first
// (RuntimeSceneManager::CreateEmptyActiveScene).
class AsyncOperation;

// Asynchronous: returns the queued operation with the caller's reference. To
// hold the scene back (the start splash), clear its scene activation at once
// with AsyncOperation::SetAllowSceneActivation(false) and set it again when
// the splash is done; the load then stops at progress 0.9 until allowed.
// Synchronous: the scene is loaded and activated before the call returns; null.
// Null after logging when the build settings list no scene.
AsyncOperation* LoadFirstSceneFromBuildSettings(bool asynchronous);
