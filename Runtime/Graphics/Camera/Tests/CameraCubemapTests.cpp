// A camera rendered into a cube on the null device: the targets it refuses and their messages, the
// faces of a mask in order with the 90 degree square view of each face, the rendering path a face
// renders with, the face temporaries, and the camera given back as it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/CameraCubemap.h"
#include "Runtime/Graphics/Camera/CubemapPasses.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Camera/TestSupport/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
// What the camera looks like while each face renders.
struct FaceRender
{
    int32_t path;
    Matrix4x4f worldToCamera;
    float fieldOfView;
    float aspect;
    int targetWidth;
    int targetDepthFormat;
    bool invertedWinding;
};

class RecordingPerform : public Camera::PerformRenderFunction
{
public:
    void operator()(Camera* camera, int32_t renderingPath, CullResults*) const override
    {
        RenderTexture* target = camera->GetTargetTexture();
        m_Faces.push_back({renderingPath, camera->GetWorldToCameraMatrix(), camera->GetFov(), camera->GetAspect(),
                           target != nullptr ? target->GetDataWidth() : -1,
                           target != nullptr ? target->GetDesc().depthFormat : -1,
                           GetGfxDevice().GetBuiltinState().userInvertWinding != 0});
    }
    mutable std::vector<FaceRender> m_Faces;
};

class CameraCubemapTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        m_Textures = std::make_unique<TemporaryTexturesTestScope>(64, 32);
        m_Graphics = Produce<GraphicsSettings>();
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);
        m_Quality = Produce<QualitySettings>();
        m_Quality->SetDefaultValues();
        SetManagerInTable(kQualitySettingsSlot, m_Quality);
        // The face copies draw with the built-in blit shader.
        m_Mapper = Produce<ScriptMapper>();
        m_Mapper->AddShader(PPtr<Shader>(NewOnePassShader("Hidden/BlitCopy")), "Hidden/BlitCopy");
        SetManagerInTable(kScriptMapperSlot, m_Mapper);

        m_Camera = NewCameraOnGameObject(Vector3f(1, 2, 3));
        m_Camera->SetRenderingPath(Camera::kRenderPathForward);
        m_Camera->SetFieldOfView(60.0f);
    }
    void TearDown() override
    {
        ForgetBlitMaterials();
        SetManagerInTable(kScriptMapperSlot, nullptr);
        SetManagerInTable(kGraphicsSettingsSlot, nullptr);
        SetManagerInTable(kQualitySettingsSlot, nullptr);
        m_Textures.reset();
        // The world's render textures give their surfaces back to the device they came from.
        CameraTest::TearDown();
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterTextureClass();
        RegisterTexture2DClass();
        RegisterCubemapClass();
        RegisterRenderTextureClass();
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
        RegisterQualitySettingsClass();
        RegisterScriptMapperClass();
    }
    template <class T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    static RenderTexture* NewRenderTexture(int dimension, int size)
    {
        RenderTexture* texture = Produce<RenderTexture>();
        RenderTextureDesc desc;
        desc.width = desc.height = size;
        desc.dimension = dimension;
        texture->SetDesc(desc);
        return texture;
    }
    static Cubemap* NewCubemap(int size, int format, bool readable)
    {
        Cubemap* cubemap = Produce<Cubemap>();
        cubemap->InitTexture(size, size, format, 0, 6, 1, 0);
        cubemap->SetReadable(readable);
        return cubemap;
    }

    GfxDeviceNull m_Device;
    std::unique_ptr<TemporaryTexturesTestScope> m_Textures;
    GraphicsSettings* m_Graphics = nullptr;
    QualitySettings* m_Quality = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Camera* m_Camera = nullptr;
    RecordingPerform m_Perform;
};
} // namespace

// Targets that cannot take a camera's faces are refused with their message before anything renders.
TEST_F(CameraCubemapTest, UnusableTargetsAreRefusedWithTheirMessage)
{
    struct Case
    {
        const char* what;
        Texture* target;
        const char* message;
    } cases[] = {
        {"a 2D render texture", NewRenderTexture(kRTDimension2D, 16), "Render texture must be a cubemap"},
        {"a cubemap that is not readable", NewCubemap(16, 4, false),
         "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {"a cubemap of a compressed format", NewCubemap(16, 10, true),
         "Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf"},
        {"a plain 2D texture", Produce<Texture2D>(), "A valid Cubemap texture or render texture must be provided"},
        {"no texture", nullptr, "A valid Cubemap texture or render texture must be provided"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GfxLogCapture log;
        EXPECT_FALSE(m_Camera->RenderToCubemap(c.target, kCubeFaceMaskAll, nullptr, nullptr, 1, &m_Perform));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(m_Perform.m_Faces.empty());
        EXPECT_EQ(GetTemporaryRenderTexturePool().GetInUseCount(), 0u);
    }
}

// No face in the mask: nothing renders, yet the render succeeds and the camera is as it was.
TEST_F(CameraCubemapTest, AnEmptyMaskRendersNothingAndLeavesTheCameraAsItWas)
{
    RenderTexture* cube = NewRenderTexture(kRTDimensionCube, 16);
    RenderTexture* own = NewRenderTexture(kRTDimension2D, 32);
    m_Camera->SetTargetTexture(own);
    m_Camera->SetRenderingPath(Camera::kRenderPathVertexLit);
    const Matrix4x4f projection = m_Camera->GetProjectionMatrix();
    const float aspect = m_Camera->GetAspect();

    GfxLogCapture log;
    EXPECT_TRUE(m_Camera->RenderToCubemap(cube, 0, nullptr, nullptr, 1, &m_Perform));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(m_Perform.m_Faces.empty());
    EXPECT_EQ(m_Camera->GetTargetTexture(), own);
    EXPECT_EQ(m_Camera->GetStoredRenderingPath(), Camera::kRenderPathVertexLit);
    EXPECT_EQ(m_Camera->GetFov(), 60.0f);
    EXPECT_EQ(m_Camera->GetAspect(), aspect);
    EXPECT_TRUE(m_Camera->IsWorldToCameraImplicit());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_Camera->GetProjectionMatrix()[i], projection[i]) << i;
    EXPECT_EQ(m_Device.GetBuiltinState().invertProjection, 0);
    EXPECT_EQ(GetTemporaryRenderTexturePool().GetInUseCount(), 0u);
    EXPECT_FALSE(m_Device.IsInsideFrame());
}

// The faces of the mask render in face order, each from the camera's position with a 90 degree
// square view, its front faces wound the other way, into a temporary of the factor times the cube's size with a depth
// buffer. A point five units out along a face's axis lies straight ahead of that face's view.
TEST_F(CameraCubemapTest, EachFaceOfTheMaskRendersItsQuarterOfTheWorldInFaceOrder)
{
    const Vector3f axes[kCubeFaceCount] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                           Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
    RenderTexture* cube = NewRenderTexture(kRTDimensionCube, 16);
    struct Case
    {
        uint32_t mask;
        int superSample;
        std::vector<int> faces;
    } cases[] = {
        {kCubeFaceMaskAll, 1, {0, 1, 2, 3, 4, 5}}, {0x25, 2, {0, 2, 5}}, {0x10, 0, {4}}, // a factor below 1 counts as 1
    };
    const Vector3f position(1, 2, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        m_Perform.m_Faces.clear();
        EXPECT_TRUE(m_Camera->RenderToCubemap(cube, c.mask, nullptr, nullptr, c.superSample, &m_Perform));
        ASSERT_EQ(m_Perform.m_Faces.size(), c.faces.size());
        for (size_t i = 0; i < c.faces.size(); ++i)
        {
            const FaceRender& face = m_Perform.m_Faces[i];
            const Vector3f ahead = face.worldToCamera.MultiplyPoint3(position + axes[c.faces[i]] * 5.0f);
            EXPECT_NEAR(ahead.x, 0.0f, 1e-5f) << "face " << c.faces[i];
            EXPECT_NEAR(ahead.y, 0.0f, 1e-5f) << "face " << c.faces[i];
            EXPECT_NEAR(ahead.z, -5.0f, 1e-5f) << "face " << c.faces[i];
            EXPECT_EQ(face.fieldOfView, 90.0f);
            EXPECT_EQ(face.aspect, 1.0f);
            EXPECT_EQ(face.targetWidth, 16 * std::max(c.superSample, 1));
            EXPECT_EQ(face.targetDepthFormat, 2);
            EXPECT_TRUE(face.invertedWinding) << "the face views mirror the world";
        }
        EXPECT_EQ(GetTemporaryRenderTexturePool().GetInUseCount(), 0u);
        EXPECT_EQ(m_Device.GetBuiltinState().userInvertWinding, 0);
    }
}

// Faces render forward unless the camera's own path is deferred shading; the camera keeps its path.
TEST_F(CameraCubemapTest, FacesRenderForwardOrDeferredShadingAndTheCameraKeepsItsPath)
{
    GetGraphicsCaps().shaderCaps |= kShaderCapsDeferredPaths;
    GetGraphicsCaps().hasDeferredShading = true;
    RenderTexture* cube = NewRenderTexture(kRTDimensionCube, 16);
    struct Case
    {
        int32_t path;
        int32_t facePath;
    } cases[] = {
        {Camera::kRenderPathLegacyDeferredLighting, Camera::kRenderPathForward},
        {Camera::kRenderPathVertexLit, Camera::kRenderPathForward},
        {Camera::kRenderPathForward, Camera::kRenderPathForward},
        {Camera::kRenderPathDeferredShading, Camera::kRenderPathDeferredShading},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        m_Camera->SetRenderingPath(c.path);
        ASSERT_EQ(m_Camera->GetRenderingPath(), c.path);
        m_Perform.m_Faces.clear();
        EXPECT_TRUE(m_Camera->RenderToCubemap(cube, kCubeFaceMaskAll, nullptr, nullptr, 1, &m_Perform));
        ASSERT_EQ(m_Perform.m_Faces.size(), 6u);
        for (const FaceRender& face : m_Perform.m_Faces)
            EXPECT_EQ(face.path, c.facePath);
        EXPECT_EQ(m_Camera->GetStoredRenderingPath(), c.path);
        EXPECT_EQ(m_Camera->GetRenderingPath(), c.path);
    }
}

// Without the device's support for cube render targets nothing happens and nothing is said.
TEST_F(CameraCubemapTest, NoCubeRenderingOnTheDeviceFailsSilently)
{
    GetTextureDeviceCaps().hasRenderToCubemap = false;
    GfxLogCapture log;
    EXPECT_FALSE(m_Camera->RenderToCubemap(NewRenderTexture(kRTDimensionCube, 16), kCubeFaceMaskAll, nullptr, nullptr,
                                           1, &m_Perform));
    ResetTextureDeviceCaps();
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(m_Perform.m_Faces.empty());
}

// The cube passes draw nothing and say nothing without their arguments or their shaders.
TEST_F(CameraCubemapTest, CubePassesWithoutArgumentsOrShadersDoNothing)
{
    RenderTexture* a = NewRenderTexture(kRTDimensionCube, 16);
    RenderTexture* b = NewRenderTexture(kRTDimensionCube, 16);
    GfxLogCapture log;
    EXPECT_EQ(ConvolveCubemap(nullptr, b, 0, kCubeFaceMaskAll, 1, uint32_t(-1), true), -1);
    EXPECT_EQ(ConvolveCubemap(a, nullptr, 0, kCubeFaceMaskAll, 1, uint32_t(-1), true), -1);
    EXPECT_FALSE(BlendCubemaps(a, nullptr, b, 0.5f));
    // The mapper knows only the blit shader.
    EXPECT_EQ(ConvolveCubemap(a, b, 0, kCubeFaceMaskAll, 1, uint32_t(-1), true), -1);
    EXPECT_FALSE(BlendCubemaps(a, b, b, 0.5f));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(a->IsCreated());
}

namespace
{
// The device's read-back into an image: records the size of what is active and how much is read,
// and fills the read rectangle with a byte that counts the reads.
struct FaceReadBack
{
    static bool Read(uint8_t* pixels, int imageWidth, int, int format, int, int, int width, int height, int, int)
    {
        RenderTexture* active = GetRenderTextureFromSurface(0);
        activeWidths.push_back(active != nullptr ? active->GetDataWidth() : -1);
        readWidths.push_back(width);
        const size_t texel = format == 4 ? 4 : 3;
        for (int y = 0; y < height; ++y)
            std::fill(pixels + size_t(y) * size_t(imageWidth) * texel,
                      pixels + (size_t(y) * size_t(imageWidth) + size_t(width)) * texel,
                      uint8_t(20 * readWidths.size()));
        return true;
    }
    static inline std::vector<int> activeWidths;
    static inline std::vector<int> readWidths;
};
} // namespace

// A readable cubemap takes each face's pixels from the face's temporary, or from a second one of the
// cube's size when supersampled, then has colour space 1 and its new pixels uploaded.
TEST_F(CameraCubemapTest, AReadableCubemapReadsEachFaceBack)
{
    const TextureHooks previous = GetTextureHooks();
    GetTextureHooks().readPixelsIntoImage = &FaceReadBack::Read;
    for (int superSample : {1, 2})
    {
        SCOPED_TRACE(superSample);
        FaceReadBack::activeWidths.clear();
        FaceReadBack::readWidths.clear();
        Cubemap* cubemap = NewCubemap(8, 4, true);
        GfxLogCapture log;
        EXPECT_TRUE(m_Camera->RenderToCubemap(cubemap, kCubeFaceMaskAll, nullptr, nullptr, superSample, &m_Perform));
        EXPECT_FALSE(log.Contains("cubemap"));
        EXPECT_FALSE(log.Contains("ReadPixels"));
        EXPECT_EQ(FaceReadBack::activeWidths, std::vector<int>(6, 8));
        EXPECT_EQ(FaceReadBack::readWidths, std::vector<int>(6, 8));
        for (int face = 0; face < 6; ++face)
        {
            uint32_t texel = 0;
            ASSERT_TRUE(cubemap->GetPixels32(7, 7, 1, 1, 0, &texel, face));
            EXPECT_EQ(texel & 0xFFu, uint32_t(20 * (face + 1))) << face;
        }
        EXPECT_EQ(cubemap->GetStoredColorSpace(), 1);
        EXPECT_TRUE(cubemap->IsUploaded());
        EXPECT_EQ(GetTemporaryRenderTexturePool().GetInUseCount(), 0u);
    }
    GetTextureHooks() = previous;
}
