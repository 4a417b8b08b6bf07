// The managed light and skybox API's internal calls: found by their managed names, forwarding to the
// light or skybox behind the wrapper, and raising the managed null-reference exception without one.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Lighting/Bindings/LightingBindings.h"
#include "Runtime/Graphics/Lighting/Lights/TestSupport/LightWorld.h"
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"
#include "Runtime/Graphics/Materials/Bindings/TestSupport/WrapperStandIn.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Googletest builds a new fixture for every test, so each one starts with its own world.
class LightingBindingsTest : public ::testing::Test
{
protected:
    // The world takes a function that registers the further classes these tests create, including
    // Material, which the skybox call's checked cast needs to recognise.
    LightWorld m_World{[]
                       {
                           RegisterNamedObjectClass();
                           RegisterShaderClass();
                           RegisterMaterialClass();
                           RegisterSkyboxClass();
                       }};
};
} // namespace

TEST_F(LightingBindingsTest, CallsAreRegisteredUnderTheirManagedNames)
{
    // Registers directly, without going through the module, so the test covers just the table of
    // names.
    RegisterLightingInternalCalls();
    for (const char* name : {"OrvixEngine.Light::INTERNAL_get_color", "OrvixEngine.Light::INTERNAL_set_color",
                             "OrvixEngine.Skybox::set_material"})
        EXPECT_NE(RuntimeLookupInternalCall(name), nullptr) << name;
}

TEST_F(LightingBindingsTest, ColourGoesToAndComesFromTheLightsRecordUnconverted)
{
    Light* light = LightWorld::NewLight(kLightPoint);
    WrapperStandIn self(light);
    const ColorRGBA colour(0.5f, 0.25f, 2.0f, 0.75f); // above 1 and not opaque: stored as given
    Light_CUSTOM_INTERNAL_set_color(self.Get(), &colour);
    // Read through the native getter first, which checks the setter alone before the managed
    // getter is involved.
    EXPECT_EQ(light->GetColor(), colour);
    // Starts at zero in every channel, so a getter that wrote nothing would fail the comparison.
    ColorRGBA read(0, 0, 0, 0);
    Light_CUSTOM_INTERNAL_get_color(self.Get(), &read);
    EXPECT_EQ(read, colour);
    DestroyObjectImmediate(light->GetGameObjectPtr(), false);
}

TEST_F(LightingBindingsTest, SkyboxMaterialIsKeptByInstanceIDAndClearedByNullOrAnotherClass)
{
    GameObject* gameObject = LightWorld::NewGameObject();
    Skybox* skybox = LightWorld::NewObject<Skybox>();
    gameObject->AddComponentInternal(skybox);
    Material* material = LightWorld::NewObject<Material>();
    WrapperStandIn self(skybox);
    WrapperStandIn managedMaterial(material);
    Skybox_Set_Custom_PropMaterial(self.Get(), managedMaterial.Get());
    // The skybox refers to its material by instance ID, and GetMaterial resolves that ID to the
    // object.
    EXPECT_EQ(skybox->m_CustomSkybox.GetInstanceID(), material->GetInstanceID());
    EXPECT_EQ(skybox->GetMaterial(), material);

    Skybox_Set_Custom_PropMaterial(self.Get(), nullptr);
    // An instance ID of 0 stands for no object.
    EXPECT_EQ(skybox->m_CustomSkybox.GetInstanceID(), 0);

    // Sets the material again, so that the zero expected below can only come from the wrong-class
    // argument and not from the earlier null.
    Skybox_Set_Custom_PropMaterial(self.Get(), managedMaterial.Get());
    // A live object behind a valid wrapper, but of a class that is not a material.
    WrapperStandIn notAMaterial(gameObject);
    Skybox_Set_Custom_PropMaterial(self.Get(), notAMaterial.Get());
    EXPECT_EQ(skybox->m_CustomSkybox.GetInstanceID(), 0);

    // The material is an object of its own, not a component of the game object, so it has to be
    // destroyed separately.
    DestroyObjectImmediate(material, false);
    DestroyObjectImmediate(gameObject, false);
}

TEST_F(LightingBindingsTest, AWrapperWithoutTheRightObjectRaisesNullReference)
{
    GameObject* gameObject = LightWorld::NewGameObject();
    // A wrapper that exists but has no native object behind it, which differs from passing a null
    // self.
    WrapperStandIn empty(nullptr);
    // A game object is neither a light nor a skybox, so one wrapper serves as the wrong class for
    // all three calls.
    WrapperStandIn wrongClass(gameObject);
    for (WrapperStandIn* self : {&empty, &wrongClass})
    {
        ColorRGBA colour(1, 1, 1, 1);
        EXPECT_EQ(CatchRaised([&] { Light_CUSTOM_INTERNAL_get_color(self->Get(), &colour); }).className,
                  "NullReferenceException");
        EXPECT_EQ(CatchRaised([&] { Light_CUSTOM_INTERNAL_set_color(self->Get(), &colour); }).className,
                  "NullReferenceException");
        // The null material is an accepted argument on a real skybox, so the exception here comes
        // from self alone.
        EXPECT_EQ(CatchRaised([&] { Skybox_Set_Custom_PropMaterial(self->Get(), nullptr); }).className,
                  "NullReferenceException");
    }
    DestroyObjectImmediate(gameObject, false);
}
