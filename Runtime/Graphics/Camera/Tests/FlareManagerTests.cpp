// Lens flares: a camera's entry follows its flare layer's enabled state, slots are reused after a
// deletion, the lights' flare hooks reach the manager while the flare layer class lives, and a
// render with no flare asset prepares nothing to draw.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Camera/FlareLayer.h"
#include "Runtime/Graphics/Camera/FlareManager.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
class FlareManagerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        FlareManager::Get().Clear();
    }
    void TearDown() override
    {
        FlareManager::Get().Clear();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterFlareLayerClass();
        RegisterDrawingClasses();
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
    }

    static FlareLayer* AddFlareLayer(Camera& camera)
    {
        FlareLayer* layer =
            static_cast<FlareLayer*>(Object::Produce(FlareLayer::GetClassTypeRecord(), FlareLayer::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        layer->SetDefaultValues();
        camera.GetGameObjectPtr()->AddComponentInternal(layer);
        return layer;
    }
};
} // namespace

TEST_F(FlareManagerTest, ADisabledLayerHasNoEntryAndEnablingAddsOneZeroPerSlot)
{
    FlareManager& manager = FlareManager::Get();
    manager.AddFlare();
    manager.AddFlare();
    Camera* camera = NewCameraOnGameObject();
    FlareLayer* layer = AddFlareLayer(*camera);
    ASSERT_NE(nullptr, layer);
    ASSERT_TRUE(manager.HasCamera(camera));
    layer->SetEnabled(false);
    EXPECT_FALSE(manager.HasCamera(camera));
    EXPECT_EQ(nullptr, manager.GetBrightness(camera));

    layer->SetEnabled(true);
    const dynamic_array<float>* brightness = manager.GetBrightness(camera);
    ASSERT_NE(nullptr, brightness);
    ASSERT_EQ(2u, brightness->size());
    EXPECT_EQ(0.0f, (*brightness)[0]);
    EXPECT_EQ(0.0f, (*brightness)[1]);

    // A later slot appends a 0 to every registered camera.
    manager.AddFlare();
    EXPECT_EQ(3u, manager.GetBrightness(camera)->size());
    Destroy(camera->GetGameObjectPtr());
    EXPECT_FALSE(manager.HasCamera(camera));
}

TEST_F(FlareManagerTest, ADeletedSlotIsReusedWithTheDefaultsKeptForNewSlots)
{
    FlareManager& manager = FlareManager::Get();
    EXPECT_EQ(0, manager.AddFlare());
    EXPECT_EQ(1, manager.AddFlare());
    EXPECT_EQ(2, manager.AddFlare());
    const FlareSlot& fresh = manager.GetSlots()[2];
    EXPECT_EQ(0xFFFFFFFFu, fresh.layerMask);
    EXPECT_EQ(0xFFFFFFFFu, fresh.ignoreLayers);
    EXPECT_EQ(3.0f, fresh.fadeSpeed);
    EXPECT_EQ(0, fresh.flareInstanceID);
    EXPECT_EQ(1, fresh.used);

    manager.DeleteFlare(1);
    EXPECT_EQ(0, manager.GetSlots()[1].used);
    EXPECT_EQ(3u, manager.GetSlots().size());
    EXPECT_EQ(1, manager.AddFlare());
    EXPECT_EQ(1, manager.GetSlots()[1].used);
    EXPECT_EQ(3, manager.AddFlare());

    manager.UpdateFlare(1, 77, nullptr, true, ColorRGBA(1, 0, 0, 1), 4u, 6u, 0.5f, 2.0f);
    manager.UpdateFlare(9, 1, nullptr, false, ColorRGBA(), 0, 0, 0, 0); // past the slots: nothing
    const FlareSlot& updated = manager.GetSlots()[1];
    EXPECT_EQ(77, updated.flareInstanceID);
    EXPECT_EQ(1, updated.directional);
    EXPECT_EQ(4u, updated.layerMask);
    EXPECT_EQ(6u, updated.ignoreLayers);
    EXPECT_EQ(0.5f, updated.brightness);
    EXPECT_EQ(2.0f, updated.fadeSpeed);
}

// A camera destroyed before its flare layer leaves no entry behind once the layer goes.
TEST_F(FlareManagerTest, ACameraGoneBeforeItsLayerLeavesNoEntry)
{
    Camera* camera = NewCameraOnGameObject();
    FlareLayer* layer = AddFlareLayer(*camera);
    const Camera* address = camera;
    ASSERT_TRUE(FlareManager::Get().HasCamera(address));
    GameObject* gameObject = camera->GetGameObjectPtr();
    Destroy(camera);
    layer->SetEnabled(false);
    EXPECT_FALSE(FlareManager::Get().HasCamera(address));
    Destroy(gameObject);
}

// Reusing a slot sets every camera's brightness for it back to 0.
TEST_F(FlareManagerTest, AReusedSlotStartsDarkForEveryCamera)
{
    FlareManager& manager = FlareManager::Get();
    manager.AddFlare();
    Camera* camera = NewCameraOnGameObject();
    AddFlareLayer(*camera);
    const_cast<dynamic_array<float>*>(manager.GetBrightness(camera))->operator[](0) = 0.75f;
    manager.DeleteFlare(0);
    EXPECT_EQ(0, manager.AddFlare());
    EXPECT_EQ(0.0f, (*manager.GetBrightness(camera))[0]);
    Destroy(camera->GetGameObjectPtr());
}

// The flare layer class installs the lights' flare hooks; lights never reach them here (no flare
// asset exists, so flareExists stays unset), but a caller that does lands in the slots.
TEST_F(FlareManagerTest, TheLightsFlareHooksReachTheManager)
{
    LightEffectHooks& hooks = GetLightEffectHooks();
    ASSERT_NE(nullptr, hooks.addFlare);
    EXPECT_EQ(nullptr, hooks.flareExists);
    const int32_t slot = hooks.addFlare();
    hooks.updateFlare(slot, 5, nullptr, false, ColorRGBA(0, 1, 0, 1), 2u, 6, 1.0f, 3.0f);
    EXPECT_EQ(5, FlareManager::Get().GetSlots()[size_t(slot)].flareInstanceID);
    hooks.removeFlare(slot);
    EXPECT_EQ(0, FlareManager::Get().GetSlots()[size_t(slot)].used);
}

// Without graphics settings there is no lens-flare material, so a render does nothing, even for
// the current camera with a flare layer.
TEST_F(FlareManagerTest, ARenderWithoutTheLensFlareMaterialDoesNothing)
{
    Camera* camera = NewCameraOnGameObject();
    AddFlareLayer(*camera);
    GetRenderManager()->SetCurrentCamera(camera->GetInstanceID(), nullptr);
    RenderCameraFlareLayer(*camera, Matrix4x4f::identity);
    EXPECT_EQ(nullptr, FlareManager::Get().GetMaterial());
    EXPECT_EQ(0, FlareManager::Get().GetDrawnCameraCount());
    GetRenderManager()->SetCurrentCamera(0, nullptr);
    Destroy(camera->GetGameObjectPtr());
}

// With the settings' lens-flare shader, the current camera's layer prepares the material on its
// first render and keeps it; each render finds the camera's entry and no slot to draw.
TEST_F(FlareManagerTest, ARenderPreparesTheLensFlareMaterialOnceAndDrawsNothing)
{
    GraphicsSettings* settings = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::GetClassTypeRecord(), GraphicsSettings::GetClassTypeRecord(), 0,
                        kMemBaseObject, kCreateObjectDefault));
    settings->m_LensFlare.m_Shader = PPtr<Shader>(NewOnePassShader("Hidden/Test-LensFlare"));
    SetManagerInTable(kGraphicsSettingsSlot, settings);
    Camera* camera = NewCameraOnGameObject();
    AddFlareLayer(*camera);
    Camera* other = NewCameraOnGameObject();
    GetRenderManager()->SetCurrentCamera(camera->GetInstanceID(), nullptr);

    RenderCameraFlareLayer(*camera, Matrix4x4f::identity);
    Material* material = FlareManager::Get().GetMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(static_cast<Shader*>(settings->m_LensFlare.m_Shader), material->GetShader());
    RenderCameraFlareLayer(*camera, Matrix4x4f::identity);
    EXPECT_EQ(material, FlareManager::Get().GetMaterial());
    EXPECT_EQ(2, FlareManager::Get().GetDrawnCameraCount());
    EXPECT_TRUE(FlareManager::Get().GetSlots().empty());

    // A camera without a flare layer draws none.
    GetRenderManager()->SetCurrentCamera(other->GetInstanceID(), nullptr);
    RenderCameraFlareLayer(*other, Matrix4x4f::identity);
    EXPECT_EQ(2, FlareManager::Get().GetDrawnCameraCount());

    GetRenderManager()->SetCurrentCamera(0, nullptr);
    SetManagerInTable(kGraphicsSettingsSlot, nullptr);
    Destroy(material);
    Destroy(camera->GetGameObjectPtr());
    Destroy(other->GetGameObjectPtr());
    Destroy(settings);
}
