#pragma once
// Tests: the core bindings' test world for the package's graphics, with real rect transforms and
// stand-ins for what this program has no module for: canvas renderers (their state kept in a table:
// cull, depth, clipping, the vertex count of the last mesh set), meshes (the vertex count written),
// textures of a given size, the profiler calls and the rectangle-contains-point test (the rectangle
// in the transform's local space holds the point read as local coordinates).
#include <map>
#include <string>
#include <vector>

#include "Managed/UI/Graphics/Graphic.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"

namespace UITest
{
using namespace OrvixEngine::UI;
using OrvixEngine::Canvas;
using OrvixEngine::CanvasRenderer;
using OrvixEngine::Color;
using OrvixEngine::Component;
using OrvixEngine::GameObject;
using OrvixEngine::Rect;
using OrvixEngine::RectTransform;
using OrvixEngine::Texture;
using OrvixEngine::Transform;
using OrvixEngine::Vector2;
using OrvixEngine::Vector3;

// What a canvas renderer stand-in was told.
struct RendererState
{
    bool cull = false;
    int32_t depth = 0;
    bool moved = true;
    bool clipping = false;
    Rect clipRect{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t meshesSet = 0;
    int32_t lastMeshVertices = -1;
    int32_t materialsSet = 0;
    int32_t clears = 0;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class GraphicWorld : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a rect transform of the size (pivot at its centre) under the
    // parent's.
    GameObject* NewRectObject(const char* name, GameObject* parent = nullptr, Vector2 size = {100.0f, 100.0f});
    template <class T> T* Add(GameObject* gameObject)
    {
        return static_cast<T*>(AddBehaviour(gameObject, ManagedClassOf<T>()));
    }
    KestromObject* AddBehaviour(GameObject* gameObject, KestromClass* klass);
    // The graphic's canvas renderer stand-in; its state is in Renderer(graphic).
    void GiveRenderer(Graphic* graphic);
    static RendererState& Renderer(Graphic* graphic);
    // A managed texture stand-in of the size (texel size its inverse).
    Texture* NewTexture(int32_t width, int32_t height);
    // A managed canvas wrapper over a live native object of its own.
    Canvas* NewCanvasWrapper(const char* name);
    // The canvas update's rebuild pass, as the canvases' will-render event runs it.
    void RunRebuild();
};
} // namespace UITest
