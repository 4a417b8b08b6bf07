// Renderers' animated properties: the two attribute-path grammars (material slots, material
// properties), slot reads and writes inside and past the list, material values from the property
// block or the materials, writes into the block, the emission hand-over test, receive shadows and
// the line width multiplier.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/RendererAnimationProperties.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/GameObjects/Component.h"

namespace
{
// Tests the free functions that animation uses to reach a renderer's values, run against a real
// LineRenderer. A path is first parsed into a 32-bit attribute that holds a kind, a component and
// a name hash; binding then swaps the hash for a property ID, and the read and write functions
// take the bound form. The path tests check the parsing alone, while the fixture tests bind
// through a helper and look at what the renderer or its property block holds afterwards. Material
// slots skip the binding and are addressed by plain index.
uint32_t KindOf(uint32_t attribute)
{
    // The kind fills the two top bits, so the unsigned shift leaves a value from 0 to 3 with
    // nothing to mask.
    return attribute >> 30;
}
uint32_t ComponentOf(uint32_t attribute)
{
    // Bits 28 and 29 hold the component, just below the kind: "_Color.a" gives 3 here and
    // "_Offset.z" gives 2.
    return (attribute >> 28) & 3u;
}

class RendererAnimationPropertiesTest : public ::testing::Test
{
protected:
    RendererAnimationPropertiesTest()
        : m_Scope(&RegisterComponentClass, &RegisterRendererClass, &RegisterLineRendererClass)
    {
    }
    void SetUp() override
    {
        // The unchecked cast holds because the LineRenderer record itself is passed as the type to
        // produce.
        line = static_cast<LineRenderer*>(Object::Produce(LineRenderer::GetClassTypeRecord(),
                                                          LineRenderer::GetClassTypeRecord(), 0, kMemBaseObject,
                                                          kCreateObjectDefault));
        // Later tests count on the default state: no property block yet, and a width multiplier of
        // 1.
        line->SetDefaultValues();
    }
    // Runs before the fixture's members are destroyed, so the scope is still there to destroy the
    // line.
    void TearDown() override { m_Scope.Destroy(line); }

    // Binds a material-property path (which must parse) to the renderer's form.
    static uint32_t Bound(const char* path)
    {
        uint32_t attribute = 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
        // void functions. After a failed parse the bind below still runs.
        EXPECT_TRUE(ParseRendererMaterialPropertyPath(path, false, attribute)) << path;
        return BindRendererMaterialProperty(attribute);
    }

    // Holds the registered classes and makes the shaders and materials, so it has to exist before
    // SetUp produces the line.
    MaterialTestScope m_Scope;
    LineRenderer* line = nullptr;
};
} // namespace

// Each row gives a path, whether the curve holds references, and the expected outcome. Slots are
// references, so "data[2]" parses for a reference curve and fails for a value curve. An index
// without digits, as in "data[x]", counts as slot 0, while an index too large for the slot fails.
TEST(RendererAnimationPathsTest, MaterialSlotPaths)
{
    const struct
    {
        const char* path;
        bool reference;
        bool parses;
        // Compared only in rows that parse; the 0 in the others is filler.
        uint32_t slot;
    } cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},
        {"m_Materials.Array.data[2]", false, false, 0},
        {"m_Materials.Array.data2]", true, false, 0}, // no "[": the prefix does not match
        {"m_Materials.Array.data[x]", true, true, 0},
        {"m_Materials.Array.data[0]", true, true, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        // Mended: every negative slot fails, not only -1 (a slot of -5 passed "slot < count").
        {"m_Materials.Array.data[-5]", true, false, 0},
        {"m_Materials.Array.data[99999999999]", true, false, 0},
        {"m_Materials.Array.data[3", true, false, 0},
        {"", true, false, 0},
        {"m_Colors.Array.data[1]", true, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // No row expects 77, so a parse that succeeds without writing the slot is caught even
        // where slot 0 is expected.
        uint32_t slot = 77;
        EXPECT_EQ(ParseRendererMaterialSlotPath(c.path, c.reference, slot), c.parses);
        if (c.parses)
        {
            EXPECT_EQ(slot, c.slot);
        }
    }
}

TEST(RendererAnimationPathsTest, MaterialPropertyPaths)
{
    // There is no fixture here, and parsing registers property names, so the registries must be up
    // before the first parse.
    ShaderRegistriesTestScope registries;
    const struct
    {
        const char* path;
        bool parses;
        // The letter after the last dot decides both: r, g, b, a mean a colour and x, y, z, w a
        // vector, each numbered 0 to 3. Without such a suffix the property is a float with
        // component 0.
        uint32_t kind, component;
        const char* name;
    } cases[] = {
        {"material._Color.a", true, kRendererPropertyColor, 3, "_Color"},
        {"material._Color.r", true, kRendererPropertyColor, 0, "_Color"},
        {"material._Offset.z", true, kRendererPropertyVector, 2, "_Offset"},
        {"material._Offset.w", true, kRendererPropertyVector, 3, "_Offset"},
        {"material._Glossiness", true, kRendererPropertyFloat, 0, "_Glossiness"},
        {"material._Color.rgb", false, 0, 0, nullptr}, // the dot is not second-to-last
        {"material._Color.q", false, 0, 0, nullptr},
        {"materials._Color.r", false, 0, 0, nullptr},
        {"m_Materials.Array.data[0]", false, 0, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        uint32_t attribute = 0;
        EXPECT_EQ(ParseRendererMaterialPropertyPath(c.path, false, attribute), c.parses);
        // Rows that fail have a null name and no attribute to take apart.
        if (!c.parses)
            continue;
        EXPECT_EQ(KindOf(attribute), c.kind);
        EXPECT_EQ(ComponentOf(attribute), c.component);
        // Only 28 bits of the hash fit beside the kind and component, so both sides are masked
        // before comparing.
        EXPECT_EQ(attribute & 0x0FFFFFFFu, GetPropertyNameHash(c.name) & 0x0FFFFFFFu);
        // The name was registered: binding finds its ID again from the hash.
        EXPECT_EQ(BindRendererMaterialProperty(attribute) & 0x0FFFFFFFu, uint32_t(GetPropertyNameID(c.name)));
        // Binding replaces the low 28 bits only; the kind and component in the top four must come
        // through unchanged.
        EXPECT_EQ(BindRendererMaterialProperty(attribute) & 0xF0000000u, attribute & 0xF0000000u);
    }
    uint32_t attribute = 0;
    // The same path parses in the table above with the flag false, so the flag alone makes it
    // fail.
    EXPECT_FALSE(ParseRendererMaterialPropertyPath("material._Color.r", true, attribute)) << "a reference curve";
}

TEST_F(RendererAnimationPropertiesTest, SlotWritesStayInsideTheList)
{
    Shader* shader = m_Scope.MakeShader("Test/Plain", {}, {MaterialTestScope::Pass()});
    Material* first = m_Scope.Create(shader);
    Material* second = m_Scope.Create(shader);
    line->SetMaterialCount(2);
    // Slot 0 is filled through the renderer's own setter and slot 1 through the tested function,
    // so the two reads show that the write hit its own slot only.
    line->SetMaterialID(0, first->GetInstanceID());
    SetRendererMaterialSlot(*line, 1, second->GetInstanceID());
    EXPECT_EQ(GetRendererMaterialSlot(*line, 1), second->GetInstanceID());
    EXPECT_EQ(GetRendererMaterialSlot(*line, 0), first->GetInstanceID());
    // Past the list: ignored, nothing grows; reads give 0.
    SetRendererMaterialSlot(*line, 2, first->GetInstanceID());
    // 0xFFFFFFFB is -5 when read as signed, which would pass a signed "slot < 2" test; as an
    // unsigned number it lies far past the list.
    SetRendererMaterialSlot(*line, 0xFFFFFFFBu, first->GetInstanceID());
    EXPECT_EQ(line->GetMaterialCount(), 2);
    EXPECT_EQ(GetRendererMaterialSlot(*line, 2), 0);
    EXPECT_EQ(GetRendererMaterialSlot(*line, 0xFFFFFFFBu), 0);
}

TEST_F(RendererAnimationPropertiesTest, ValuesComeFromTheBlockElseTheFirstMaterialWithTheProperty)
{
    // Each shader declares one property the other lacks, so it is clear which material a value
    // came from.
    Shader* plain = m_Scope.MakeShader("Test/Plain", {{"_Glossiness", kMaterialTestFloat, {0.5f, 0, 0, 0}}},
                                       {MaterialTestScope::Pass()});
    Shader* coloured = m_Scope.MakeShader("Test/Coloured", {{"_Color", kMaterialTestColor, {0.25f, 0.5f, 0.75f, 1}}},
                                          {MaterialTestScope::Pass()});
    line->SetMaterialCount(2);
    line->SetMaterialID(0, m_Scope.Create(plain)->GetInstanceID());
    line->SetMaterialID(1, m_Scope.Create(coloured)->GetInstanceID());
    // Only the second material has _Color.
    EXPECT_FLOAT_EQ(GetRendererMaterialPropertyValue(*line, Bound("material._Color.r")), 0.25f);
    // The channels of the default colour differ, so reading the wrong component would show: b is
    // component 2 and gives 0.75.
    EXPECT_FLOAT_EQ(GetRendererMaterialPropertyValue(*line, Bound("material._Color.b")), 0.75f);
    EXPECT_FLOAT_EQ(GetRendererMaterialPropertyValue(*line, Bound("material._Glossiness")), 0.5f);
    // Parsing registers the name, but neither a block nor a material has the property, so the read
    // ends at 0.
    EXPECT_EQ(GetRendererMaterialPropertyValue(*line, Bound("material._Missing")), 0.0f);

    // Written: the block holds it from then on, the materials stay as they were.
    ColorRGBA emission;
    // False means there is no emission to hand over; the value is still written, and the 0.9 now
    // hides the material's 0.5.
    EXPECT_FALSE(SetRendererMaterialPropertyValue(*line, Bound("material._Glossiness"), 0.9f, emission));
    EXPECT_FLOAT_EQ(GetRendererMaterialPropertyValue(*line, Bound("material._Glossiness")), 0.9f);
    ASSERT_NE(line->GetPropertyBlock(), nullptr);
}

TEST_F(RendererAnimationPropertiesTest, ComponentWriteStartsFromZeroInANewBlock)
{
    // The first write has to create the block, so the test is meaningless if one already exists.
    ASSERT_EQ(line->GetPropertyBlock(), nullptr);
    ColorRGBA emission;
    SetRendererMaterialPropertyValue(*line, Bound("material._Color.g"), 0.5f, emission);
    const ShaderPropertySheet* block = line->GetPropertyBlock();
    ASSERT_NE(block, nullptr);
    // A colour component is stored as part of a whole vector entry, so the lookup asks for the
    // vector type.
    const int index = block->FindPropertyIndex(GetPropertyNameID("_Color"), kShaderPropVector);
    ASSERT_GE(index, 0);
    const Vector4f colour = block->GetVector(index);
    EXPECT_EQ(colour.x, 0.0f);
    EXPECT_FLOAT_EQ(colour.y, 0.5f);
    EXPECT_EQ(colour.z, 0.0f);
    EXPECT_EQ(colour.w, 0.0f);
    // A second property joins the existing block, and its w component reads back through the
    // block.
    SetRendererMaterialPropertyValue(*line, Bound("material._Offset.w"), 2.0f, emission);
    EXPECT_EQ(GetRendererMaterialPropertyValue(*line, Bound("material._Offset.w")), 2.0f);
}

// The hand-over needs three things at once: the _EmissionColor property, its third component and a
// dynamic lightmap. Each false row breaks one of them. The third component counts whether it is
// spelled b or z, and 0xFFFD is still a usable lightmap index while 0xFFFE is not.
TEST_F(RendererAnimationPropertiesTest, EmissionGoesToTheRealtimeGIOnlyWithBlueAndADynamicLightmap)
{
    const struct
    {
        const char* path;
        uint16_t dynamicLightmap;
        bool handedOver;
    } cases[] = {
        {"material._EmissionColor.b", 0xFFFE, false}, // no dynamic lightmap
        {"material._EmissionColor.b", 0xFFFD, true},  {"material._EmissionColor.g", 3, false},
        {"material._EmissionColor.z", 0, true},       {"material._Color.b", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Drops what the previous row wrote, so each row starts without a block.
        line->ReleasePropertyBlock();
        line->GetRendererData().m_DynamicLightmapIndex = c.dynamicLightmap;
        // No row writes 9, so a blue of 0.5 afterwards must come from the call.
        ColorRGBA emission(9, 9, 9, 9);
        EXPECT_EQ(SetRendererMaterialPropertyValue(*line, Bound(c.path), 0.5f, emission), c.handedOver);
        if (c.handedOver)
        {
            EXPECT_FLOAT_EQ(emission.b, 0.5f);
        }
    }
}

TEST_F(RendererAnimationPropertiesTest, ReceiveShadowsAndLineWidth)
{
    // The written float becomes a switch by its magnitude: -1 turns shadows on just as 0.002 does,
    // while 0.0005 and -0.0009 count as off. The read gives exactly 0 or 1, not the value written.
    const struct
    {
        float value;
        float read;
    } cases[] = {{0.0005f, 0.0f}, {-1.0f, 1.0f}, {0.002f, 1.0f}, {-0.0009f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        SetRendererReceiveShadows(line, c.value);
        EXPECT_EQ(GetRendererReceiveShadows(line), c.read);
        EXPECT_EQ(line->GetReceiveShadows(), c.read != 0.0f);
    }

    SharedLineParameters* held = line->GetSharedParameters();
    // The second reference makes the parameters shared, which is what forces the width write below
    // to copy them.
    held->Retain();
    SetLineRendererWidthMultiplier(line, 3.5f);
    EXPECT_EQ(GetLineRendererWidthMultiplier(line), 3.5f);
    // Written into a private copy: what a geometry job holds keeps its width.
    EXPECT_EQ(held->parameters.widthMultiplier, 1.0f);
    // Balances the Retain above; the pointer must not be used after this.
    held->Release();
}
