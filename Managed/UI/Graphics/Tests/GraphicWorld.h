#pragma once
// Tests: the core bindings' test world for the package's graphics, with real rect transforms and
// the canvas stand-ins (CanvasStandIns.h) for what this program has no module for.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "StandIns/Kestrom/KestromRuntime.h"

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

class GraphicWorld : public ::testing::Test, protected CoreApiWorld
{
protected:
    // More native classes (a fixture's own) register after the world's.
    explicit GraphicWorld(void (*registerMoreClasses)() = nullptr) : m_RegisterMoreClasses(registerMoreClasses) {}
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

private:
    void (*m_RegisterMoreClasses)();
    std::vector<std::pair<const char*, RuntimeInternalCall>> m_CallsBefore;
};
} // namespace UITest
