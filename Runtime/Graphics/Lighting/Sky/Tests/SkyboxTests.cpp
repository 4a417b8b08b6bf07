// The skybox component among game objects: its stored form, which material a camera's sky takes,
// and the sun the skybox shaders see.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Lighting/Lights/Tests/LightTestSupport.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"
#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Checks the skybox component, the choice of a camera's sky material and the sun values handed to
// shaders, using real engine objects and a null graphics device. The fixture adds its classes to
// those of the light tests and offers helpers that make bare objects and install render settings.
// Tests that need settings put a fresh set in the manager table, which teardown empties again. The
// render settings hooks are shared state as well, so the sun test swaps them in, drives them
// through a flag and puts the earlier set back at its end.
class SkyboxTest : public LightTest
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterNamedObjectClass();
        RegisterShaderClass();
        RegisterMaterialClass();
        RegisterGameManagerClasses();
        RegisterRenderSettingsClass();
        RegisterSkyboxClass();
    }
    void TearDown() override
    {
        // Empties the slot first, so the table does not still name this test's settings while the
        // base fixture tears down.
        SetManagerInTable(kRenderSettingsSlot, nullptr);
        LightTest::TearDown();
    }
    // Produces a T directly from its own type record, which is what makes the downcast valid. It
    // serves for materials, which sit on no game object, and for a component about to be filled
    // from bytes.
    template <class T> static T* Bare()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // A second call in the same test replaces the pointer in the slot, so each case of a loop
    // starts from default settings.
    RenderSettings* ActiveSettings()
    {
        RenderSettings* settings = NewObject<RenderSettings>();
        SetManagerInTable(kRenderSettingsSlot, settings);
        return settings;
    }
};
} // namespace

TEST_F(SkyboxTest, StoredFormAndMaterial)
{
    Skybox* skybox = NewObject<Skybox>();
    EXPECT_TRUE(skybox->GetEnabled());
    EXPECT_EQ(skybox->GetMaterial(), nullptr);
    Material* material = Bare<Material>();
    skybox->SetMaterial(material);
    EXPECT_EQ(skybox->GetMaterial(), material);
    // The field refers to the material by instance ID, so the stored ID is checked as well as the
    // resolved pointer.
    EXPECT_EQ(skybox->m_CustomSkybox.GetInstanceID(), material->GetInstanceID());

    TypeTree tree;
    BuildObjectTypeTree(*skybox, tree);
    const TypeTreeIterator root = tree.Root();
    // Exactly three fields are stored. A failed count stops the test here, before the name lookups
    // run on a tree of another shape.
    ASSERT_EQ(root.CountChildren(), 3u);
    EXPECT_STREQ(root.Children().Name(), "m_GameObject");
    EXPECT_STREQ(root.FindChild("m_Enabled").Type(), "UInt8");
    EXPECT_STREQ(root.FindChild("m_CustomSkybox").Type(), "PPtr<Material>");

    ByteArray bytes = WriteObjectBytes(*skybox);
    // The copy has no material until the read, so getting the same pointer back shows that the
    // reference was stored and resolves to the live object.
    Skybox* copy = Bare<Skybox>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetMaterial(), material);

    // The functor records the IDs it is handed and here shifts them by 100. The material reference
    // is the last one visited, so its old ID is in seen.back().first; an ID of 12 would leave 112
    // in the field.
    RecordingIDFunctor functor(100);
    InstanceIDRemapTransfer transfer(&functor, true);
    skybox->TransferInstanceIDRemap(transfer);
    ASSERT_FALSE(functor.seen.empty());
    EXPECT_EQ(functor.seen.back().first, material->GetInstanceID());
    EXPECT_EQ(skybox->m_CustomSkybox.GetInstanceID(), material->GetInstanceID() + 100);

    skybox->SetMaterial(nullptr);
    EXPECT_EQ(skybox->m_CustomSkybox.GetInstanceID(), 0);
}

// The camera's own skybox wins only while it is enabled and has a material; else the scene's.
TEST_F(SkyboxTest, WhichMaterialACameraDraws)
{
    Material* own = Bare<Material>();
    Material* scene = Bare<Material>();
    struct Case
    {
        const char* name;
        bool hasSkybox;
        bool enabled;
        bool hasMaterial;
        bool sceneMaterial;
        Material* expected;
    };
    // In the first row the enabled and hasMaterial columns are not used, as no component is made.
    // In the fifth the component is enabled but neither it nor the scene has a material, so the
    // answer is null.
    const Case cases[] = {
        {"no skybox component", false, true, false, true, scene},
        {"enabled with a material", true, true, true, true, own},
        {"disabled with a material", true, false, true, true, scene},
        {"enabled without a material", true, true, false, true, scene},
        {"nothing at all", true, true, false, false, nullptr},
        {"own material, scene without", true, true, true, false, own},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSettings* settings = ActiveSettings();
        settings->m_SkyboxMaterial = PPtr<Object>(c.sceneMaterial ? scene : nullptr);
        GameObject* camera = NewGameObject();
        if (c.hasSkybox)
        {
            Skybox* skybox = NewObject<Skybox>();
            skybox->SetMaterial(c.hasMaterial ? own : nullptr);
            camera->AddComponentInternal(skybox);
            skybox->SetEnabled(c.enabled);
        }
        EXPECT_EQ(GetCameraSkyboxMaterial(camera), c.expected);
    }
    // With neither settings in the slot nor a camera there is nowhere to take a material from, and
    // the call must return null rather than follow either pointer.
    SetManagerInTable(kRenderSettingsSlot, nullptr);
    EXPECT_EQ(GetCameraSkyboxMaterial(nullptr), nullptr);
}

// The sun's light falls along its forward axis, reversed; while a reflection probe renders the
// sky sees no sun colour.
TEST_F(SkyboxTest, TheSkySeesTheSun)
{
    // A static local can be read by a lambda with an empty capture list, so the hook sees the flag
    // change later in the test.
    static bool s_InProbe = false;
    RenderSettingsHooks hooks;
    hooks.isRenderingReflectionProbe = [] { return s_InProbe; };
    const RenderSettingsHooks previous = SetRenderSettingsHooks(hooks);
    ActiveSettings();
    Light* sun = NewLight(kLightDirectional);
    sun->SetColor(ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    // Turned a quarter about y: local forward (0, 0, 1) points along +x, so the light comes from -x.
    TransformOf(sun->GetGameObjectPtr())->SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));

    GfxDeviceNull device;
    InitializeBuiltinShaderParamNames();
    int position = -1, color = -1;
    // These are assertions because the positions index the vector array below, and a position left
    // at -1 would read before its start.
    ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &position));
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &color));
    SetupSkyboxLighting(device);
    // This points into the device's own state, so the values written by the second setup call are
    // read through it without fetching it again.
    const Vector4f* vectors = device.GetBuiltinState().vectors;
    EXPECT_NEAR(vectors[position].x, -1.0f, 1e-6f);
    EXPECT_NEAR(vectors[position].y, 0.0f, 1e-6f);
    EXPECT_NEAR(vectors[position].z, 0.0f, 1e-6f);
    EXPECT_EQ(vectors[position].w, 0.0f);
    // The expected colour is the light's computed final colour, not the raw value given to
    // SetColor. The r > b check makes sure the comparison was not between two blacks or greys.
    const ColorRGBA& final = sun->GetSharedLightData().m_FinalColor;
    EXPECT_EQ(vectors[color], Vector4f(final.r, final.g, final.b, final.a));
    EXPECT_GT(final.r, final.b);

    // Only the flag changes between the two setup calls, so the zero colour must come from the
    // hook and not from the light.
    s_InProbe = true;
    SetupSkyboxLighting(device);
    EXPECT_EQ(vectors[color], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    s_InProbe = false;
    SetRenderSettingsHooks(previous);
}
