// Single-pass stereo on the Metal device: the constant images kept with the camera
// and the eyes' matrices, side-by-side and instanced draws, the masked eye, and
// save and restore of the per-eye image.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDrawTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Checks single-pass stereo by following matrices from the setters to the draws that read them.
// SetStereoMatrix and SetViewMatrix write into constant images the device keeps in memory; a draw
// binds a copy of one image at vertex buffer 3 and the eye index at 4. The fixture supplies
// programs with those two bindings and a small vertex buffer. Tests then compare either the kept
// images or, after Finish, the bytes the draw records point to. Matrices must not change between a
// draw and its comparison, since the kept image serves as the expected value.
bool MetalStereoZeroAt(const uint8_t* bytes, size_t offset)
{
    return MetalTestMatrixAt(bytes, offset, Matrix4x4f(std::vector<float>(16, 0.0f).data()));
}

// Programs whose vertex stage reads the stereo image at binding 3 and the eye index at binding 4,
// named as shaders name them: the device finds the names' IDs itself when it is made.
class GfxDeviceMetalStereoTest : public MetalDeviceTest
{
protected:
    // As a member it is opened before SetUp runs, so the names looked up there are registered
    // inside this scope.
    PropertyNameRegistryTestScope m_PropertyNames;

    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        layout.AddConstantBuffer(GetPropertyNameID("OrvixStereoGlobals"), 3, 0);
        layout.AddConstantBuffer(GetPropertyNameID("OrvixStereoEyeIndex"), 4, 0);
        // The layout is finished after its last buffer is added and before it is bound to the
        // programs.
        layout.FinishLayout();
        vertexProgram = MakeProgram("vertex");
        fragmentProgram = MakeProgram("fragment");
        MetalTestBindLayout(*device, *vertexProgram, *fragmentProgram, layout, nullptr);
        GfxBufferDesc desc;
        // Three vertices of four floats: 3 * 16 = 48 bytes, matching the stride in DrawTriangle
        // and the channel below. The contents are left unset, as the tests look at bindings and
        // not at pixels.
        desc.size = 48;
        desc.target = 1;
        vertices = device->CreateBuffer(desc, nullptr, 0);
        channels.channels[0] = {0, 0, 0, 4};
    }
    void TearDown() override
    {
        // The buffer goes back to the device while the device still exists, so before the base's
        // TearDown.
        device->DeleteBuffer(vertices);
        MetalDeviceTest::TearDown();
    }
    // One sub-draw of a triangle with the instance count.
    void DrawTriangle(uint32_t instances)
    {
        VertexStreamSource stream;
        stream.buffer = vertices;
        stream.stride = 16;
        DrawBuffersRange range;
        range.vertexCount = 3;
        range.instanceCount = instances;
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(channels), 1);
    }
    // Gives the CPU address of the bytes a draw saw. The offset matters because a binding may
    // start in the middle of a buffer.
    static const uint8_t* Bound(const MTLBufferBinding& binding)
    {
        return static_cast<const uint8_t*>(const_cast<MTLBuffer*>(binding.buffer)->contents()) + binding.offset;
    }
    static int32_t EyeIndex(const MTLDrawRecord& record)
    {
        int32_t eye;
        std::memcpy(&eye, Bound(record.vertexBuffers[4]), 4);
        return eye;
    }

    GpuProgramParameters layout;
    std::unique_ptr<GpuProgramMetal> vertexProgram, fragmentProgram;
    GfxBuffer* vertices = nullptr;
    VertexChannelsLayout channels;
};
} // namespace

TEST_F(GfxDeviceMetalStereoTest, EyeMatricesFillTheirSlotsOfTheConstantImages)
{
    const StereoConstants& images = device->GetStereoConstants();
    const uint8_t* perEye = images.Image(kStereoImagePerEye);
    const uint8_t* both = images.Image(kStereoImageBothEyes);
    // The viewport scale-offsets: whole target for both eyes, a half each per eye.
    const float scaleOffsets[8] = {0.5f, 1, 0, 0, 0.5f, 1, 0.5f, 0};
    // Two groups of four floats, scale x and y, then offset x and y. Both eyes are half as wide,
    // and eye 1 starts at 0.5.
    EXPECT_EQ(std::memcmp(perEye + 1056, scaleOffsets, sizeof(scaleOffsets)), 0);

    const Matrix4x4f projection = MetalTestTranslation(0, 0, 0.25f);
    device->SetStereoMatrix(1, kStereoMatrixProjection, projection);
    Matrix4x4f deviceProjection = projection;
    device->CalculateDeviceProjectionMatrix(deviceProjection, GetGraphicsCaps().usesOpenGLClipSpace, false);
    // Each matrix kind is an array of two 64-byte matrices, so eye 1 lies 64 bytes after eye 0:
    // projection 0 + 64, view 128 + 64, inverse view 256 + 64, view-projection 384 + 64. The
    // projection is stored in the device's form, not as it was passed in.
    EXPECT_TRUE(MetalTestMatrixAt(perEye, 64, deviceProjection));

    const Matrix4x4f view = MetalTestTranslation(1, 2, 3);
    device->SetStereoMatrix(1, kStereoMatrixView, view);
    EXPECT_TRUE(MetalTestMatrixAt(perEye, 192, view));
    // Setting the view also fills the two matrices derived from it: its inverse, here the negated
    // translation, and projection times view.
    EXPECT_TRUE(MetalTestMatrixAt(perEye, 320, MetalTestTranslation(-1, -2, -3)));
    EXPECT_TRUE(MetalTestMatrixAt(perEye, 448, deviceProjection * view));
    EXPECT_TRUE(MetalStereoZeroAt(perEye, 384)) << "eye 0 untouched";

    const Matrix4x4f cameraToWorld = MetalTestTranslation(7, 8, 9);
    device->SetStereoMatrix(1, kStereoMatrixType5, cameraToWorld);
    EXPECT_TRUE(MetalTestMatrixAt(perEye, 960, cameraToWorld));
    const float position[4] = {7, 8, 9, 1};
    // The camera position is taken from the translation of the camera-to-world matrix with w = 1,
    // in 16-byte slots: 1024 + 16 for eye 1.
    EXPECT_EQ(std::memcmp(perEye + 1040, position, 16), 0);

    // Eye 2 and the camera's own matrices land in slot 0 of the both-eyes image.
    device->SetStereoMatrix(2, kStereoMatrixType16, cameraToWorld);
    EXPECT_TRUE(MetalTestMatrixAt(both, 512, cameraToWorld));
    device->SetViewMatrix(view);
    EXPECT_TRUE(MetalTestMatrixAt(both, 128, view));
    EXPECT_TRUE(MetalTestMatrixAt(both, 384, device->GetBuiltinState().matrices[kBuiltinMatViewProjection]));

    GfxLogCapture log;
    device->SetStereoMatrix(0, 7, view);
    EXPECT_TRUE(log.Contains("Invalid param to SetStereoMatrix()"));
}

TEST_F(GfxDeviceMetalStereoTest, RestoreBringsBackThePerEyeImageSavedBefore)
{
    device->SetStereoMatrix(0, kStereoMatrixView, MetalTestTranslation(1, 1, 1));
    // The image is copied byte by byte, because the pointer leads to live data that the setters
    // below overwrite.
    std::vector<uint8_t> saved(device->GetStereoConstants().Image(kStereoImagePerEye),
                               device->GetStereoConstants().Image(kStereoImagePerEye) + kStereoImageSize);
    device->SaveStereoConstants();
    EXPECT_TRUE(device->GetStereoConstants().IsSaved());
    device->SetStereoMatrix(0, kStereoMatrixView, MetalTestTranslation(2, 2, 2));
    // Both eyes and two kinds of matrix are changed, so restoring just a part would fail the
    // comparison of the whole image.
    device->SetStereoMatrix(1, kStereoMatrixType4, MetalTestTranslation(3, 3, 3));
    device->RestoreStereoConstants();
    EXPECT_FALSE(device->GetStereoConstants().IsSaved());
    EXPECT_EQ(std::memcmp(device->GetStereoConstants().Image(kStereoImagePerEye), saved.data(), saved.size()), 0);
}

TEST_F(GfxDeviceMetalStereoTest, SideBySideDrawsEachEyeInItsViewportWithItsIndex)
{
    device->SetViewport(RectInt(0, 0, 8, 8));
    device->SetStereoViewport(0, RectInt(0, 0, 4, 8));
    device->SetStereoViewport(1, RectInt(4, 0, 4, 8));
    // Switching the mode on selects eye 0 and its viewport at once, before a draw.
    device->SetSinglePassStereo(1);
    EXPECT_EQ(device->GetCurrentStereoEye(), 0);
    EXPECT_EQ(device->GetActiveViewport(), RectInt(0, 0, 4, 8));
    DrawTriangle(1);
    // The argument is a mask of eyes: 1 is left, 2 is right and 3 is both.
    device->SetStereoActiveEye(2); // the right eye only
    DrawTriangle(1);
    device->SetStereoActiveEye(3);
    device->SetSinglePassStereo(0);
    // Leaving stereo brings back the viewport given to SetViewport, which the eyes' viewports did
    // not overwrite.
    EXPECT_EQ(device->GetActiveViewport(), RectInt(0, 0, 8, 8));
    EXPECT_EQ(device->GetCurrentStereoEye(), kStereoEyeBoth);
    DrawTriangle(1);
    device->SetSinglePassStereo(5); // no such mode: nothing is drawn
    DrawTriangle(1);
    Finish();

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    // Two records from the first draw, one for the right eye alone, one without stereo and none in
    // mode 5: 2 + 1 + 1 + 0 = 4.
    ASSERT_EQ(records.size(), 4u);
    const struct
    {
        int32_t eye;
        double viewportX, viewportWidth;
        int image;
    } expected[4] = {
        {0, 0, 4, kStereoImagePerEye},
        {1, 4, 4, kStereoImagePerEye},
        {1, 4, 4, kStereoImagePerEye}, // the right eye was current: drawn without a switch
        {0, 0, 8, kStereoImageBothEyes},
    };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(EyeIndex(records[i]), expected[i].eye) << i;
        // Element 0 of the recorded viewport is its x and element 2 its width.
        EXPECT_EQ(records[i].viewport[0], expected[i].viewportX) << i;
        EXPECT_EQ(records[i].viewport[2], expected[i].viewportWidth) << i;
        EXPECT_EQ(std::memcmp(Bound(records[i].vertexBuffers[3]), device->GetStereoConstants().Image(expected[i].image),
                              kStereoImageSize),
                  0)
            << i;
    }
}

TEST_F(GfxDeviceMetalStereoTest, InstancedStereoDoublesInstancesAndCollapsesTheMaskedEye)
{
    const Matrix4x4f projection = MetalTestTranslation(0, 0, 0.5f);
    for (int eye : {0, 1})
    {
        device->SetStereoMatrix(eye, kStereoMatrixProjection, projection);
        // Both eyes get matrices that are not zero, otherwise the zero checks below would pass
        // without masking.
        device->SetStereoMatrix(eye, kStereoMatrixView, MetalTestTranslation(float(eye), 0, 0));
    }
    device->SetSinglePassStereo(2);
    device->SetStereoActiveEye(1); // the left eye only
    const GfxDeviceCounters before = device->GetFrameStats().draws;
    DrawTriangle(3);
    device->SetStereoActiveEye(3);
    DrawTriangle(3);
    Finish();

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 2u);
    // Three instances are doubled to six even with one eye masked: the masked eye is still drawn,
    // but zero matrices send all its vertices to one point, so it covers nothing.
    EXPECT_EQ(records[0].instanceCount, 6u);
    // Two draws of one triangle with six instances each: 2 * 6 = 12, the masked eye's triangles
    // included.
    EXPECT_EQ(device->GetFrameStats().draws.triangles - before.triangles, 12);
    const uint8_t* masked = Bound(records[0].vertexBuffers[3]);
    const uint8_t* stored = device->GetStereoConstants().Image(kStereoImagePerEye);
    EXPECT_TRUE(MetalStereoZeroAt(masked, 64));  // right projection
    EXPECT_TRUE(MetalStereoZeroAt(masked, 448)); // right view-projection
    // The left projection, the first 64 bytes, is untouched by the masking.
    EXPECT_EQ(std::memcmp(masked, stored, 64), 0);
    // Only the draw's copy was zeroed: with both eyes the right eye's matrices are back.
    const uint8_t* both = Bound(records[1].vertexBuffers[3]);
    EXPECT_EQ(std::memcmp(both, stored, kStereoImageSize), 0);
    // Guards the comparison above, which would also hold if the kept image itself had been zeroed.
    EXPECT_FALSE(MetalStereoZeroAt(both, 448));
}
