// The renderer tests' fixture: a fresh object registry with the game object, transform, renderer
// and a small concrete renderer type, the runtime statics up (renderer registry, update manager),
// and the visibility messages numbered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Camera/TestSupport/RenderingTestWorld.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"

struct RendererUpdateContext;

// A renderer component of type 9 with a unit box around its origin; it counts its sort-key
// recomputations and registers the shared test update callback.
class TestRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(TestRenderer)
public:
    enum
    {
        kTestRendererType = 9,
    };
    TestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kTestRendererType, label, mode) {}
    void ApplySortingOrder() override
    {
        ++applySortingOrderCalls;
        Renderer::ApplySortingOrder();
    }
    int applySortingOrderCalls = 0;
    // What a sorting layer's position gives, without a tag manager.
    void SetLayerValue(int16_t value) { m_SortingLayer = value; }

    // The update callback: world matrix from the transform, unit local box, transform type 0.
    static void UpdateTransforms(RendererUpdateContext* context, const TransformElement* transforms,
                                 const uint64_t* masks, uint32_t count);

protected:
    ~TestRenderer() override = default;
};

// Registers the test renderer class (after the renderer class) on the current type registry.
void RegisterTestRendererClass();

class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static TestRenderer* NewRenderer();
    // On an active game object at the position; a second renderer joins the given game object.
    static TestRenderer* NewRendererOnGameObject(const Vector3f& position = Vector3f::zero);
    static TestRenderer* AddRendererTo(GameObject& gameObject);
    static Transform* TransformOf(Renderer& renderer);
    static void Destroy(Object* object);

public:
    // "OnBecameVisible" / "OnBecameInvisible" as the renderers' game objects received them.
    static inline std::vector<std::string> s_Messages;

private:
    RenderingTestWorld m_World;
};
