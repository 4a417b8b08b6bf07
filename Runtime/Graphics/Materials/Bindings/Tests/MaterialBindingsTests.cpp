// The managed material API's internal calls: registered under their managed names, and each
// forwarding to the material behind the wrapper with the managed side's property IDs.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Materials/Bindings/MaterialBindings.h"
#include "Runtime/Graphics/Materials/Bindings/TestSupport/WrapperStandIn.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Calls the binding functions directly, as managed code would, and checks their effect on the
// native material. Each test gets a new material whose shader declares a colour, a float and a
// texture, and the fixture keeps the matching property IDs to pass as arguments. One test looks up
// the registered names; the other writes through the bindings and reads back through the material,
// or the reverse.
class MaterialBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Materials without a usable shader fall back on the error shader, so it is loaded before
        // any material is made.
        m_Scope.LoadErrorShader();
        // There is one property for each kind of value the calls handle, and two passes, so that
        // the pass count checked later is 2.
        Shader* shader = m_Scope.MakeShader("Test/Bound",
                                            {{"_Color", kMaterialTestColor, {1, 1, 1, 1}},
                                             {"_Cutoff", kMaterialTestFloat, {0.5f, 0, 0, 0}},
                                             {"_MainTex", kMaterialTestTexture, {0, 0, 0, 0}}},
                                            {MaterialTestScope::Pass(), MaterialTestScope::Pass()});
        m_Material = m_Scope.Create(shader);
    }

    // Declared first because members are built in order and destroyed in reverse: the scope exists
    // before the property names below are looked up and outlives the other members.
    MaterialTestScope m_Scope;
    Material* m_Material = nullptr;
    int32_t m_Color = PropertyName("_Color").index;
    int32_t m_Cutoff = PropertyName("_Cutoff").index;
    int32_t m_MainTex = PropertyName("_MainTex").index;
};
} // namespace

TEST_F(MaterialBindingsTest, CallsAreRegisteredUnderTheirManagedNames)
{
    // The managed API's names, as its assembly binds them; which function each reaches is what the
    // forwarding tests below check.
    RegisterMaterialInternalCalls();
    for (const char* name :
         {"Internal_CreateWithShader", "Internal_CreateWithMaterial", "get_shader", "get_passCount", "SetPass",
          "SetFloatImpl", "SetIntImpl", "INTERNAL_CALL_SetColorImpl", "INTERNAL_CALL_GetColorImpl", "SetTextureImpl",
          "GetTextureImpl", "INTERNAL_CALL_GetTextureScaleAndOffsetImpl", "INTERNAL_CALL_SetTextureScaleImpl",
          "HasProperty", "EnableKeyword", "DisableKeyword"})
    {
        const std::string full = std::string("OrvixEngine.Material::") + name;
        EXPECT_NE(RuntimeLookupInternalCall(full.c_str()), nullptr) << full;
    }
}

TEST_F(MaterialBindingsTest, CallsForwardToTheMaterialBehindTheWrapper)
{
    // The calls used here read only the native pointer from the wrapper, so no managed runtime has
    // to run. Get returns this object's own address, so it must live as long as the calls.
    WrapperStandIn self(m_Material);
    Material_CUSTOM_SetFloatImpl(self.Get(), m_Cutoff, 0.25f);
    EXPECT_EQ(m_Material->GetFloat(PropertyName("_Cutoff")), 0.25f);
    // Writes the same property as the float call above; 3 differs from 0.25, so a call that did
    // nothing would be caught.
    Material_CUSTOM_SetIntImpl(self.Get(), m_Cutoff, 3);
    EXPECT_EQ(m_Material->GetFloat(PropertyName("_Cutoff")), 3.0f);

    const ColorRGBA red(1, 0, 0, 1);
    Material_CUSTOM_INTERNAL_CALL_SetColorImpl(self.Get(), m_Color, &red);
    ColorRGBA read;
    Material_CUSTOM_INTERNAL_CALL_GetColorImpl(self.Get(), m_Color, &read);
    EXPECT_EQ(read, red);
    // Looks in the saved properties too, so the colour is known to have reached the data the
    // material stores and not just its getter.
    EXPECT_EQ(m_Material->GetSavedProperties().m_Colors.at(PropertyName("_Color")), red);

    // The scale changes, the offset stays.
    m_Material->SetTextureScaleAndOffset(PropertyName("_MainTex"), Vector2f(1, 1), Vector2f(0.5f, 0.25f));
    // The four scale and offset numbers all differ, so swapped components would show in the
    // result.
    const Vector2f scale(2, 3);
    Material_CUSTOM_INTERNAL_CALL_SetTextureScaleImpl(self.Get(), m_MainTex, &scale);
    Vector4f tiling;
    Material_CUSTOM_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(self.Get(), m_MainTex, &tiling);
    EXPECT_EQ(tiling, Vector4f(2, 3, 0.5f, 0.25f));

    EXPECT_TRUE(Material_CUSTOM_HasProperty(self.Get(), m_Cutoff));
    // PropertyName gives an index even for a name the shader does not declare, so the false comes
    // from the material and not from the name lookup.
    EXPECT_FALSE(Material_CUSTOM_HasProperty(self.Get(), PropertyName("_Absent").index));
    EXPECT_EQ(Material_Get_Custom_PropPassCount(self.Get()), 2);
}
