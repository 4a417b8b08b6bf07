#pragma once
// Tests and benchmarks: stand-ins for the internal calls of what the UI package's test programs have
// no module for: canvas renderers (their state kept in a table: cull, depth, clipping, the vertex
// count of the last mesh set), vertex streams, meshes (the vertex count written), textures of a given size, the
// profiler calls and the rectangle-contains-point test (the rectangle in the transform's local
// space holds the point read as local coordinates). The engine's own calls are untouched.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"

class GameObject;
class Object;

namespace UITest
{
// What a canvas renderer stand-in was told.
struct RendererState
{
    bool cull = false;
    int32_t depth = 0;
    bool moved = true;
    bool clipping = false;
    OrvixEngine::Rect clipRect{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t meshesSet = 0;
    int32_t lastMeshVertices = -1;
    int32_t materialsSet = 0;
    int32_t clears = 0;
    OrvixEngine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

// Registers the stand-ins; wrappers they make point at the given live native object.
void RegisterCanvasStandIns(::Object* standInNative);
// That object (null before the stand-ins are registered): the native of other stand-ins' wrappers,
// so an engine call on one (its name) reads a real object.
::Object* StandInNative();
// A game object with a rect transform at its defaults, not yet active: the caller places it and
// activates it.
::GameObject* NewRectNative(const char* name);
void ClearCanvasStandIns();
// Forgets the package's statics (registries, queues, shared mesh and lists), before the runtime
// stops, so a world that starts again holds nothing of this one.
void ResetPackageStatics();
// The UI profiler markers added since the package's statics were last reset.
int32_t& ProfilerMarkers();
RendererState& RendererStateOf(const OrvixEngine::CanvasRenderer* renderer);
// The vertex count of the last mesh the renderer was given, -1 before any.
int32_t LastMeshVertices(const OrvixEngine::CanvasRenderer* renderer);
// A canvas renderer, texture or canvas wrapper over the stand-in native object.
OrvixEngine::CanvasRenderer* NewStandInRenderer();
OrvixEngine::Texture* NewStandInTexture(int32_t width, int32_t height);
} // namespace UITest
