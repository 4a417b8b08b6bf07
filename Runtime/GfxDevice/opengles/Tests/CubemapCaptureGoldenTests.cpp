// A camera rendered into a cube render texture for real on Mesa through the GLES device: six
// coloured quads around the camera, one in each face's direction with a white corner marker, drawn
// face by face with back faces culled, each face copied into the cube. The faces are read back and
// compared with a golden in Goldens/. The cube passes then blend the captured cube with another and
// run the blur chain and its convolution over every level of a one-coloured cube.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaPassDeviceGLES.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraCubemap.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CubemapPasses.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
constexpr int kFaceSize = 16;
constexpr int kGoldenSize = 64;

Vector2f GoldenScreenSize()
{
    return Vector2f(float(kGoldenSize), float(kGoldenSize));
}

// Each face's axis, and the up direction its quad is drawn with; right is up x axis, as a camera
// looking along the axis sees it.
const Vector3f kAxes[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                           Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
const Vector3f kUps[6] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 0, -1),
                          Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
const ColorRGBA kFaceColors[6] = {ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 1, 1, 1), ColorRGBA(0, 1, 0, 1),
                                  ColorRGBA(1, 0, 1, 1), ColorRGBA(0, 0, 1, 1), ColorRGBA(1, 1, 0, 1)};
const ColorRGBA kMarkerColor(1, 1, 1, 1);

Vector3f Right(int face)
{
    return Cross(kUps[face], kAxes[face]);
}

// A square facing the camera at the origin: bottom-left, top-left, top-right, bottom-right as the
// camera looking at it sees them, clockwise on screen, so that back-face culling keeps it.
void DrawFacingSquare(GfxDevice& device, const Vector3f& centre, const Vector3f& right, const Vector3f& up, float half)
{
    const Vector3f corners[4] = {centre - (right + up) * half, centre + (up - right) * half,
                                 centre + (right + up) * half, centre + (right - up) * half};
    device.ImmediateBegin(kPrimitiveQuads, 1u << kShaderChannelVertex);
    for (const Vector3f& corner : corners)
        device.ImmediateVertex(corner.x, corner.y, corner.z);
    device.ImmediateEnd();
}

// The scene of each face render: the camera's clear, then per face direction a square 5 away
// covering the whole face and, nearer, a marker towards its up-right corner.
class SixSquaresPerform : public Camera::PerformRenderFunction
{
public:
    void operator()(Camera* camera, int32_t, CullResults*) const override
    {
        camera->Clear(false);
        GfxDevice& device = GetGfxDevice();
        device.SetWorldMatrix(Matrix4x4f::identity);
        for (int face = 0; face < 6; ++face)
        {
            if (m_Faces[face]->SetPass(0, *GetGlobalPassContext()) >= 0)
                DrawFacingSquare(device, kAxes[face] * 5.0f, Right(face), kUps[face], 6.0f);
            if (m_Marker->SetPass(0, *GetGlobalPassContext()) >= 0)
                DrawFacingSquare(device, kAxes[face] * 4.9f + (Right(face) + kUps[face]) * 2.5f, Right(face),
                                 kUps[face], 1.25f);
        }
        ++m_Renders;
    }
    Material* m_Faces[6] = {};
    Material* m_Marker = nullptr;
    mutable int m_Renders = 0;
};

// Where a direction falls on a face: texel coordinates from the face's corner directions, c0 at
// (0, 0), c1 along x, c3 along y.
void FaceTexel(int face, const Vector3f& direction, int& x, int& y)
{
    const Vector3f* c = GetCubeFaceCorners(face);
    const float major = std::max(std::abs(direction.x), std::max(std::abs(direction.y), std::abs(direction.z)));
    const Vector3f onFace = direction / major - c[0];
    x = int(Dot(onFace, c[1] - c[0]) / 4.0f * kFaceSize);
    y = int(Dot(onFace, c[3] - c[0]) / 4.0f * kFaceSize);
}

class CubemapCaptureGoldenTest : public MesaRenderTargetDeviceTest
{
protected:
    // Immediate quads and blits draw through the buffers graphics start-up gives the device.
    CubemapCaptureGoldenTest() { InstallGenericDynamicVBOCreation(); }
    ~CubemapCaptureGoldenTest() override { GetGfxDeviceHooks().createDynamicVBO = nullptr; }
    void SetUp() override
    {
        MesaRenderTargetDeviceTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
        InitializeStaticVertexFormats();
        // The object world a camera renders in: transform dispatch, the runtime statics (render
        // manager, renderer registry, camera data), the classes and the message table.
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        m_Messages = std::make_unique<MessageDescriptorListTestScope>();
        m_Objects = std::make_unique<ShaderObjectTestScope>(
            &RegisterComponentClass, &RegisterMaterialClass, &RegisterTextureClass, &RegisterTexture2DClass,
            &RegisterRenderTextureClass, &RegisterGameManagerClasses, &RegisterScriptMapperClass,
            &RegisterBehaviourClass, &RegisterGameObjectClass, &RegisterTransformClass, &RegisterCameraClass);
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
        registry->CallInitializeCallbacks();
        GetMessageDispatchTable().BuildSupportBits();
        m_WorldUp = true;
        CameraHooks hooks;
        hooks.screenSize = &GoldenScreenSize;
        m_PreviousHooks = SetCameraHooks(hooks);

        m_Mapper = Produce<ScriptMapper>();
        SetManagerInTable(kScriptMapperSlot, m_Mapper);
        for (const char* name : {"Hidden/BlitCopy", "Hidden/CubeBlend", "Hidden/CubeCopy", "Hidden/CubeBlur"})
        {
            Shader* shader = LoadAuthoredTestShader(*m_Objects, m_Loaded, FindBuiltinTestShader(m_Assets, name));
            ASSERT_TRUE(shader != nullptr && shader->IsSupported()) << name;
            m_Mapper->AddShader(PPtr<Shader>(shader), core::string(name));
        }
        Shader* color = LoadAuthoredTestShader(*m_Objects, m_Loaded, FindBuiltinTestShader(m_Assets, "Unlit/Color"));
        ASSERT_NE(color, nullptr);
        for (int face = 0; face < 6; ++face)
            m_Perform.m_Faces[face] = ColorMaterial(color, kFaceColors[face]);
        m_Perform.m_Marker = ColorMaterial(color, kMarkerColor);

        GameObject* gameObject = Produce<GameObject>();
        gameObject->SetName("Cube camera");
        // The components go with their game object.
        Transform* transform = Produce<Transform>();
        gameObject->AddComponentInternal(transform);
        m_Camera = Produce<Camera>();
        gameObject->AddComponentInternal(m_Camera);
        m_Made.resize(m_Made.size() - 2);
        gameObject->Activate();
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        m_Camera->SetNear(0.1f);
        m_Camera->SetFar(20.0f);
        m_Camera->SetRenderingPath(Camera::kRenderPathForward);
    }
    void TearDown() override
    {
        if (m_WorldUp)
        {
            ForgetBlitMaterials();
            ForgetCubePassMaterials();
            SetManagerInTable(kScriptMapperSlot, nullptr);
            SetCameraHooks(m_PreviousHooks);
            for (Shader* shader : m_Loaded)
                shader->ResetToDefaultRuntimeShader();
            m_Loaded.clear();
            for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
                DestroyObjectImmediate(*it, true);
            GetTemporaryRenderTexturePool().DestroyAll();
            GetObjectTypeRegistry()->CallCleanupCallbacks();
            GetMessageDispatchTable().Cleanup();
            m_Objects.reset();
            RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
            DestroyTransformChangeDispatch();
            DestroyTransformHierarchyChangeDispatch();
            m_Messages.reset();
        }
        MesaRenderTargetDeviceTest::TearDown();
    }
    template <class T> T* Produce()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        m_Made.push_back(object);
        return object;
    }
    Material* ColorMaterial(Shader* shader, const ColorRGBA& color)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Made.push_back(material);
        FastPropertyName name;
        name.Init("_Color");
        material->SetColor(name, color);
        return material;
    }
    RenderTexture* NewCube(int size, bool mipMaps)
    {
        RenderTexture* cube = Produce<RenderTexture>();
        RenderTextureDesc desc;
        desc.width = desc.height = size;
        desc.dimension = kRTDimensionCube;
        desc.depthFormat = 0;
        desc.flags = RenderTextureDesc::kFlagAllowProjectionFlip | (mipMaps ? RenderTextureDesc::kFlagMipMap : 0u);
        cube->SetDesc(desc);
        EXPECT_TRUE(cube->Create());
        return cube;
    }
    // RGBA rows of the active target, bottom first.
    bool ReadActive(int x, int y, int width, int height, uint8_t* pixels)
    {
        ImageReference read;
        read.width = width;
        read.height = height;
        read.rowBytes = width * 4;
        read.format = kTexFormatRGBA32;
        read.data = pixels;
        return m_Device->ReadbackImage(x, y, width, height, read);
    }
    // The six faces of mip 0 of the cube, each as read back (rows bottom first), face i at column
    // i % 3 and row i / 3 of a 64 x 64 image from its bottom left; the rest black.
    std::vector<uint8_t> ReadFaces(RenderTexture& cube, int size)
    {
        std::vector<uint8_t> image(size_t(kGoldenSize) * kGoldenSize * 4, 0);
        for (size_t i = 3; i < image.size(); i += 4)
            image[i] = 255;
        std::vector<uint8_t> face(size_t(size) * size * 4, 0);
        for (int i = 0; i < 6; ++i)
        {
            RenderTexture::ActivateAsTarget(&cube, 0, i);
            EXPECT_TRUE(ReadActive(0, 0, size, size, face.data()));
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    for (int c = 0; c < 4; ++c)
                        image[(size_t((i / 3) * size + y) * kGoldenSize + size_t((i % 3) * size + x)) * 4 + c] =
                            face[(size_t(y) * size + size_t(x)) * 4 + c];
        }
        RenderTexture::ActivateAsTarget(nullptr);
        return image;
    }
    static void ExpectPixel(const std::vector<uint8_t>& image, int face, int x, int y, const ColorRGBA& color)
    {
        const float expected[3] = {color.r, color.g, color.b};
        const size_t at = (size_t((face / 3) * kFaceSize + y) * kGoldenSize + size_t((face % 3) * kFaceSize + x)) * 4;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(image[at + size_t(c)], expected[c] * 255.0f, 2.0f)
                << "face " << face << " texel " << x << "," << y << " channel " << c;
    }

    std::unique_ptr<MessageDescriptorListTestScope> m_Messages;
    std::unique_ptr<ShaderObjectTestScope> m_Objects;
    bool m_WorldUp = false;
    CameraHooks m_PreviousHooks;
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<Object*> m_Made;
    ScriptMapper* m_Mapper = nullptr;
    Camera* m_Camera = nullptr;
    SixSquaresPerform m_Perform;
};
} // namespace

// Each face shows the square in its direction, the right way round: the marker towards the square's
// up-right corner lands where the face's corner directions put that direction. The squares face
// the camera as an ordinary camera sees them, so a face render keeps them only with its winding
// flipped for its mirrored view.
TEST_F(CubemapCaptureGoldenTest, EachFaceShowsTheSquareInItsDirection)
{
    m_Device->BeginFrame();
    RenderTexture* plain = Produce<RenderTexture>();
    RenderTextureDesc desc;
    desc.width = desc.height = kFaceSize;
    desc.depthFormat = 2;
    plain->SetDesc(desc);
    m_Camera->SetTargetTexture(plain);
    ASSERT_TRUE(m_Camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, core::string(), m_Perform));
    RenderTexture::ActivateAsTarget(plain);
    uint8_t centre[4] = {};
    ASSERT_TRUE(ReadActive(kFaceSize / 2, kFaceSize / 2, 1, 1, centre));
    EXPECT_EQ(centre[2], 255) << "an ordinary camera looking along +z sees the blue square";
    m_Camera->SetTargetTexture(nullptr);
    m_Perform.m_Renders = 0;

    RenderTexture* cube = NewCube(kFaceSize, false);
    ASSERT_TRUE(m_Camera->RenderToCubemap(cube, kCubeFaceMaskAll, nullptr, nullptr, 1, &m_Perform));
    EXPECT_EQ(m_Perform.m_Renders, 6);
    m_Device->FinishRendering();
    const std::vector<uint8_t> image = ReadFaces(*cube, kFaceSize);
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("CubemapCapture", "", 0));

    for (int face = 0; face < 6; ++face)
    {
        int x = 0, y = 0;
        FaceTexel(face, kAxes[face], x, y);
        EXPECT_EQ(x, kFaceSize / 2);
        EXPECT_EQ(y, kFaceSize / 2);
        ExpectPixel(image, face, x, y, kFaceColors[face]);
        FaceTexel(face, kAxes[face] + (Right(face) + kUps[face]) * 0.5f, x, y);
        ExpectPixel(image, face, x, y, kMarkerColor);
        FaceTexel(face, kAxes[face] - (Right(face) + kUps[face]) * 0.5f, x, y);
        ExpectPixel(image, face, x, y, kFaceColors[face]);
    }
    EXPECT_EQ(golden::Compare("cubemap-capture-six-faces", image, kGoldenSize, kGoldenSize), "");
}

namespace
{
class CubePassesMesaTest : public CubemapCaptureGoldenTest
{
protected:
    // Every face of every level of the cube cleared to the colour.
    void Fill(RenderTexture& cube, int levels, const ColorRGBA& color)
    {
        for (int mip = 0; mip < levels; ++mip)
            for (int face = 0; face < 6; ++face)
            {
                RenderTexture::ActivateAsTarget(&cube, mip, face);
                m_Device->Clear(kGfxClearAll, color, 1.0f, 0);
            }
        RenderTexture::ActivateAsTarget(nullptr);
    }
    // The centre texel of a face of a level.
    ColorRGBA Centre(RenderTexture& cube, int mip, int face)
    {
        const int size = std::max(1, cube.GetDataWidth() >> mip);
        RenderTexture::ActivateAsTarget(&cube, mip, face);
        uint8_t texel[4] = {};
        EXPECT_TRUE(ReadActive(size / 2, size / 2, 1, 1, texel));
        RenderTexture::ActivateAsTarget(nullptr);
        return ColorRGBA(texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f, texel[3] / 255.0f);
    }
    static void ExpectColor(const ColorRGBA& actual, const ColorRGBA& expected, const char* what)
    {
        EXPECT_NEAR(actual.r, expected.r, 2.0f / 255.0f) << what;
        EXPECT_NEAR(actual.g, expected.g, 2.0f / 255.0f) << what;
        EXPECT_NEAR(actual.b, expected.b, 2.0f / 255.0f) << what;
    }
};
} // namespace

// The captured cube mixed with a white one: each face takes the weight of white, a weight above 1
// counting as 1.
TEST_F(CubePassesMesaTest, BlendingMixesTheCapturedCubeWithAnotherByTheWeight)
{
    RenderTexture* captured = NewCube(kFaceSize, false);
    RenderTexture* white = NewCube(kFaceSize, false);
    RenderTexture* target = NewCube(kFaceSize, false);
    m_Device->BeginFrame();
    ASSERT_TRUE(m_Camera->RenderToCubemap(captured, kCubeFaceMaskAll, nullptr, nullptr, 1, &m_Perform));
    Fill(*white, 1, ColorRGBA(1, 1, 1, 1));
    struct Case
    {
        float weight;
        float white;
    } cases[] = {{0.25f, 0.25f}, {0.0f, 0.0f}, {2.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        ASSERT_TRUE(BlendCubemaps(captured, white, target, c.weight));
        for (int face = 0; face < 6; ++face)
        {
            const ColorRGBA& own = kFaceColors[face];
            const float keep = 1.0f - c.white;
            ExpectColor(Centre(*target, 0, face),
                        ColorRGBA(own.r * keep + c.white, own.g * keep + c.white, own.b * keep + c.white, 1),
                        "face centre");
        }
    }
    m_Device->EndFrame();
    EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("CubeBlend", "", 0));
}

// A cube of one colour keeps it on every level through the blur chain and the convolution, which
// draw every level from 1 to the smallest (each level cleared to black first).
TEST_F(CubePassesMesaTest, TheChainAndItsConvolutionDrawEveryLevelOfTheCube)
{
    const int levels = 5; // 16, 8, 4, 2, 1
    const ColorRGBA color(0.2f, 0.6f, 0.4f, 1.0f);
    for (bool convolve : {false, true})
    {
        SCOPED_TRACE(convolve);
        RenderTexture* a = NewCube(kFaceSize, true);
        RenderTexture* b = NewCube(kFaceSize, true);
        ASSERT_EQ(a->GetMipmapCount(), levels);
        m_Device->BeginFrame();
        Fill(*a, levels, ColorRGBA(0, 0, 0, 1));
        Fill(*b, levels, ColorRGBA(0, 0, 0, 1));
        Fill(*a, 1, color);
        EXPECT_EQ(ConvolveCubemap(a, b, 0, kCubeFaceMaskAll, 1, uint32_t(-1), convolve), 1);
        for (int mip = 0; mip < levels; ++mip)
            for (int face = 0; face < 6; ++face)
                ExpectColor(Centre(*a, mip, face), color, "a level of A");
        m_Device->EndFrame();
        EXPECT_EQ(a->GetSettings().m_FilterMode, 2);
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("CubeConvolution", "", 0));
    }
}
