#pragma once
// A self-contained GLSL program that copies a texture into the current
// framebuffer with one full-screen triangle, optionally keeping alpha and
// converting linear colour to sRGB.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

class GfxDevice;
class GLWrapperGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

// The device's texture records live in the backend texture map; the device tells
// the blitter how to read a record's GL name and target.
typedef bool (*GLTextureRecordReader)(const void* record, GLuint& name, GLenum& target);
void SetGLTextureRecordReader(GLTextureRecordReader reader);

class BackBufferBlitterGLES
{
public:
    // Level of the current wrapper picks the GLSL dialect. False (nothing made)
    // when a shader fails to compile or the program to link.
    bool Create(GfxDevice& device, bool keepAlpha, bool convertToSRGB);
    void Destroy();
    // For an owner that outlives the current-wrapper pointer (a device going away).
    void Destroy(GLWrapperGLES& gl);
    void Blit(GfxDevice& device, TextureID texture);
    void BlitRect(GfxDevice& device, int sourceWidth, int sourceHeight, TextureID texture, int x, int y, int width,
                  int height, const RectInt& destination);

    GLuint GetProgram() const { return m_Program; }
    GLuint GetVertexBuffer() const { return m_VertexBuffer; }
    GLuint GetIndexBuffer() const { return m_IndexBuffer; }

    // The two sources Create compiles, for the given context level and options.
    static void BuildSources(int level, bool keepAlpha, bool convertToSRGB, char* vertex, size_t vertexSize,
                             char* fragment, size_t fragmentSize);

private:
    void Draw(GfxDevice& device, TextureID texture, const float offsetAndScale[4]);

    GLuint m_Program = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLint m_TexLocation = -1;
    GLint m_OffsetScaleLocation = -1;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
};
