// The environment capture's faces on the graphics device.
#include "Runtime/GI/Inputs/GIDeviceEnvironmentFaces.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// Draws a skybox into one square temporary render texture, a cube face at a time, and hands each
// face back as A, R, G, B pixels in main memory. Begin saves the device state and sets up the
// target, RenderFace may then be called for faces 0 to 5, and End restores the saved state. A
// non-null m_Target marks a capture in progress; without one, RenderFace fails and End does
// nothing.
constexpr int kRenderTextureFormatARGB32 = 0;
constexpr int kRenderTextureFormatARGBHalf = 2;
constexpr int kDepth24 = 2;

// Puts the face's three axes in the rows of the rotation part. The translation stays zero, so the
// view sits at the origin.
Matrix4x4f FaceView(int32_t face)
{
    Matrix4x4f view = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            view.Get(row, column) = kGIEnvironmentFaceAxes[face][row][column];
    return view;
}
} // namespace

// Indexed by face, giving the pass of a six-pass skybox material: face 0 draws pass 2, face 4
// draws pass 0.
const int32_t GIDeviceEnvironmentFaces::kFacePasses[6] = {2, 3, 4, 5, 0, 1};

bool GIDeviceEnvironmentFaces::Begin(int32_t size)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || device->GetRenderer() == kGfxRendererNone || size <= 0)
        return false;
    // Remembers whether the frame was opened here, so that a frame the caller already had open is
    // not ended by this class.
    m_BeganFrame = !device->IsInsideFrame();
    if (m_BeganFrame)
        device->BeginFrame();
    m_Half = GetGraphicsCaps().supportsRenderTextureFormat[kRenderTextureFormatARGBHalf] != 0;
    m_Target = GetTemporaryRenderTexturePool().GetTemporary(
        size, size, kDepth24, m_Half ? kRenderTextureFormatARGBHalf : kRenderTextureFormatARGB32, 0, 0, 1, 0);
    if (m_Target == nullptr)
    {
        // End returns early without a target, so a frame opened above has to be closed here.
        if (m_BeganFrame)
            device->EndFrame();
        m_BeganFrame = false;
        return false;
    }
    m_Size = size;
    // Read before the target is activated and the matrices are replaced; otherwise End would put
    // back the capture's own values.
    m_Viewport = device->GetViewport();
    m_World = device->GetWorldMatrix();
    m_View = device->GetViewMatrix();
    m_Projection = device->GetProjectionMatrix();
    m_SRGBWrite = device->GetSRGBWrite();
    RenderTexture::ActivateAsTarget(m_Target, 0, -1, 0, 0);
    device->SetUserInvertWinding(true);
    Matrix4x4f projection;
    // A 90 degree view with aspect 1 covers exactly one side of a cube, so the six faces meet at
    // their edges.
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device->SetProjectionMatrix(projection);
    // The skybox shaders' light: the sun's direction, no colour.
    SetupSkyboxLighting(*device);
    WriteBuiltinVector(*device, "_LightColor0", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    device->GetBuiltinState().builtinsDirty = 1;
    m_Linearize = m_Target->NeedsSRGBConversion() || GetActiveColorSpace() == 0;
    return true;
}

bool GIDeviceEnvironmentFaces::RenderFace(Material& skybox, int32_t face, GIEnvironmentFaceImage& image)
{
    if (m_Target == nullptr || face < 0 || face >= 6)
        return false;
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(FaceView(face));
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
    if (skybox.GetPassCount() == 6)
        DrawSkyboxCubeFace(skybox, kFacePasses[face]);
    else
        DrawSkyboxSphere(skybox);

    // Read back as RGBA (the order the device reads in) and turned into A, R, G, B below: the OpenGL ES
    // device's read-back of a half-float target into an A, R, G, B float image keeps R, G, B, A order.
    ImageReference read;
    read.width = m_Size;
    read.height = m_Size;
    read.format = m_Half ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    read.rowBytes = GetRowBytesFromWidthAndFormat(m_Size, read.format);
    m_Pixels.assign(size_t(read.rowBytes) * size_t(m_Size), 0);
    read.data = m_Pixels.data();
    if (!device.ReadbackImage(0, 0, m_Size, m_Size, read))
        return false;
    // The half-float target is read back as full floats, so a texel is four channels of 4 bytes,
    // against four of 1 byte otherwise.
    const size_t texelBytes = m_Half ? 16 : 4;
    const size_t channelBytes = texelBytes / 4;
    for (size_t at = 0; at < m_Pixels.size(); at += texelBytes)
    {
        uint8_t alpha[4];
        memcpy(alpha, &m_Pixels[at + 3 * channelBytes], channelBytes);
        // The ranges overlap, hence memmove. With one byte per channel, 10 20 30 255 becomes 255
        // 10 20 30: alpha is saved, the colours move up one channel, and alpha goes in front.
        memmove(&m_Pixels[at + channelBytes], &m_Pixels[at], 3 * channelBytes);
        memcpy(&m_Pixels[at], alpha, channelBytes);
    }
    // Rows come bottom first on devices with bottom-up texture coordinates; the cube wants them top
    // first everywhere else.
    if (!GetGraphicsCaps().usesOpenGLClipSpace)
    {
        const size_t rowBytes = size_t(read.rowBytes);
        std::vector<uint8_t> row(rowBytes);
        // Swaps rows from the outside in: with size 4, row 0 with 3 and row 1 with 2. An odd size
        // leaves the middle row in place.
        for (int32_t y = 0; y < m_Size / 2; ++y)
        {
            uint8_t* top = &m_Pixels[size_t(y) * rowBytes];
            uint8_t* bottom = &m_Pixels[size_t(m_Size - 1 - y) * rowBytes];
            memcpy(row.data(), top, rowBytes);
            memcpy(top, bottom, rowBytes);
            memcpy(bottom, row.data(), rowBytes);
        }
    }
    image.format = m_Half ? GIEnvironmentFaceImage::kARGBFloat : GIEnvironmentFaceImage::kARGB32;
    image.width = m_Size;
    image.height = m_Size;
    // Points into m_Pixels, which the next RenderFace call refills, so the caller must use or copy
    // the face before then.
    image.pixels = m_Pixels.data();
    return true;
}

void GIDeviceEnvironmentFaces::End()
{
    if (m_Target == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetUserInvertWinding(false);
    // The capture target is deactivated before it goes back to the pool below.
    RenderTexture::ActivateAsTarget(nullptr, 0, -1, 0, 0);
    device.SetViewport(m_Viewport);
    device.SetProjectionMatrix(m_Projection);
    device.SetViewMatrix(m_View);
    device.SetWorldMatrix(m_World);
    device.SetSRGBWrite(m_SRGBWrite);
    GetTemporaryRenderTexturePool().Release(m_Target);
    // Clearing the pointer makes a second End do nothing.
    m_Target = nullptr;
    if (m_BeganFrame)
        device.EndFrame();
    m_BeganFrame = false;
}
