#pragma once
// Texture uploads of the GLES device: storage and every face, layer and mip of
// the data, converted to a format the device samples where the data's is not.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

class GLWrapperGLES;
class DeviceStateGLES;
struct TextureGLES;

// The format itself when the device samples it, else the first of its fallback
// chain it does; the format itself when none does.
int SupportedSampleFormatGLES(int graphicsFormat);

// The record of a texture ID, inserted when absent; given a GL name and the
// target when it has none.
TextureGLES* TextureRecordForID(GLWrapperGLES& gl, GLenum target, TextureID texture);

// dataSize bounds every read of data: levels that would pass it are not uploaded.
void UploadTextureImage(GLWrapperGLES& gl, DeviceStateGLES& state, TextureGLES& record, int sourceFormat,
                        const uint8_t* data, size_t dataSize, size_t layerSize, int width, int height, int depth,
                        int mipCount);
// Returns the bytes uploaded.
size_t UploadTextureLevels(GLWrapperGLES& gl, GLuint name, GLenum target, int layerCount, int sourceFormat,
                           const uint8_t* data, size_t dataSize, size_t layerSize, int destinationFormat, int width,
                           int height, int mipCount, int depth, uint8_t* conversion);
void UploadTextureSubImage2D(GLWrapperGLES& gl, DeviceStateGLES& state, GLuint name, int sourceFormat,
                             const uint8_t* data, size_t dataSize, int mip, int x, int y, int width, int height);
