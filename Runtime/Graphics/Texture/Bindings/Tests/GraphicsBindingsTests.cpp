// The graphics calls through the managed classes on engine textures: property IDs, sorting layers
// by name, textures made by scripts (and refused sizes), pixels written and sampled back, and the
// readability error. Expected texts are the documented ones; pixel values are what was written.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Bindings/GraphicsBindings.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/OrvixException.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Shader.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::Color;

// Each test runs on process-wide tables: common classes, the scripting manager seam, the object
// registry and property names. SetUp saves or creates what it replaces and TearDown puts it back,
// so a test leaves nothing behind for the next one.
class GraphicsBindingsTest : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
        // Indices are assigned only after the four classes above are registered, so that the
        // assignment covers them.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        CommonScriptingClasses& common = GetCommonScriptingClasses();
        // The copy must be taken before the image is overwritten on the next line; TearDown writes
        // it back whole.
        m_Previous = common;
        common.engineCoreModuleImage = CoreModuleImage();
        // The engine's exceptions are of the core module's classes, found in the manager's images.
        m_PreviousSeam = GetScriptingManagerSeam();
        ScriptingManagerSeam seam = m_PreviousSeam;
        // Two images are reported, but index 0 yields null and index 1 the core module, so a class
        // lookup has to get past an empty slot.
        seam.getImageCount = [] { return int32_t(2); };
        seam.getImage = [](int32_t index) { return index == 1 ? CoreModuleImage() : nullptr; };
        SetScriptingManagerSeam(&seam);
        OrvixEngine::OrvixException::ManagedClass();
        RegisterCoreInternalCalls();
        RegisterGraphicsInternalCalls();
        // The registry may already exist when the fixture starts. The flag records who made it, so
        // TearDown destroys it only if this fixture did.
        m_OwnsNames = !PropertyNameRegistry::IsCreated();
        if (m_OwnsNames)
            PropertyNameRegistry::Create();
    }
    void TearDown() override
    {
        if (m_OwnsNames)
            PropertyNameRegistry::Destroy();
        // The seam and the common classes are restored before the object scope and the device go
        // away, the reverse of the order in SetUp.
        SetScriptingManagerSeam(&m_PreviousSeam);
        GetCommonScriptingClasses() = m_Previous;
        delete m_Scope;
        NullDeviceTest::TearDown();
    }
    // Reaches the engine object behind a managed texture. The pointer is set once creation has
    // bound the two, so this may be used only after New has succeeded.
    static ::Texture2D& Native(OrvixEngine::Texture2D* texture)
    {
        return *static_cast<::Texture2D*>(texture->m_CachedPointer);
    }
    // Builds a managed Color array with every element the same. SetPixels on a 4x4 texture needs
    // 16 elements, one for each texel.
    static ManagedArray<Color>* Colors(uint64_t count, Color color)
    {
        auto* colors =
            static_cast<ManagedArray<Color>*>(KestromAllocateArray(KestromArrayClass(Color::ManagedClass(), 1), count));
        for (uint64_t i = 0; i < count; ++i)
            colors->Elements()[i] = color;
        return colors;
    }

    CommonScriptingClasses m_Previous{};
    ObjectRegistryTestScope* m_Scope = nullptr;
    bool m_OwnsNames = false;
    ScriptingManagerSeam m_PreviousSeam;
    GfxLogCapture log;
};

TEST_F(GraphicsBindingsTest, PropertyIdsAreStablePerNameAndNullGivesMinusOne)
{
    EXPECT_EQ(OrvixEngine::Shader::PropertyToID(nullptr), -1);
    const int32_t tint = OrvixEngine::Shader::PropertyToID(KestromStringFromUTF8("_Tint"));
    EXPECT_EQ(OrvixEngine::Shader::PropertyToID(KestromStringFromUTF8("_Tint")), tint);
    // Going through the managed call and asking the engine directly must agree, otherwise a
    // script's ID would address another property.
    EXPECT_EQ(tint, GetPropertyNameID("_Tint")) << "the engine's own ID for the name";
    EXPECT_NE(OrvixEngine::Shader::PropertyToID(KestromStringFromUTF8("_Glow")), tint);
}

TEST_F(GraphicsBindingsTest, SortingLayerNamesNoLayerHasGiveZero)
{
    for (const char* name : {"", "No Such Layer"})
        EXPECT_EQ(OrvixEngine::SortingLayer::NameToID(KestromStringFromUTF8(name)), 0) << name;
    EXPECT_EQ(OrvixEngine::SortingLayer::NameToID(nullptr), 0);
    // 0 is also what NameToID gives for a missing layer, so this checks that such a result can be
    // passed on and yields value 0.
    EXPECT_EQ(OrvixEngine::SortingLayer::GetLayerValueFromID(0), 0);
}

TEST_F(GraphicsBindingsTest, ScriptTexturesAreCreatedWrittenAndSampled)
{
    OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(4, 4);
    ASSERT_NE(texture->m_CachedPointer, nullptr);
    EXPECT_EQ(texture->get_width(), 4);
    EXPECT_EQ(texture->get_height(), 4);
    EXPECT_EQ(Native(texture).GetStoredColorSpace(), 1) << "not linear: sRGB";
    const OrvixEngine::Vector2 texel = texture->get_texelSize();
    // Texel size is one over the side: 1 / 4 = 0.25, which a float holds exactly, so the
    // comparison needs no tolerance.
    EXPECT_EQ(texel.x, 0.25f);

    texture->SetPixels(Colors(16, {1.0f, 0.0f, 0.0f, 1.0f}));
    texture->Apply();
    // All texels are the same red, so blending neighbours cannot change the result, and the
    // channels checked are 0 or 1, which survive storage unrounded.
    const Color red = texture->GetPixelBilinear(0.5f, 0.5f);
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_EQ(red.a, 1.0f);

    // A negative side and a format no texture can have are refused by the engine.
    const struct
    {
        // Each row has a single bad value: width -1 with the usable format 4, then the usable
        // width 4 with format 9999. That way each refusal is proved by itself.
        int32_t width, format;
    } refusals[] = {{-1, 4}, {4, 9999}};
    for (const auto& r : refusals)
    {
        const RaisedException refused = CatchRaised([&] { OrvixEngine::Texture2D::New(r.width, 4, r.format, false); });
        EXPECT_EQ(refused.className, "OrvixException") << r.width << " " << r.format;
        EXPECT_EQ(refused.message, "Failed to create texture because of invalid parameters.");
    }
}

TEST_F(GraphicsBindingsTest, UnreadableTexturesRaiseOnEveryPixelAccess)
{
    OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(4, 4);
    Native(texture).SetName("Locked");
    // The lock is set on the engine object after creation. The name given above must appear in the
    // error text, which shows that the message is formatted from this texture.
    Native(texture).SetReadable(false);
    const std::string expected = "Texture 'Locked' is not readable, the texture memory can not be accessed from "
                                 "scripts. You can make the texture readable in the Texture Import Settings.";
    // Captureless lambdas convert to plain function pointers, so the calls can sit in a table.
    // SetPixels gets a full 16 colours, so that only the readability check can refuse it.
    const struct
    {
        const char* what;
        void (*access)(OrvixEngine::Texture2D*);
    } accesses[] = {
        {"GetPixelBilinear", [](OrvixEngine::Texture2D* t) { t->GetPixelBilinear(0, 0); }},
        {"SetPixels", [](OrvixEngine::Texture2D* t) { t->SetPixels(Colors(16, {})); }},
        {"Apply", [](OrvixEngine::Texture2D* t) { t->Apply(); }},
    };
    for (const auto& access : accesses)
    {
        // Each access is caught separately, so one that raises does not keep the remaining ones
        // from being tried.
        const RaisedException raised = CatchRaised([&] { access.access(texture); });
        EXPECT_EQ(raised.className, "OrvixException") << access.what;
        EXPECT_EQ(raised.message, expected) << access.what;
    }
}
} // namespace
