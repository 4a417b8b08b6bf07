/*
 * Builds and tears down the world in which the package's canvases, images, masks and texts are
 * drawn on a real Mesa device. SetUp layers it bottom to top: device and graphics globals, canvas
 * manager and change dispatchers, the base world, the real internal calls, then the shader found
 * by name. TearDown undoes these with the device last, and also copes with a SetUp that stopped
 * early. In between, the New... helpers build canvases, textures, sprites and fonts, recording
 * what must be cleaned up, and DrawFrame returns RGBA bytes that PixelAt indexes.
 */
#include "Managed/UI/Graphics/Tests/CanvasDrawWorld.h"

#include <gtest/gtest.h>

#include <string>

#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Modules/TextRendering/TextInternalCalls.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Modules/UI/Bindings/UIBindingsModule.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/TestSupport/CanvasOverlayFrame.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Materials/Bindings/MaterialBindings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Sprite/Bindings/SpriteBindings.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/Bindings/GraphicsBindings.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextRenderingModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"

namespace UITest
{
namespace
{
// Handed to the camera hooks as the screen size, so it has to agree with the size DrawFrame passes
// for the read-back; both come from kDisplaySize.
Vector2f DrawWorldScreen()
{
    return Vector2f(float(CanvasDrawWorld::kDisplaySize), float(CanvasDrawWorld::kDisplaySize));
}

// What the graphics draw with, after the rect transforms of the graphics' world.
void RegisterDrawWorldClasses()
{
    RegisterCanvasClass();
    RegisterCanvasGroupClass();
    RegisterCanvasRendererClass();
    RegisterShaderClass();
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterMaterialClass();
    RegisterScriptMapperClass();
    RegisterMeshClass();
    RegisterSpriteClass();
    TextRendering::RegisterFontClass();
}
} // namespace

CanvasDrawWorld::CanvasDrawWorld() : GraphicWorld(&RegisterDrawWorldClasses) {}

// Makes a native object with its default values set and records its instance ID for TearDown. The
// ID is kept, not the pointer, because a test or the package may destroy the object first, and
// looking up the ID then gives null.
template <class T> T* CanvasDrawWorld::Produce()
{
    T* object = static_cast<T*>(
        ::Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    object->SetDefaultValues();
    m_Made.push_back(object->GetInstanceID());
    return object;
}

void CanvasDrawWorld::SetUp()
{
    // A skip here returns from SetUp, but gtest still calls TearDown. m_Started is false then, so
    // only the device part at its end runs.
    const std::string missing = MesaContextMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    ResetGraphicsCaps();
    ResetGraphicsCapsGLES();
    // Installed before the device is made. TearDown clears this hook outside its m_Started block,
    // so it goes even when no device came up.
    InstallGenericDynamicVBOCreation();
    {
        GfxLogCapture quiet;
        m_Device = CreateMesaDeviceGLES();
    }
    ASSERT_NE(m_Device, nullptr);
    SetGfxDevice(m_Device);
    SetBackendGfxDevice(m_Device);
    InitializeGlobalPassState();
    InitializeStaticVertexFormats();
    CameraHooks hooks;
    hooks.screenSize = &DrawWorldScreen;
    m_PreviousHooks = SetCameraHooks(hooks);
    ::UI::CreateCanvasManager();
    // Canvas renderers follow their transforms through the change systems.
    m_CreatedDispatchers = GetTransformChangeDispatch() == nullptr;
    // Dispatchers that already exist are used as they are. The flag makes TearDown destroy only
    // those created here.
    if (m_CreatedDispatchers)
    {
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
    }

    GraphicWorld::SetUp();
    // From here on TearDown does the full clean-up, so a failed assertion further down in SetUp is
    // still undone completely.
    m_Started = true;
    // The canvas classes' image joins the engine's, so native canvases and renderers get managed
    // wrappers; the real calls take the place of the world's stand-ins (its profiler calls stay).
    Canvas::ManagedClass();
    OrvixEngine::Font::ManagedClass();
    m_Manager->m_AssemblyNames.push_back(core::string(kUIModuleImage));
    m_Manager->m_AssemblyNames.push_back(core::string(kTextRenderingModuleImage));
    m_Manager->LoadAssemblies();
    m_Manager->BuildNativeTypeTables();
    // The text calls register as the player's start-up does (their table is the module's own).
    RegisterTextInternalCalls();
    ScriptingRuntime::RegisterInternalCalls();
    RegisterUIInternalCalls();
    RegisterMeshInternalCalls();
    RegisterMaterialInternalCalls();
    RegisterSpriteInternalCalls();
    for (const InternalCallEntry& call : GetShaderInternalCalls())
        RegisterInternalCall(call.name, call.function);
    for (const InternalCallEntry& call : GetTextureInternalCalls())
        RegisterInternalCall(call.name, call.function);
    InternalCallSlot::ForgetAllResolved();
    ::Texture::InitializeClass();
    TextRendering::InitializeFontEngine();
    TextRendering::CreateTextRenderingModule();

    ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
    m_Mapper = Produce<ScriptMapper>();
    // The mapper goes into the manager table as well as m_Made, so TearDown empties the slot once
    // the object is destroyed.
    SetManagerInTable(kScriptMapperSlot, m_Mapper);
    m_UIShader = LoadShader(FindBuiltinTestShader(m_Assets, "UI/Default"));
    ASSERT_NE(m_UIShader, nullptr);
    // Adds the shader under the name it is looked up by, so "UI/Default" leads to the one built
    // here.
    m_Mapper->AddShader(PPtr<::Shader>(m_UIShader), core::string("UI/Default"));
}

void CanvasDrawWorld::TearDown()
{
    if (m_Started)
    {
        // The canvases go inactive, so their graphics disable as a scene's do (texts leave the font
        // tracking, masks give their stencil variants back); then the package's statics, then what
        // the test made, by ID since some may be gone, while the device that holds their resources
        // is there.
        for (GameObject* canvas : m_Canvases)
            canvas->SetActive(false);
        // Stencil variants given back are destroyed at the end of a frame.
        Frame(1);
        ResetPackageStatics();
        // Collects after the statics have let go, since whatever they still held would survive the
        // collection.
        KestromCollect();
        TextRendering::DestroyTextRenderingModule();
        // These pointers are used without a lookup, so this must come before the loop below
        // destroys the shaders.
        for (::Shader* shader : m_Shaders)
            shader->ResetToDefaultRuntimeShader();
        // Newest first, so that users go before what they use. For a font the recorded order is
        // atlas, font, material, and so the material goes first and the atlas last.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            if (::Object* object = ::Object::IDToPointer(*it))
                DestroyObjectImmediate(object, true);
        CleanupShaderDefaults();
        SetManagerInTable(kScriptMapperSlot, nullptr);
        GraphicWorld::TearDown();
        TextRendering::CleanupFontEngine();
        ::Texture::CleanupClass();
        ::UI::DestroyCanvasManager();
        if (m_CreatedDispatchers)
        {
            DestroyTransformChangeDispatch();
            DestroyTransformHierarchyChangeDispatch();
        }
        SetCameraHooks(m_PreviousHooks);
        CleanupGlobalPassState();
        CleanupMeshVertexFormatManager();
    }
    GetGfxDeviceHooks().createDynamicVBO = nullptr;
    SetGfxDevice(nullptr);
    SetBackendGfxDevice(nullptr);
    // Null when the test was skipped or the device could not be made. The global device pointers
    // are cleared above, before the object they named is deleted.
    if (m_Device != nullptr)
        DeleteGfxDeviceObject(m_Device);
    m_Device = nullptr;
    ResetGraphicsCaps();
    ResetGraphicsCapsGLES();
}

::Shader* CanvasDrawWorld::LoadShader(const AuthoredShader& desc)
{
    // As the player has it: authored, written out, read back and built.
    auto* authored = Produce<::Shader>();
    // Recorded before authoring can fail, so TearDown resets this shader in either case. A
    // successful load leaves two entries, the authored shader and the one read back.
    m_Shaders.push_back(authored);
    if (!AuthorShader(desc, *authored))
        return nullptr;
    ByteArray bytes = WriteObjectBytes(*authored);
    auto* shader = Produce<::Shader>();
    m_Shaders.push_back(shader);
    ReadObjectBytes(*shader, bytes);
    // The shader read back holds only serialized data until it is built, so both calls follow the
    // read.
    shader->Build();
    shader->PostLoad();
    return shader;
}

GameObject* CanvasDrawWorld::NewOverlayCanvas()
{
    GameObject* root = NewRectObject("Canvas");
    auto* canvas = static_cast<::UI::Canvas*>(AddComponent(*static_cast<::GameObject*>(root->GetNativePointer()),
                                                           ::UI::Canvas::GetClassTypeRecord(), nullptr));
    canvas->SetRenderMode(::UI::kCanvasScreenSpaceOverlay);
    // Remembered so that TearDown can deactivate the canvas, and with it all graphics below, while
    // the package still works.
    m_Canvases.push_back(root);
    return root;
}

GameObject* CanvasDrawWorld::NewGraphicObject(const char* name, GameObject* parent, Vector2 size, Vector2 centre)
{
    GameObject* holder = NewRectObject(name, parent, size);
    holder->get_transform()->set_localPosition(Vector3{centre.x, centre.y, 0.0f});
    AddComponent(*static_cast<::GameObject*>(holder->GetNativePointer()), ::UI::CanvasRenderer::GetClassTypeRecord(),
                 nullptr);
    return holder;
}

::Texture2D* CanvasDrawWorld::NewPixelTexture(int32_t width, int32_t height, const std::vector<uint32_t>& texels,
                                              bool repeat)
{
    auto* texture = Produce<::Texture2D>();
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 1, 0));
    texture->SetPixels32(0, texels.data(), int32_t(texels.size()));
    // Point sampling keeps neighbouring texels from blending, so probes near a colour border still
    // see one plain colour.
    texture->SetFilterMode(0);
    texture->SetWrapMode(repeat ? 0 : 1);
    texture->Apply(false, false);
    return texture;
}

OrvixEngine::Sprite* CanvasDrawWorld::NewSprite(::Texture2D* texture, const OrvixEngine::Vector4& border)
{
    auto* sprite = Produce<::Sprite>();
    // The same rectangle serves as the sprite's rect and its texture rect, so nothing is trimmed.
    // A 12 x 12 texture gives (0, 0, 12, 12), and borders of 4 leave a 4 x 4 centre to stretch.
    const Rectf whole(0.0f, 0.0f, float(texture->GetDataWidth()), float(texture->GetDataHeight()));
    sprite->SetRect(whole);
    sprite->SetBorder(Vector4f(border.x, border.y, border.z, border.w));
    SpriteRenderData& data = sprite->GetRenderData();
    data.texture = PPtr<::Texture2D>(texture);
    data.textureRect = whole;
    return static_cast<OrvixEngine::Sprite*>(GetOrCreateScriptingWrapper(sprite));
}

OrvixEngine::Font* CanvasDrawWorld::NewDejaVuFont(int32_t size)
{
    // Made before the font, so that the reverse order in TearDown destroys it after the font. If
    // the font file cannot be loaded, the atlas is still recorded and cleaned up.
    auto* atlas = Produce<::Texture2D>();
    TextRendering::Font* font =
        MakeDynamicFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", size, atlas, "DejaVu Sans");
    if (font == nullptr)
        return nullptr;
    // Destroyed before its atlas.
    m_Made.push_back(font->GetInstanceID());
    ::Material* material = ::Material::CreateMaterial(m_UIShader, 0);
    // The material and the font don't come from Produce, so their IDs are recorded by hand.
    m_Made.push_back(material->GetInstanceID());
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    // Ties the glyphs to the shader: text drawn with this material samples the atlas as its main
    // texture.
    material->SetTexture(mainTex, atlas);
    font->SetMaterialInstanceID(material->GetInstanceID());
    return static_cast<OrvixEngine::Font*>(GetOrCreateScriptingWrapper(font));
}

std::vector<uint8_t> CanvasDrawWorld::DrawFrame()
{
    // The package's rebuild is passed in as a callback, so the frame function decides when in the
    // frame it runs.
    return DrawCanvasOverlayFrame(*m_Device, kDisplaySize, [this] { RunRebuild(); });
}

std::vector<int> CanvasDrawWorld::PixelAt(const std::vector<uint8_t>& pixels, int x, int y)
{
    // Four bytes a pixel, rows from the bottom. Canvas point (16, 0) is pixel (48, 32), so i = (32
    // * 64 + 48) * 4 = 8384. Both coordinates must be from 0 to 63; an x of 64 would read the
    // first pixel of the next row up.
    const size_t i = (size_t(y) * kDisplaySize + size_t(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}
} // namespace UITest
