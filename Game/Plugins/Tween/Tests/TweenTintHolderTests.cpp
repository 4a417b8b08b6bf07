// Tints on the colour holders besides the GUI texture: a light (the lighting module's own light
// and its managed colour calls) and a GUI text (the text module's component; its material, and
// the material's colour, through stand-ins for their calls that keep each material's main
// colour here). The expected values are the tweens' end colours.
#include <gtest/gtest.h>

#include <map>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Modules/TextRendering/GUIText.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Graphics/Lighting/Bindings/LightingBindings.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Light.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIElements.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextRenderingModuleImage.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"

// The managed classes; the natives of the same names are only registered here.
namespace Api = OrvixEngine;
using OrvixEngine::Color;
using OrvixEngine::GUITexture;
typedef OrvixEngine::GameObject Thing;

namespace
{
char g_NativeStandIn;
const int32_t kMainColorID = 7;

// The GUI texts' materials, one each, and their main colours.
std::map<const Api::GUIText*, Api::Material*> s_TextMaterials;
std::map<const Api::Material*, Color> s_MainColors;

Api::Material* TextMaterial(Api::GUIText* text)
{
    Api::Material*& material = s_TextMaterials[text];
    if (material == nullptr)
    {
        material = static_cast<Api::Material*>(KestromAllocateObject(Api::Material::ManagedClass()));
        material->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
        s_MainColors[material] = Color{1, 1, 1, 1};
    }
    return material;
}
int32_t PropertyToID(KestromString*)
{
    return kMainColorID;
}
void SetColor(Api::Material* material, int32_t id, const Color* value)
{
    if (id == kMainColorID)
        s_MainColors[material] = *value;
}
void GetColor(Api::Material* material, int32_t id, Color* value)
{
    if (id == kMainColorID)
        *value = s_MainColors[material];
}

void RegisterHolderClasses()
{
    RegisterLightClass();
    RegisterGUITextClass();
}

class TweenTintHolderTest : public TweenWorld
{
protected:
    void SetUp() override
    {
        Api::Light::ManagedClass();
        Api::GUIText::ManagedClass();
        UseTransformDispatchers();
        StartTweenWorld(&RegisterHolderClasses, {kTextRenderingModuleImage});
        InitializeLightManager();
        RegisterLightingInternalCalls();
        RegisterInternalCall("OrvixEngine.GUIText::get_material", reinterpret_cast<const void*>(&TextMaterial));
        RegisterInternalCall("OrvixEngine.Shader::PropertyToID", reinterpret_cast<const void*>(&PropertyToID));
        RegisterInternalCall("OrvixEngine.Material::INTERNAL_CALL_SetColorImpl",
                             reinterpret_cast<const void*>(&SetColor));
        RegisterInternalCall("OrvixEngine.Material::INTERNAL_CALL_GetColorImpl",
                             reinterpret_cast<const void*>(&GetColor));
    }
    void TearDown() override
    {
        TweenWorld::TearDown();
        CleanupLightManager();
        s_TextMaterials.clear();
        s_MainColors.clear();
    }

    static Color TextColorOf(Thing* thing) { return s_MainColors[TextMaterial(thing->GetComponent<Api::GUIText>())]; }
};

void ExpectColor(Color expected, Color actual, const char* what)
{
    EXPECT_EQ(expected.r, actual.r) << what;
    EXPECT_EQ(expected.g, actual.g) << what;
    EXPECT_EQ(expected.b, actual.b) << what;
    EXPECT_EQ(expected.a, actual.a) << what;
}

// Each holder starts white and moves toward the end, which it reaches exactly.
TEST_F(TweenTintHolderTest, ATintEndsOnTheExactColourOfALightAndOfAGUIText)
{
    const Color end{0.25f, 0.5f, 0.75f, 0.125f};
    const struct
    {
        const char* what;
        void (*add)(Thing*);
        Color (*read)(Thing*);
    } holders[] = {
        {"light",
         [](Thing* t) {
             t->AddComponentOfType<Api::Light>()->set_color(Color{1, 1, 1, 1});
         },
         [](Thing* t) { return t->GetComponent<Api::Light>()->get_color(); }},
        {"GUI text", [](Thing* t) { t->AddComponentOfType<Api::GUIText>(); }, &TextColorOf},
    };
    for (const auto& holder : holders)
    {
        Thing* thing = NewObject(holder.what);
        holder.add(thing);
        ASSERT_EQ(holder.read(thing).r, 1.0f) << holder.what;
        TweenEngine::StartTintToEndFromValues(thing, end, 0.5f);
        RunFrames(3);
        const Color moving = holder.read(thing);
        EXPECT_LT(moving.r, 1.0f) << holder.what;
        EXPECT_GT(moving.r, end.r) << holder.what;
        RunFrames(20);
        ExpectColor(end, holder.read(thing), holder.what);
    }
}

// The first holder in the order GUI texture, GUI text, renderer, light is the one tinted.
TEST_F(TweenTintHolderTest, OnlyTheFirstHolderIsTinted)
{
    const Color white{1, 1, 1, 1};
    const Color end{0, 0, 1, 1};
    Thing* lit = NewObject("TextAndLight");
    lit->AddComponentOfType<Api::Light>()->set_color(white);
    lit->AddComponentOfType<Api::GUIText>();
    Thing* panel = NewObject("TextureAndText");
    panel->AddComponentOfType<GUITexture>()->set_color(white);
    panel->AddComponentOfType<Api::GUIText>();
    TweenEngine::StartTintToEndFromValues(lit, end, 0.2f);
    TweenEngine::StartTintToEndFromValues(panel, end, 0.2f);
    RunFrames(10);
    ExpectColor(end, TextColorOf(lit), "the GUI text before the light");
    ExpectColor(white, lit->GetComponent<Api::Light>()->get_color(), "the light not");
    ExpectColor(end, panel->GetComponent<GUITexture>()->get_color(), "the GUI texture before the GUI text");
    ExpectColor(white, TextColorOf(panel), "the GUI text not");
}
} // namespace
