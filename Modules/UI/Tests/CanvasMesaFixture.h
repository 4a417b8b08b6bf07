#pragma once
// Tests: an overlay canvas world drawn for real on Mesa through the OpenGL ES device: the device,
// the canvas manager, the "UI/Default" shader as the player has it, quads in the canvas renderer's
// form, 4 x 4 checkers and one frame's read-back of the overlay pass onto a 64 x 64 display.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/TestSupport/CanvasObjectWorld.h"
#include "Modules/UI/TestSupport/CanvasOverlayFrame.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/formats/VertexData.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderSet.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace CanvasMesa
{
constexpr int kGoldenSize = 64;

inline Vector2f GoldenScreen()
{
    return Vector2f(float(kGoldenSize), float(kGoldenSize));
}

inline void RegisterFontClass()
{
    TextRendering::RegisterFontClass();
}

template <class T> inline T* Produce()
{
    T* object = static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    object->SetDefaultValues();
    return object;
}

// Geometry of whole quads (4 vertices each) in the canvas renderer's form: the quad geometry's
// layout and indices, with the vertices' positions, colour bytes and first texture coordinates.
inline SharedGeometry* QuadsGeometry(const std::vector<UIVertex>& vertices, MinMaxAABB& bounds)
{
    const uint32_t count = uint32_t(vertices.size() / 4 * 4);
    SharedGeometry* geometry = UI::CreateCanvasQuadGeometry(int32_t(count / 4), 0, 0, 0, 0);
    VertexData& data = geometry->m_VertexData;
    const uint32_t stride = data.GetChannelStride(kShaderChannelVertex);
    bounds = MinMaxAABB();
    for (uint32_t v = 0; v < count; ++v)
    {
        std::memcpy(data.GetChannelPointer(kShaderChannelVertex) + v * stride, &vertices[v].position, 12);
        std::memcpy(data.GetChannelPointer(kShaderChannelColor) + v * stride, &vertices[v].color, 4);
        std::memcpy(data.GetChannelPointer(kShaderChannelTexCoord0) + v * stride, &vertices[v].uv0, 8);
        bounds.Encapsulate(vertices[v].position);
    }
    return geometry;
}

// A quad from (x0, y0) to (x1, y1) with uv (0, 0) to (1, 1), white.
inline std::vector<UIVertex> Quad(float x0, float y0, float x1, float y1)
{
    std::vector<UIVertex> quad(4);
    const float corners[4][4] = {{x0, y0, 0, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}, {x1, y0, 1, 0}};
    for (int c = 0; c < 4; ++c)
    {
        quad[size_t(c)].position = Vector3f(corners[c][0], corners[c][1], 0.0f);
        quad[size_t(c)].uv0 = Vector2f(corners[c][2], corners[c][3]);
    }
    return quad;
}

// RGBA bytes of one pixel of the bottom-up read-back, y counted from the bottom.
inline std::vector<int> PixelAt(const std::vector<uint8_t>& pixels, int x, int y)
{
    const size_t i = (size_t(y) * kGoldenSize + size_t(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

class CanvasMesaTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        InstallGenericDynamicVBOCreation();
        {
            GfxLogCapture quiet;
            ASSERT_NE(CreateDevice(), nullptr);
        }
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        InitializeGlobalPassState();
        InitializeStaticVertexFormats();
        CameraHooks hooks;
        hooks.screenSize = &GoldenScreen;
        m_PreviousHooks = SetCameraHooks(hooks);
        UI::CreateCanvasManager();
        m_World.reset(NewCanvasObjectWorld(nullptr, &RegisterNamedObjectClass, &RegisterShaderClass,
                                           &RegisterTextureClass, &RegisterTexture2DClass, &RegisterMaterialClass,
                                           &RegisterScriptMapperClass, &RegisterFontClass, &RegisterMeshClass));
        Texture::InitializeClass();
        TextRendering::InitializeFontEngine();
        TextRendering::CreateTextRenderingModule();
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
        m_Mapper = Produce<ScriptMapper>();
        SetManagerInTable(kScriptMapperSlot, m_Mapper);
        m_Shader = LoadShader(FindBuiltinTestShader(m_Assets, "UI/Default"));
        ASSERT_NE(m_Shader, nullptr);
        m_Mapper->AddShader(PPtr<Shader>(m_Shader), core::string("UI/Default"));
    }

    void TearDown() override
    {
        if (m_World != nullptr)
        {
            for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
                DestroyObjectImmediate(*it, true);
            TextRendering::DestroyTextRenderingModule();
            for (Shader* shader : m_Shaders)
                shader->ResetToDefaultRuntimeShader();
            CleanupShaderDefaults();
            SetManagerInTable(kScriptMapperSlot, nullptr);
            m_World.reset();
            TextRendering::CleanupFontEngine();
            Texture::CleanupClass();
            UI::DestroyCanvasManager();
            SetCameraHooks(m_PreviousHooks);
            CleanupGlobalPassState();
            CleanupMeshVertexFormatManager();
        }
        GetGfxDeviceHooks().createDynamicVBO = nullptr;
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        MesaDeviceTest::TearDown();
    }

    // The shader as the player has it: authored, written out, read back and built.
    Shader* LoadShader(const AuthoredShader& desc)
    {
        Shader* authored = Produce<Shader>();
        m_Shaders.push_back(authored);
        if (!AuthorShader(desc, *authored))
            return nullptr;
        ByteArray bytes = WriteObjectBytes(*authored);
        Shader* shader = Produce<Shader>();
        m_Shaders.push_back(shader);
        ReadObjectBytes(*shader, bytes);
        shader->Build();
        shader->PostLoad();
        return shader;
    }

    // 4 x 4 texels alternating red and white, point sampled and clamped.
    Texture2D* MakeChecker()
    {
        Texture2D* texture = Produce<Texture2D>();
        m_Made.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
        uint32_t texels[16];
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texels[y * 4 + x] = ((x + y) & 1) != 0 ? 0xFFFFFFFFu : 0xFF2020E0u;
        texture->SetPixels32(0, texels, 16);
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
        return texture;
    }

    // A "UI/Default" material that already holds what the canvas's sub-batch sheet gives the draw
    // (its texture and the alpha-only add): the OpenGL ES device does not take per-draw property
    // sheets yet, so on it the material's own values are the ones drawn.
    Material* NewMaterial(Texture* texture, const Vector4f& sampleAdd)
    {
        Material* material = Material::CreateMaterial(m_Shader, 0);
        m_Made.push_back(material);
        FastPropertyName mainTex, add;
        mainTex.Init("_MainTex");
        add.Init("_TextureSampleAdd");
        material->SetTexture(mainTex, texture);
        material->SetVector(add, sampleAdd);
        return material;
    }

    GameObject* Track(GameObject* gameObject)
    {
        m_Made.push_back(gameObject);
        return gameObject;
    }

    // One frame: the canvases rebuilt, then the overlay pass of display 0 over black; read back.
    std::vector<uint8_t> DrawFrame() { return DrawCanvasOverlayFrame(*m_Device, kGoldenSize); }

    PropertyNameRegistryTestScope m_PropertyNames;
    std::unique_ptr<GameObjectWorld> m_World;
    CameraHooks m_PreviousHooks;
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<Shader*> m_Shaders;
    std::vector<Object*> m_Made;
    ScriptMapper* m_Mapper = nullptr;
    Shader* m_Shader = nullptr;
};
} // namespace CanvasMesa
