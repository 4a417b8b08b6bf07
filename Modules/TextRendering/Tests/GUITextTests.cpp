// GUI texts: their screen rectangles (pixel correct and in screen units), the font and material
// choice with the built-in font's messages, the text mesh they share with the cache, and the
// element's own material instance.
#include <gtest/gtest.h>

#include <string>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/Tests/TextTestSupport.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

using TextRendering::Font;
using TextRenderingPrivate::GUIText;

namespace
{
// Checks where GUI texts land on screen, which font and material they pick, and when they share a
// cached mesh. The fixture builds the object system by hand: it registers the classes, wires up
// message dispatch, starts the font engine and installs this function as the screen size hook, so
// expected pixels can be worked out from 200 x 100. NewText then makes a game object with a
// transform and a text element, and the tests call the element directly. Most expected sizes come
// from Bounds, which asks the same mesh cache as the element, so they do not depend on glyph
// numbers written into the tests.
Vector2f TestScreen()
{
    return Vector2f(200.0f, 100.0f);
}

// Game objects with transforms and GUI texts beside the hand-made static font of the text tests,
// on a 200 x 100 screen.
class GUITextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
        ResetTextureDeviceCaps();
        m_Scope = new ObjectRegistryTestScope();
        m_Messages = new MessageDescriptorListTestScope();
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
        RegisterMeshClass();
        TextRendering::RegisterFontClass();
        RegisterShaderClass();
        RegisterMaterialClass();
        RegisterBehaviourClass();
        RegisterGameObjectClass();
        RegisterTransformClass();
        RegisterGUIElementClass();
        RegisterGUITextClass();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        // Type indices are handed out once all classes above are registered, so a new class
        // belongs before this line. The message table is then initialized from the registry, the
        // classes' initialize callbacks run, and the support bits are built last.
        registry->AssignRuntimeTypeIndices();
        MessageDispatchTable& table = GetMessageDispatchTable();
        table.Initialize(registry, Object::GetClassTypeRecord());
        registry->CallInitializeCallbacks();
        table.BuildSupportBits();
        Texture::InitializeClass();
        TextRendering::InitializeFontEngine();
        SetBackendGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        SetFrameClock(&m_Clock);
        // The previous hooks are kept so that TearDown can put them back for whatever runs next.
        CameraHooks hooks;
        hooks.screenSize = &TestScreen;
        m_PreviousHooks = SetCameraHooks(hooks);
        // The built-in font found by a text is remembered across calls, so it is forgotten here
        // and again in TearDown; otherwise one test's font would decide the outcome of the next.
        ResetGUITextBuiltinFont();
        m_Font = NewStaticFont();
        m_Material = Material::CreateMaterial(nullptr, 0);
        // The font carries a material of its own, which texts without one fall back to.
        m_Font->SetMaterialInstanceID(m_Material->GetInstanceID());
    }

    void TearDown() override
    {
        ResetGUITextBuiltinFont();
        SetCameraHooks(m_PreviousHooks);
        // The cached meshes are released while the registry and its objects still stand; the
        // cleanup callbacks and the deletion of the scope follow.
        FlushTextMeshCache();
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        delete m_Scope;
        TextRendering::CleanupFontEngine();
        SetFrameClock(nullptr);
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        Texture::CleanupClass();
        ResetTextureDeviceCaps();
        // Runs before the two transform dispatchers are destroyed, the reverse of SetUp, which
        // runs the initializations before creating them.
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
        delete m_Messages;
    }

    // The text fixture's hand-made font (size 10, ascent 8, line spacing 12).
    Font* NewStaticFont()
    {
        Font* font = static_cast<Font*>(
            Object::Produce(Font::GetClassTypeRecord(), Font::GetClassTypeRecord(), 0, kMemFont, kCreateObjectDefault));
        font->SetDefaultValues();
        font->SetName("Static");
        font->SetFontSize(10);
        font->SetLineSpacing(12.0f);
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_Ascent = 8.0f;
        impl.m_Descent = -2.0f;
        // The glyphs are entered by hand with their rectangles and advances, so layout needs
        // neither a font file nor rasterizing, and the results are the same on each machine.
        for (const TestFontGlyph& glyph : kTestFontGlyphs)
            impl.AddCharacterInfo(glyph.uv, glyph.vert, glyph.character, glyph.flipped, 0, 0, glyph.advance, 1.0f);
        return font;
    }

    GUIText* NewText(const char* text, const Vector3f& position, Font* font)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        gameObject->SetDefaultValues();
        Transform* transform = static_cast<Transform*>(Object::Produce(
            Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        transform->SetDefaultValues();
        gameObject->AddComponentInternal(transform);
        GUIText* element = static_cast<GUIText*>(Object::Produce(
            GUIText::GetClassTypeRecord(), GUIText::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        element->SetDefaultValues();
        element->m_Text = text;
        // A null font is stored as instance ID 0, which sends the element to the built-in font.
        element->m_Font = PPtr<Object>(font != nullptr ? font->GetInstanceID() : 0);
        gameObject->AddComponentInternal(element);
        // Text and font are set before the element is added and activated. The position comes
        // afterwards, through the transform. Anchor, alignment, colour and pixel correctness keep
        // their defaults unless a test changes them.
        gameObject->Activate();
        transform->SetLocalPosition(position);
        return element;
    }

    // The bounds of the text's cache entry (the text mesh's own layout).
    Rectf Bounds(GUIText& element)
    {
        // Measures with m_Font whatever font the element holds. A missing mesh gives an empty
        // rectangle, so tests assert a positive size where a comparison of two zeros would prove
        // nothing.
        CachedTextMesh* mesh = element.GetTextMesh(*m_Font);
        return mesh != nullptr ? mesh->GetBounds() : Rectf();
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    MessageDescriptorListTestScope* m_Messages = nullptr;
    // These tests look at rectangles, materials and meshes, not at texels, so the plain null
    // device is enough.
    GfxDeviceNull m_Device;
    SettableFrameClock m_Clock;
    CameraHooks m_PreviousHooks;
    Font* m_Font = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(GUITextTest, PixelCorrectAtTheOriginHangsBelowTheBottomLeftPlusTheOffset)
{
    GUIText* text = NewText("ab", Vector3f(0.0f, 0.0f, 0.0f), m_Font);
    text->m_PixelOffset = Vector2f(3.0f, 4.0f);
    const Rectf bounds = Bounds(*text);
    ASSERT_GT(bounds.width, 0.0f);
    ASSERT_GT(bounds.height, 0.0f);
    const Rectf r = text->GetScreenRect(Rectf(0, 0, 1, 1));
    // Anchor 0 is the upper left: the text's top-left corner sits at the offset, the text below it.
    EXPECT_FLOAT_EQ(r.x, 3.0f);
    // Screen y grows upwards, so y plus height is the top edge. It sits at the offset's 4, and the
    // text reaches down from there, below the screen's bottom edge if it is taller than 4 pixels.
    EXPECT_FLOAT_EQ(r.y + r.height, 4.0f);
    EXPECT_FLOAT_EQ(r.width, bounds.width);
    EXPECT_FLOAT_EQ(r.height, bounds.height);
    // The position is in screen units, rounded to whole pixels.
    static_cast<Transform*>(text->GetGameObject().GetTransformComponent())
        ->SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
    const Rectf centred = text->GetScreenRect(Rectf(0, 0, 1, 1));
    // Half of 200 plus the offset 3 gives 103, and half of 100 plus the offset 4 gives 54.
    EXPECT_FLOAT_EQ(centred.x, 103.0f);
    EXPECT_FLOAT_EQ(centred.y + centred.height, 54.0f);
}

TEST_F(GUITextTest, MiddleCentreAnchorCentresTheTextOnItsPosition)
{
    GUIText* text = NewText("ab ab", Vector3f(0.5f, 0.5f, 0.0f), m_Font);
    // Anchors count from the upper left at 0, and 4 is the middle centre. An odd width shows why
    // the checks below need a tolerance: at width 25 the exact left edge would be 87.5, and a
    // whole-pixel edge at 88 puts the centre at 100.5.
    text->m_Anchor = 4;
    text->m_Alignment = 1;
    const Rectf r = text->GetScreenRect(Rectf(0, 0, 1, 1));
    ASSERT_GT(r.width, 0.0f);
    // The offsets are whole pixels, so the centre is within half a pixel of (100, 50).
    EXPECT_NEAR(r.x + r.width / 2.0f, 100.0f, 0.5f);
    EXPECT_NEAR(r.y + r.height / 2.0f, 50.0f, 0.5f);
}

TEST_F(GUITextTest, InScreenUnitsALayoutPixelIsAFiftiethOfTheScreenTimesThePixelScale)
{
    GUIText* text = NewText("ab", Vector3f(0.0f, 0.0f, 0.0f), m_Font);
    text->m_PixelCorrect = false;
    // Set to 1 so that the scale drops out of the expected sizes, and set before Bounds so that
    // both measurements see the same value.
    m_Font->GetImpl().m_PixelScale = 1.0f;
    const Rectf bounds = Bounds(*text);
    const Rectf r = text->GetScreenRect(Rectf(0, 0, 1, 1));
    // One layout unit becomes 200 * 0.05 = 10 pixels across and 100 * 0.05 = 5 pixels up, so the
    // text stretches with the shape of the screen.
    EXPECT_FLOAT_EQ(r.width, 200.0f * 0.05f * bounds.width);
    EXPECT_FLOAT_EQ(r.height, 100.0f * 0.05f * bounds.height);
    // The text hangs below its position: the flipped height moved y down.
    EXPECT_FLOAT_EQ(r.y + r.height, 0.0f);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
}

TEST_F(GUITextTest, MissingBuiltinFontIsReportedOnEveryCall)
{
    GUIText* text = NewText("ab", Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    LogCapture log;
    for (int call = 0; call < 3; ++call)
    {
        // Without a font the rectangle comes back with zero size, and the failure is not
        // remembered: each call looks again and reports again.
        const Rectf r = text->GetScreenRect(Rectf(0, 0, 1, 1));
        EXPECT_EQ(r.width, 0.0f);
        EXPECT_EQ(r.height, 0.0f);
    }
    text->Render(Rectf(0, 0, 200, 100), 0);
    // Three rectangle calls and one Render make four messages, so drawing goes through the same
    // font lookup.
    ASSERT_EQ(log.Messages().size(), 4u);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message, "Couldn't load default font!");
}

TEST_F(GUITextTest, BuiltinFontWithoutMaterialIsReportedOnce)
{
    InitPersistentManager();
    BuiltinResources* resources = GetBuiltinResources();
    ASSERT_NE(resources, nullptr);
    resources->RegisterResources();
    // The lookup by class and name yields the instance ID reserved for the built-in font.
    // Producing a font under exactly that ID makes the element find this object, which has no
    // material.
    const int32_t id = resources->FindInstanceID(Font::GetClassTypeRecord()->classID, "Arial.ttf");
    ASSERT_NE(id, 0);
    Font* builtin = static_cast<Font*>(
        Object::Produce(Font::GetClassTypeRecord(), Font::GetClassTypeRecord(), id, kMemFont, kCreateObjectDefault));
    builtin->SetDefaultValues();
    GUIText* text = NewText("ab", Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    {
        LogCapture log;
        Font* font = nullptr;
        Material* material = nullptr;
        // The first call finds the font but fails on its material, so it returns false and leaves
        // the caller's font null. Each block has its own LogCapture, which keeps the messages of
        // the two calls apart.
        EXPECT_FALSE(text->GetFontAndMaterial(font, material));
        EXPECT_EQ(font, nullptr);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "Couldn't load default font material!");
    }
    {
        LogCapture log;
        Font* font = nullptr;
        Material* material = nullptr;
        // Later calls have the built-in font, still without a material, and say nothing.
        EXPECT_FALSE(text->GetFontAndMaterial(font, material));
        // This time the font is handed out although the result is still false, so callers must go
        // by the return value and not by a non-null font.
        EXPECT_EQ(font, builtin);
        EXPECT_EQ(material, nullptr);
        text->GetScreenRect(Rectf(0, 0, 1, 1));
        EXPECT_TRUE(log.Messages().empty());
    }
    // The resources are destroyed before the persistent manager that was set up ahead of them.
    resources->DestroyAllResources();
    CleanupPersistentManager();
}

TEST_F(GUITextTest, FontAndMaterialChoice)
{
    GUIText* text = NewText("ab", Vector3f(0.0f, 0.0f, 0.0f), m_Font);
    Font* font = nullptr;
    Material* material = nullptr;
    ASSERT_TRUE(text->GetFontAndMaterial(font, material));
    EXPECT_EQ(font, m_Font);
    EXPECT_EQ(material, m_Material);
    Material* own = Material::CreateMaterial(nullptr, 0);
    // A material set on the element wins over the font's, while the font choice stays as it was.
    text->SetMaterial(own);
    ASSERT_TRUE(text->GetFontAndMaterial(font, material));
    EXPECT_EQ(material, own);
}

TEST_F(GUITextTest, SetMaterialKeepsTheMeshWhileTextSizeAndColourPickOtherEntries)
{
    GUIText* text = NewText("ab", Vector3f(0.0f, 0.0f, 0.0f), m_Font);
    CachedTextMesh* mesh = text->GetTextMesh(*m_Font);
    ASSERT_NE(mesh, nullptr);
    // The entry count is compared as well as the pointer, to show that changing the material
    // neither swaps the mesh nor adds another entry.
    const size_t entries = GetTextMeshCacheSize();
    text->SetMaterial(Material::CreateMaterial(nullptr, 0));
    EXPECT_EQ(text->GetTextMesh(*m_Font), mesh);
    EXPECT_EQ(GetTextMeshCacheSize(), entries);
    // The same two glyphs in another order still need another mesh, so the cache tells texts apart
    // by content and not by size.
    text->m_Text = "ba";
    EXPECT_NE(text->GetTextMesh(*m_Font), mesh);
    // The text is put back first, so colour is the one difference from the original entry.
    text->m_Text = "ab";
    text->m_Color = PackedColorRGBA(255, 0, 0, 255);
    EXPECT_NE(text->GetTextMesh(*m_Font), mesh);
}

TEST_F(GUITextTest, ManagedMaterialIsInstantiatedOnce)
{
    GUIText* text = NewText("ab", Vector3f(0.0f, 0.0f, 0.0f), m_Font);
    m_Material->SetName("Shared");
    // The element has no material yet, so the instance is made from the font's shared one, whose
    // name it takes with a suffix. Changes to the instance then leave other users of the font's
    // material alone.
    Material* instance = text->GetInstantiatedMaterial();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, m_Material);
    EXPECT_STREQ(instance->GetName(), "Shared (Instance)");
    // The instance is stored on the element, which is why the second call returns it again instead
    // of copying the copy.
    EXPECT_EQ(text->m_Material.GetInstanceID(), instance->GetInstanceID());
    EXPECT_EQ(text->GetInstantiatedMaterial(), instance);
}
} // namespace
