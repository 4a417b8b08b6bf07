#pragma once
// Clears in the middle of a render pass: the built-in clear programs drawn as an
// immediate-mode quad at the far plane with the device's own state objects.
#include <cstddef>
#include <cstdint>
#include <memory>

struct ColorRGBA;
class GfxDeviceMetal;
class GpuProgramMetal;
class GpuProgramParameters;
class MTLDevice;

extern const char kMetalClearShaderSource[];
extern const size_t kMetalClearShaderSourceLength;
constexpr const char* kMetalClearVertexEntry = "mtlClearVertexShader";
constexpr const char* kMetalClearFragmentEntry = "mtlClearFragmentShader";
constexpr const char* kMetalClearShaderLabel = "Hidden/InternalClearMetal";
// The quad's vertex channels: position and colour.
constexpr uint32_t kMetalClearChannelMask = 5;

class MetalClearShader
{
public:
    MetalClearShader();
    ~MetalClearShader();
    MetalClearShader(const MetalClearShader&) = delete;
    MetalClearShader& operator=(const MetalClearShader&) = delete;

    // Draws the clear into the open pass. Depth goes to the quad's far plane and stencil to 0 whatever
    // was asked; the caller's programs, constants, states, wireframe and matrices are back afterwards.
    void Clear(GfxDeviceMetal& device, uint32_t clearFlags, const ColorRGBA& color);

    // Null until the first clear made them.
    const GpuProgramMetal* GetVertexProgram() const { return m_VertexProgram.get(); }
    const GpuProgramMetal* GetFragmentProgram() const { return m_FragmentProgram.get(); }

private:
    // Makes the programs and their layouts on first use; false when the programs cannot be made.
    bool Init(MTLDevice& device);

    std::unique_ptr<GpuProgramMetal> m_VertexProgram;
    std::unique_ptr<GpuProgramMetal> m_FragmentProgram;
    std::unique_ptr<GpuProgramParameters> m_VertexLayout;
    std::unique_ptr<GpuProgramParameters> m_FragmentLayout;
};

// Lets the device own the clear resources without including this header everywhere.
struct MetalClearShaderDeleter
{
    void operator()(MetalClearShader* shader) const;
};
