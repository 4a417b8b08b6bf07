#pragma once
// What the shader fuzzers and their seed writers share: the registries a shader reads into (object
// classes, property names, tags, keywords), a device of a chosen renderer kind, and the first
// input byte's meaning.
#include <cstddef>
#include <cstdint>

class Shader;

// Input byte 0: bit 0 safe reader, bit 1 the other byte order, bits 2-3 the device
// (none, OpenGL ES 2, OpenGL ES 3, Metal).
struct ShaderFuzzMode
{
    bool safe;
    uint32_t flags;
    int rendererKind;
};
ShaderFuzzMode DecodeShaderFuzzMode(uint8_t mode);
uint8_t EncodeShaderFuzzMode(bool safe, int deviceChoice);

class ShaderFuzzScope
{
public:
    // extraRegistration: a further class registration (the material's), run before the classes are numbered.
    explicit ShaderFuzzScope(void (*extraRegistration)() = nullptr);
    ~ShaderFuzzScope();
    Shader* NewShader();
    void Destroy(Shader* shader);
    // The backend device answers this renderer kind (4: no device).
    void UseRendererKind(int rendererKind);
};
