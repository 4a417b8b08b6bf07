// The stencil material cache over real materials of the built-in "UI/Default" shader: the stencil
// settings of nested masks, sharing and counting of variants, what each variant holds, and the
// cache emptied. Expected settings are those the mask and masked-graphic rules give. What emptying
// the cache tells the graphics is in StencilClearTests.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/UI/Masks/MaskStencil.h"
#include "Managed/UI/Masks/StencilMaterialCache.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Graphics/Materials/Bindings/MaterialBindings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Texture/Bindings/GraphicsBindings.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/BuiltinShaders/UIDefaultProperties.h"

namespace
{
using OrvixEngine::UI::StencilMaterialCache;
using OrvixEngine::UI::StencilSettings;
using OrvixEngine::UI::MaskStencil::ForMask;
using OrvixEngine::UI::MaskStencil::ForMaskedGraphic;
typedef OrvixEngine::Material ManagedMaterial;

void RegisterMaterialClasses()
{
    RegisterShaderClass();
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterMaterialClass();
}

class StencilMaterialCacheTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override
    {
        StartWithEngineClasses(kUIImage, &RegisterMaterialClasses);
        RegisterMaterialInternalCalls();
        for (const InternalCallEntry& call : GetShaderInternalCalls())
            RegisterInternalCall(call.name, call.function);
        std::vector<BuiltinShaderAsset> assets;
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), assets));
        m_UIShader = MakeShader(FindBuiltinTestShader(assets, "UI/Default"));
        // A shader without the stencil properties.
        m_PlainShader = MakeShader(FindBuiltinTestShader(assets, "Unlit/Color"));
        m_Base = NewMaterial(m_UIShader, "Panel");
        StencilMaterialCache::Entries()->Clear();
    }
    void TearDown() override
    {
        StencilMaterialCache::Entries()->Clear();
        // Variants given back are destroyed at the end of a frame; then what the test made, by ID
        // since some may be gone.
        Frame(++m_Frame);
        for (int32_t instanceID : m_Made)
            if (::Object* object = ::Object::IDToPointer(instanceID))
                DestroyObjectImmediate(object, true);
        KestromCollect();
        StopWithEngineClasses();
    }

    ::Shader* MakeShader(const AuthoredShader& desc)
    {
        auto* shader = static_cast<::Shader*>(::Object::Produce(
            ::Shader::GetClassTypeRecord(), ::Shader::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(AuthorShader(desc, *shader));
        shader->PrepareOnLoadThread();
        shader->AwakeAfterLoad(0);
        m_Made.push_back(shader->GetInstanceID());
        return shader;
    }
    ManagedMaterial* NewMaterial(::Shader* shader, const char* name)
    {
        ::Material* native = ::Material::CreateMaterial(shader, 0);
        native->SetName(name);
        m_Made.push_back(native->GetInstanceID());
        return static_cast<ManagedMaterial*>(GetOrCreateScriptingWrapper(native));
    }
    static ManagedMaterial* Add(ManagedMaterial* base, const StencilSettings& s)
    {
        return StencilMaterialCache::Add(base, s.stencilID, s.operation, s.compareFunction, s.colorWriteMask,
                                         s.readMask, s.writeMask);
    }
    static float Value(ManagedMaterial* material, const char* property)
    {
        auto* native = static_cast<::Material*>(material->GetNativePointer());
        FastPropertyName name;
        name.Init(property);
        return native->GetFloat(name);
    }
    static bool Clips(ManagedMaterial* material)
    {
        auto* native = static_cast<::Material*>(material->GetNativePointer());
        return std::string(native->GetShaderKeywords().c_str()).find(UIDefaultProperties::kAlphaClipKeyword) !=
               std::string::npos;
    }
    static int32_t Count() { return StencilMaterialCache::Entries()->Count(); }

    ShaderRegistriesTestScope m_Registries;
    std::vector<int32_t> m_Made;
    int32_t m_Frame = 0;
    ::Shader* m_UIShader = nullptr;
    ::Shader* m_PlainShader = nullptr;
    ManagedMaterial* m_Base = nullptr;
};

struct Expected
{
    int32_t ref, op, compare, read, write, colour;
};

void ExpectSettings(const StencilSettings& s, const Expected& e, const char* what)
{
    EXPECT_EQ(s.stencilID, e.ref) << what;
    EXPECT_EQ(s.operation, e.op) << what;
    EXPECT_EQ(s.compareFunction, e.compare) << what;
    EXPECT_EQ(s.readMask, e.read) << what;
    EXPECT_EQ(s.writeMask, e.write) << what;
    EXPECT_EQ(s.colorWriteMask, e.colour) << what;
}

// One stencil bit per level: operation 0 keep, 1 zero, 2 replace; comparison 3 equal, 8 always.
TEST(MaskStencilTest, NestedMasksWriteOneBitPerLevelAndTheirChildrenTestAllOfThem)
{
    StencilSettings mask{}, unmask{};
    // Under one mask the mask draws with reference 1, replace, always; its child tests reference 1,
    // equal, read mask 1, write mask 0.
    ASSERT_TRUE(ForMask(0, true, mask, unmask));
    ExpectSettings(mask, {1, 2, 8, 255, 255, 15}, "outer mask");
    ExpectSettings(unmask, {1, 1, 8, 255, 255, 0}, "outer pop");
    ExpectSettings(ForMaskedGraphic(1), {1, 0, 3, 1, 0, 15}, "child of one mask");
    // The inner of two writes 3 where bit 0 is set (read 1, write 3); its children test 3.
    ASSERT_TRUE(ForMask(1, true, mask, unmask));
    ExpectSettings(mask, {3, 2, 3, 1, 3, 15}, "inner mask");
    ExpectSettings(unmask, {1, 2, 3, 1, 3, 0}, "inner pop");
    ExpectSettings(ForMaskedGraphic(2), {3, 0, 3, 3, 0, 15}, "child of two masks");
    // A hidden mask graphic still writes the stencil, with no colour.
    ASSERT_TRUE(ForMask(0, false, mask, unmask));
    EXPECT_EQ(mask.colorWriteMask, 0);
    EXPECT_EQ(mask.operation, 2);
    // The eighth level is the last; a ninth nested mask has no bit left.
    ASSERT_TRUE(ForMask(7, true, mask, unmask));
    ExpectSettings(mask, {255, 2, 3, 127, 255, 15}, "eighth mask");
    StencilSettings untouched{-1, -1, -1, -1, -1, -1};
    EXPECT_FALSE(ForMask(8, true, untouched, untouched));
    EXPECT_EQ(untouched.stencilID, -1);
}

TEST_F(StencilMaterialCacheTest, AVariantHoldsItsSettingsAndClipsOnlyWhenItWritesTheStencil)
{
    StencilSettings mask{}, unmask{};
    ASSERT_TRUE(ForMask(1, false, mask, unmask));
    struct Case
    {
        const char* what;
        StencilSettings settings;
        bool clips;
    };
    const Case cases[] = {
        {"inner mask", mask, true},
        {"inner pop", unmask, true},
        {"child of two masks", ForMaskedGraphic(2), false},
    };
    using namespace UIDefaultProperties;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ManagedMaterial* variant = Add(m_Base, c.settings);
        ASSERT_NE(variant, m_Base);
        EXPECT_EQ(Value(variant, kStencilRef), float(c.settings.stencilID));
        EXPECT_EQ(Value(variant, kStencilPassOp), float(c.settings.operation));
        EXPECT_EQ(Value(variant, kStencilCompare), float(c.settings.compareFunction));
        EXPECT_EQ(Value(variant, kStencilReadMask), float(c.settings.readMask));
        EXPECT_EQ(Value(variant, kStencilWriteMask), float(c.settings.writeMask));
        EXPECT_EQ(Value(variant, kColorWriteMask), float(c.settings.colorWriteMask));
        EXPECT_EQ(Value(variant, kAlphaClipOn), c.clips ? 1.0f : 0.0f);
        EXPECT_EQ(Clips(variant), c.clips);
        // Hidden and never saved; the base material untouched.
        EXPECT_EQ(variant->get_hideFlags(), 61);
        EXPECT_NE(KestromStringToUTF8(variant->get_name()).find("(Panel)"), std::string::npos);
        EXPECT_EQ(Value(m_Base, kStencilRef), 0.0f);
    }
    EXPECT_EQ(Count(), 3);
}

TEST_F(StencilMaterialCacheTest, TheSameSettingsShareOneCountedVariantUntilTheLastHoldGoes)
{
    const StencilSettings child = ForMaskedGraphic(1);
    ManagedMaterial* first = Add(m_Base, child);
    for (int i = 0; i < 999; ++i)
        EXPECT_EQ(Add(m_Base, child), first);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ((*StencilMaterialCache::Entries())[0]->count, 1000);
    // Another material, or one setting apart, is a variant of its own.
    ManagedMaterial* other = NewMaterial(m_UIShader, "Other");
    EXPECT_NE(Add(other, child), first);
    StencilSettings wider = child;
    wider.readMask = 3;
    EXPECT_NE(Add(m_Base, wider), first);
    EXPECT_EQ(Count(), 3);

    for (int i = 0; i < 999; ++i)
        StencilMaterialCache::Remove(first);
    EXPECT_EQ(Count(), 3);
    StencilMaterialCache::Remove(first);
    EXPECT_EQ(Count(), 2);
    // Removing what the cache did not make, or none, changes nothing.
    StencilMaterialCache::Remove(m_Base);
    StencilMaterialCache::Remove(nullptr);
    EXPECT_EQ(Count(), 2);
}

// A mask's enable and disable: the mask and pop variants taken on rebuild, given back on disable;
// the next rebuild takes the new pair before the old one goes, so an unchanged variant survives.
TEST_F(StencilMaterialCacheTest, TwoEnableCyclesOfAMaskLeaveNoEntry)
{
    StencilSettings mask{}, unmask{};
    ASSERT_TRUE(ForMask(0, true, mask, unmask));
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        ManagedMaterial* maskMaterial = Add(m_Base, mask);
        ManagedMaterial* unmaskMaterial = Add(m_Base, unmask);
        // A second rebuild while enabled trades the pair for itself.
        ManagedMaterial* again = Add(m_Base, mask);
        StencilMaterialCache::Remove(maskMaterial);
        ManagedMaterial* unmaskAgain = Add(m_Base, unmask);
        StencilMaterialCache::Remove(unmaskMaterial);
        EXPECT_EQ(again, maskMaterial);
        EXPECT_EQ(unmaskAgain, unmaskMaterial);
        EXPECT_TRUE(OrvixEngine::Object::op_Implicit(again));
        EXPECT_EQ(Count(), 2);
        StencilMaterialCache::Remove(again);
        StencilMaterialCache::Remove(unmaskAgain);
        EXPECT_EQ(Count(), 0) << "cycle " << cycle;
    }
}

TEST_F(StencilMaterialCacheTest, MaterialsThatNeedNoStencilOrCannotHaveItComeBackAsTheyAre)
{
    // No stencil reference with every colour channel: nothing to vary.
    EXPECT_EQ(StencilMaterialCache::Add(m_Base, 0, 0, 8, 15), m_Base);
    EXPECT_EQ(StencilMaterialCache::Add(nullptr, 1, 2, 8, 15), nullptr);
    // Reference 0 with no colour writes still needs a variant.
    EXPECT_NE(StencilMaterialCache::Add(m_Base, 0, 0, 8, 0), m_Base);
    // The older add makes nothing.
    EXPECT_EQ(StencilMaterialCache::Add(m_Base, 1), nullptr);
    EXPECT_EQ(Count(), 1);

    // A shader without the stencil properties: one warning per request naming the first missing.
    ManagedMaterial* plain = NewMaterial(m_PlainShader, "Plain");
    Logged().clear();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Add(plain, ForMaskedGraphic(1)), plain);
    EXPECT_EQ(CountLogged("Plain"), 2);
    EXPECT_EQ(CountLogged(UIDefaultProperties::kStencilRef), 2);
    EXPECT_EQ(Count(), 1);
}

TEST_F(StencilMaterialCacheTest, ClearAllDestroysEveryVariantWhateverItsCount)
{
    // Empty: the list stays empty.
    StencilMaterialCache::ClearAll();
    EXPECT_EQ(Count(), 0);

    const StencilSettings child = ForMaskedGraphic(1);
    ManagedMaterial* held = Add(m_Base, child);
    Add(m_Base, child);
    Add(m_Base, ForMaskedGraphic(2));
    StencilMaterialCache::ClearAll();
    EXPECT_EQ(Count(), 0);
    Frame(++m_Frame);
    EXPECT_FALSE(OrvixEngine::Object::op_Implicit(held)) << "destroyed whatever its count";
    // The next request makes a new variant with one holder.
    ManagedMaterial* fresh = Add(m_Base, child);
    EXPECT_NE(fresh, held);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ((*StencilMaterialCache::Entries())[0]->count, 1);
}
} // namespace
