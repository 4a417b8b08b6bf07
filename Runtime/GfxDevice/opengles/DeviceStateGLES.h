#pragma once
// The GLES device's state-object caches, the states currently applied, the
// per-unit texture bindings and the shared sampler objects. Equal descriptions
// share one record for the device's life, so applying compares addresses first.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

struct BlendStateGLES : DeviceBlendState
{
    GLBlendStateDesc gl;
    uint8_t WriteMask(int target) const { return sourceState.renderTargetBlend[target][7]; }
};
struct DepthStateGLES : DeviceDepthState
{
    GLenum compare;
};
struct StencilStateGLES : DeviceStencilState
{
    GLStencilStateDesc gl;
};
struct RasterStateGLES : DeviceRasterState
{
    uint8_t depthClip;
};

enum
{
    kDeviceStateSamplerCount = 512,
    kDeviceStateComputeCapsBit = 0x4000,
    kDeviceStateTessellationCapsBit = 0x20000,
};

class DeviceStateGLES
{
public:
    struct TextureUnit
    {
        GLuint name;
        int32_t sampler;
        GLenum target;
    };

    DeviceStateGLES() = default;
    DeviceStateGLES(const DeviceStateGLES&) = delete;
    DeviceStateGLES& operator=(const DeviceStateGLES&) = delete;

    // Creates the default records, resets, and clears the unit and sampler caches.
    void Init(GLWrapperGLES& gl);
    // Deletes the cached sampler objects (where the driver has them).
    void DestroySamplers();

    const BlendStateGLES* CreateBlend(const GfxBlendState& description);
    const DepthStateGLES* CreateDepth(const GfxDepthState& description);
    const StencilStateGLES* CreateStencil(const GfxStencilState& description);
    const RasterStateGLES* CreateRaster(const GfxRasterState& description, uint8_t depthClip = 1);

    // colorCount: colour targets of the pending render-target setup.
    void ApplyBlend(const BlendStateGLES* state, int colorCount);
    void ApplyDepth(const DepthStateGLES* state);
    void ApplyStencil(const StencilStateGLES* state, int reference);
    void ApplyRaster(const RasterStateGLES* state);

    // null: the current record. The record itself when every target has writeMask.
    const BlendStateGLES* BlendVariantWithMask(const BlendStateGLES* state, uint8_t writeMask);
    // The same, for depth writes and the stencil write mask.
    const DepthStateGLES* DepthVariantWithWrite(const DepthStateGLES* state, bool write);
    const StencilStateGLES* StencilVariantWithWriteMask(const StencilStateGLES* state, uint8_t writeMask);
    // Clears with every colour channel, depth and the whole stencil writable: the
    // variants of the current states that write are applied first (they stay applied).
    void ClearWithForcedMasks(GLbitfield bits, const float color[4], float depth, int stencil);

    void BindTexture(GLuint name, GLenum target, int unit, int sampler);
    // Units holding a deleted texture's name are marked unknown, so the next bind is sent.
    void ForgetTextureName(GLuint name);
    void SetProgram(GLuint program, bool tessellation, int patchVertices, uint32_t clipMask);

    // Forgets the per-context caches, then ApplyDefaults.
    void Reset();
    void ApplyDefaults();

    GLWrapperGLES& GL() { return *m_GL; }
    bool UsesWrapper(const GLWrapperGLES* gl) const { return m_GL == gl; }
    ConstantBuffersGLES& ConstantBuffers() { return m_ConstantBuffers; }
    bool objectMatricesDirty = true;
    // Set when the element-array binding changed behind the device's back (the
    // wrapper deleted the bound index buffer), so the next draw sets input again.
    bool vertexInputChanged = true;

    const BlendStateGLES* GetBlend() const { return m_Blend; }
    const DepthStateGLES* GetDepth() const { return m_Depth; }
    const StencilStateGLES* GetStencil() const { return m_Stencil; }
    const RasterStateGLES* GetRaster() const { return m_Raster; }
    const BlendStateGLES* GetNoColorBlend() const { return m_NoColorBlend; }
    const DepthStateGLES* GetDefaultDepth() const { return m_DefaultDepth; }
    int GetStencilReference() const { return m_StencilReference; }
    const TextureUnit& GetUnit(int unit) const { return m_Units[unit]; }
    int GetUnitsInUse() const { return m_UnitsInUse; }

private:
    template <typename Record, typename Description>
    static const Record* FindOrInsert(std::map<std::string, std::unique_ptr<Record>>& map, const Description& key,
                                      uint8_t extra, void (*fill)(Record&));

    GLWrapperGLES* m_GL = nullptr;
    ConstantBuffersGLES m_ConstantBuffers;

    TextureUnit m_Units[kGLMaxTextureUnits] = {};
    int m_UnitsInUse = 0;
    int m_ActiveUnit = -1;
    GLuint m_Samplers[kDeviceStateSamplerCount] = {};

    std::map<std::string, std::unique_ptr<BlendStateGLES>> m_BlendStates;
    std::map<std::string, std::unique_ptr<DepthStateGLES>> m_DepthStates;
    std::map<std::string, std::unique_ptr<StencilStateGLES>> m_StencilStates;
    std::map<std::string, std::unique_ptr<RasterStateGLES>> m_RasterStates;

    const BlendStateGLES* m_Blend = nullptr;
    const DepthStateGLES* m_Depth = nullptr;
    const StencilStateGLES* m_Stencil = nullptr;
    const RasterStateGLES* m_Raster = nullptr;
    int m_StencilReference = -1;
    const DepthStateGLES* m_DefaultDepth = nullptr;
    const BlendStateGLES* m_NoColorBlend = nullptr;
};

// The running device's state record (null while no GLES device exists).
DeviceStateGLES* GetCurrentDeviceStateGLES();
void SetCurrentDeviceStateGLES(DeviceStateGLES* state);
