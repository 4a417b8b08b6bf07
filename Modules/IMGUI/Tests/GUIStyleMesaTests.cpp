// GUI styles drawn for real on Mesa through the OpenGL ES device: a label over a nine-part
// background, its text cut at the content rectangle by the clip material, inside a repaint of
// display 0 on a 64 x 64 target. Read back and compared with Goldens/imgui.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Modules/IMGUI/GUIClip.h"
#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/GUIStyleDrawing.h"
#include "Modules/IMGUI/Tests/IMGUITestSupport.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr int kGoldenSize = 64;

bool GoldenTargetSize(int32_t, float& width, float& height)
{
    // The GUI's target has the same size as the read-back square, so one GUI unit is one pixel and
    // the tests can use GUI coordinates as pixel positions.
    width = height = float(kGoldenSize);
    return true;
}

void RegisterFontClass()
{
    // The namespace must be spelled out: an unqualified call would find this function itself and
    // recurse without end.
    TextRendering::RegisterFontClass();
}

// RGBA bytes of one pixel of a bottom-up read-back, x and y counted from the top-left as the GUI does.
std::vector<int> PixelAt(const std::vector<uint8_t>& pixels, int x, int y)
{
    // The first row read back is the bottom one, so y is flipped: pixel (4, 16) is in row 47 and
    // starts at byte (47 * 64 + 4) * 4 = 12048. Both coordinates must be within 0 to 63, as
    // nothing checks them.
    const size_t i = (size_t(kGoldenSize - 1 - y) * kGoldenSize + size_t(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

class GUIStyleMesaTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        // GoogleTest still calls TearDown after a skip or a failed assertion in SetUp, so an early
        // return here leaves m_Objects null and TearDown tests for that.
        if (IsSkipped())
            return;
        // The device draws the GUI's vertices through the buffers graphics start-up gives it.
        InstallGenericDynamicVBOCreation();
        {
            GUILogCapture quiet;
            ASSERT_NE(CreateDevice(), nullptr);
        }
        // Both global pointers refer to the fixture's device from here on, and the steps below
        // that set up graphics state come after them; TearDown clears both.
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        InitializeGlobalPassState();
        InitializeStaticVertexFormats();
        // Creating this scope also marks the set-up as far enough along for the full clean-up in
        // TearDown.
        m_Objects = std::make_unique<ShaderObjectTestScope>(&RegisterTextureClass, &RegisterTexture2DClass,
                                                            &RegisterMaterialClass, &RegisterGameManagerClasses,
                                                            &RegisterScriptMapperClass, &RegisterFontClass, &RegisterMeshClass);
        Texture::InitializeClass();
        TextRendering::InitializeFontEngine();
        TextRendering::CreateTextRenderingModule();
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
        // The mapper goes into the manager table first and is then filled with the two clip
        // shaders under the names they are looked up by.
        ScriptMapper* mapper = m_Objects->Make<ScriptMapper>();
        SetManagerInTable(kScriptMapperSlot, mapper);
        for (const char* name : {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"})
        {
            Shader* shader = LoadAuthoredTestShader(*m_Objects, m_Loaded, FindBuiltinTestShader(m_Assets, name));
            ASSERT_NE(shader, nullptr) << name;
            mapper->AddShader(PPtr<Shader>(shader), core::string(name));
        }
        ResetGUIResourcesForTests();
        CreateGUIDisplayStates();
        // Both setters return what was installed before, which is kept so that TearDown can put it
        // back for other tests.
        m_PreviousHooks = SetGUIStyleDrawHooks(GetGUIStyleDeviceDrawHooks());
        m_PreviousSize = SetGUIRepaintTargetSizeFunc(&GoldenTargetSize);
    }

    void TearDown() override
    {
        if (m_Objects != nullptr)
        {
            SetGUIRepaintTargetSizeFunc(m_PreviousSize);
            SetGUIStyleDrawHooks(m_PreviousHooks);
            DestroyGUIDisplayStates();
            // What the GUI made for itself goes while its device is current.
            for (Object* object : std::initializer_list<Object*>{GetGUITextureClipMaterial(),
                                                                 GetGUITextureClipTextMaterial(),
                                                                 EnsureGUIClipTexture()})
                if (object != nullptr)
                    DestroyObjectImmediate(object, true);
            // The reset has to follow the loop above, which still asks the GUI for these objects
            // by its getters.
            ResetGUIResourcesForTests();
            // Objects go in list order, and MakeFont puts a font in front of its texture, so the
            // font is destroyed while its texture still exists. The text module is destroyed only
            // after that.
            for (Object* object : m_Made)
                DestroyObjectImmediate(object, true);
            TextRendering::DestroyTextRenderingModule();
            for (Shader* shader : m_Loaded)
                shader->ResetToDefaultRuntimeShader();
            CleanupShaderDefaults();
            // The table's entry is cleared before m_Objects, through which the mapper was made,
            // goes away, so the table is not left with a dangling pointer.
            SetManagerInTable(kScriptMapperSlot, nullptr);
            m_Objects.reset();
            TextRendering::CleanupFontEngine();
            Texture::CleanupClass();
            CleanupGlobalPassState();
            CleanupMeshVertexFormatManager();
        }
        // These steps stand outside the condition because SetUp installs the buffer hook before
        // m_Objects exists, and a set-up that stopped early must undo it too.
        GetGfxDeviceHooks().createDynamicVBO = nullptr;
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        MesaDeviceTest::TearDown();
    }

    // An 8 x 8 background: a two-texel frame in `frame` around `inside`, point sampled and clamped.
    Texture2D* MakeFramedTexture(uint32_t frame, uint32_t inside)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetDefaultValues();
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, 0));
        uint32_t texels[64];
        // Columns and rows 0, 1, 6 and 7 take the frame colour, which leaves a 4 x 4 block, 2 to 5
        // in both directions, for the inside.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                texels[y * 8 + x] = (x < 2 || x > 5 || y < 2 || y > 5) ? frame : inside;
        texture->SetPixels32(0, texels, 64);
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
        m_Made.push_back(texture);
        return texture;
    }

    // A dynamic DejaVu Sans font of that size with its own texture; null when the font file is missing.
    TextRendering::Font* MakeFont(int32_t size)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        // The texture is recorded before the font is tried, so it is destroyed at TearDown even
        // when the font file is missing.
        m_Made.push_back(texture);
        TextRendering::Font* font =
            MakeDynamicFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", size, texture, "DejaVu Sans");
        // Inserting at the front keeps the font ahead of its texture in the destruction order; a
        // background made later is simply appended.
        if (font != nullptr)
            m_Made.insert(m_Made.begin(), font);
        return font;
    }

    // One repaint of display 0 drawing the label, read back.
    std::vector<uint8_t> RepaintLabel(const GUIStyle& style, const Rectf& position, const NativeGUIContent& content)
    {
        m_Device->BeginFrame();
        BeginIdentityScene(*m_Device, kGoldenSize);
        GUIDisplayState& state = *GetGUIDisplayState(0);
        InputEvent event(0);
        event.type = kGUIEventRepaint;
        // The event is set on the state before BeginClip, which then works on the state's own
        // event, and its type is what makes this pass a repaint.
        state.SetEvent(event);
        // On a repaint this sets the viewport and projection, so the label has to be drawn between
        // it and the matching EndClip.
        state.clipStack.BeginClip(state.GetEvent());
        DoGUILabel(state, position, content, style);
        state.clipStack.EndClip(state.GetEvent());
        m_Device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kGoldenSize) * kGoldenSize * 4, 0);
        // Rows arrive bottom first, and four-byte pixels meet OpenGL's default row alignment, so
        // the 64 * 64 * 4 = 16384 bytes have no padding. The read comes after FinishRendering and
        // before EndFrame, while the frame is still open.
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kGoldenSize, kGoldenSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                                 pixels.data());
        m_Device->EndFrame();
        return pixels;
    }

    // Declared before the object scope, so it is constructed earlier and, if the scope were still
    // held, destroyed later than the shaders and materials made there.
    PropertyNameRegistryTestScope m_PropertyNames;
    std::unique_ptr<ShaderObjectTestScope> m_Objects;
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<Shader*> m_Loaded;
    // Raw pointers that TearDown destroys from front to back, so the order of the elements
    // matters.
    std::vector<Object*> m_Made;
    GUIStyleDrawHooks m_PreviousHooks;
    GUIRepaintTargetSizeFunc m_PreviousSize = nullptr;
};

TEST_F(GUIStyleMesaTest, ALabelOverANinePartBackgroundIsClippedToItsContentRect)
{
    TextRendering::Font* font = MakeFont(12);
    // Without the font file the test is skipped rather than failed; TearDown still runs and
    // destroys the texture MakeFont recorded.
    if (font == nullptr)
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    // RGBA bytes in memory order: a white frame around a dark blue inside.
    Texture2D* background = MakeFramedTexture(0xFFFFFFFFu, 0xFF804020u);
    GUIStyle style;
    style.states[kGUIStateNormal].background = background->GetInstanceID();
    style.states[kGUIStateNormal].textColor = ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f);
    // The border equals the texture's two-texel frame, so the corners keep their size and only the
    // 4 x 4 inside is stretched, here over 52 x 24 pixels.
    style.offsets[kGUIOffsetBorder] = RectOffset{2, 2, 2, 2};
    // The padding turns the label's rectangle into the content rectangle: x from 4 + 6 = 10 to 60
    // - 6 = 54, y from 16 + 4 = 20 to 44 - 4 = 40. The loops below use these bounds.
    style.offsets[kGUIOffsetPadding] = RectOffset{6, 6, 4, 4};
    style.font = font->GetInstanceID();
    style.alignment = 3; // middle left
    style.textClipping = 1;
    NativeGUIContent content;
    content.text = u"Clipped label";

    const Rectf position(4.0f, 16.0f, 56.0f, 28.0f);
    const std::vector<uint8_t> pixels = RepaintLabel(style, position, content);
    // Compare returns an empty string on a match, so a failure prints the text it returned.
    EXPECT_EQ(golden::Compare("imgui", pixels, kGoldenSize, kGoldenSize), "");

    // Expected from the fixture itself: a tint of 1 draws the texture's own colours, the frame
    // stays two pixels wide at every size, nothing lands outside the label's rectangle, and the
    // text (yellow) stops at the padding: the 6 pixels before the right frame show only the inside.
    const std::vector<int> white{255, 255, 255, 255}, inside{0x20, 0x40, 0x80, 255}, black{0, 0, 0, 255};
    // The rectangle covers x 4 to 59 and y 16 to 43, so this is its first pixel and (59, 43) its
    // last.
    EXPECT_EQ(PixelAt(pixels, 4, 16), white);
    EXPECT_EQ(PixelAt(pixels, 5, 30), white);
    EXPECT_EQ(PixelAt(pixels, 59, 43), white);
    // Three pixels in from the corner is past the two-pixel frame but still outside the content
    // rectangle, so text cannot land here. The texel 0xFF804020 lies in memory low byte first and
    // reads back as 20, 40, 80, FF.
    EXPECT_EQ(PixelAt(pixels, 7, 19), inside);
    EXPECT_EQ(PixelAt(pixels, 3, 30), black);
    EXPECT_EQ(PixelAt(pixels, 30, 45), black);
    bool textDrawn = false;
    for (int y = 20; y < 40; ++y)
    {
        for (int x = 10; x < 54; ++x)
        {
            // Only strongly yellow pixels count, since glyph edges blend with the background. The
            // inside fails on its red of 32 and the white frame on its blue of 255, so neither can
            // pass for text.
            const std::vector<int> p = PixelAt(pixels, x, y);
            textDrawn = textDrawn || (p[0] > 200 && p[1] > 200 && p[2] < 100);
        }
        // Columns 54 to 57 lie between the content rectangle and the right frame, which starts at
        // 58. Text that ran on past its clip would change their colour.
        for (int x = 54; x < 58; ++x)
            EXPECT_EQ(PixelAt(pixels, x, y), inside) << x << "," << y;
    }
    EXPECT_TRUE(textDrawn) << "the label's text is drawn in its colour";
}

TEST_F(GUIStyleMesaTest, WithoutTheModulesDrawingAStyleDrawsNothing)
{
    Texture2D* background = MakeFramedTexture(0xFFFFFFFFu, 0xFF804020u);
    GUIStyle style;
    style.states[kGUIStateNormal].background = background->GetInstanceID();
    // Default-made hooks replace the ones SetUp installed. They need no restoring here, because
    // TearDown puts back the hooks saved before SetUp.
    SetGUIStyleDrawHooks(GUIStyleDrawHooks());
    // The label fills the whole target, so a background drawn by mistake would cover the pixel
    // checked in the middle.
    const std::vector<uint8_t> pixels = RepaintLabel(style, Rectf(0, 0, 64, 64), NativeGUIContent());
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(PixelAt(pixels, 32, 32), (std::vector<int>{0, 0, 0, 255}));
}
} // namespace
