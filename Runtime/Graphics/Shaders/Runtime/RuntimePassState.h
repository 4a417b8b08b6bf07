#pragma once
// The run-time state of a normal pass: its fixed-function values (literal or named by a property),
// the device state objects made from them per material state key, its six stage programs, and
// the application of all of it on the device for one draw.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeProgram.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

class GfxDevice;
class GpuProgram;
class GpuProgramParameters;
class PassContext;
class RuntimePass;
class RuntimeSubProgram;
class ShaderPropertySheet;
struct RenderStateOverride;
struct SerializedShaderState;

// A literal value, or (name not -1) the float value of the named property, read at use.
struct ShaderValuePair
{
    float value = 0.0f;
    int32_t name = -1;
};

// Four pairs: compare function, pass, fail and depth-fail operation.
struct StencilOpPairs
{
    ShaderValuePair comp{8.0f, -1};
    ShaderValuePair pass;
    ShaderValuePair fail;
    ShaderValuePair zFail;

    bool IsDefault() const
    {
        return comp.value == 8.0f && comp.name == -1 && pass.value == 0.0f && pass.name == -1 && fail.value == 0.0f &&
               fail.name == -1 && zFail.value == 0.0f && zFail.name == -1;
    }
};

// Seven pairs per render target.
struct BlendTargetPairs
{
    ShaderValuePair srcBlend;
    ShaderValuePair destBlend;
    ShaderValuePair srcBlendAlpha;
    ShaderValuePair destBlendAlpha;
    ShaderValuePair blendOp;
    ShaderValuePair blendOpAlpha;
    ShaderValuePair colMask;
};

// Descriptions the device turns into its state objects.
struct PassStateDescriptors
{
    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster; // `reserved` carries the depth-clip flag
    GfxStencilState stencil;
};

struct PassStateObjects
{
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

// Float to int for values that came from materials or files: truncation toward zero, NaN gives 0
// and values beyond the int range give its nearest end (the plain conversion is undefined there).
int SaturatingFloatToInt(float value);

class RuntimePassState
{
public:
    static constexpr int kRenderTargetCount = 8;

    struct StateBlockEntry
    {
        int key;
        PassStateObjects objects;
    };

    RuntimePassState();
    ~RuntimePassState();
    RuntimePassState(const RuntimePassState&) = delete;
    RuntimePassState& operator=(const RuntimePassState&) = delete;

    // Copies the pairs and the program ID from a stored state (fog values, LOD and name stay behind).
    void CopyFromSerialized(const SerializedShaderState& state);

    // Stores a built program in a stage slot, taking a reference; a program without variants is
    // not stored and marks the state incomplete.
    void InstallProgram(int stage, RuntimeProgram* program);
    // Removes, from every stage, the variants whose keyword sets any stage found unsupported.
    void PruneUnsupported();
    // Appends every installed program's unsupported sets to this state's.
    void MergeProgramUnsupportedSets();
    // Whether some installed program still has a variant of a listed unsupported set.
    bool HasListedVariants();

    // The descriptors for these sheets (either may be null).
    PassStateDescriptors BuildDescriptors(const ShaderPropertySheet* material, const ShaderPropertySheet* global) const;
    // The device objects for these sheets.
    PassStateObjects CreateStateBlock(GfxDevice& device, const ShaderPropertySheet* material,
                                      const ShaderPropertySheet* global) const;
    // Adds the entry for the key unless present; true when one was added.
    bool GetStateBlock(GfxDevice& device, int key, const ShaderPropertySheet* material,
                       const ShaderPropertySheet* global);
    // The entry of the key, else the first (the key-0 entry made at load); null when the cache is empty.
    const StateBlockEntry* FindStateBlock(int key) const;

    // Whether the device can blend as the key-0 state objects ask (without them, as the literal
    // values ask). Without a device, or on one that draws nothing, any blending is fine.
    bool IsBlendSupported() const;

    // Rebuilds the list of ordinary property IDs the pairs name, notes whether the shader's default
    // sheet lacks any of them as a float, and adds them to the shader's list.
    void CollectReferencedProperties(const ShaderPropertySheet* shaderDefaults, dynamic_array<int>& shaderReferenced);

    // The value of a pair for these sheets.
    static float Resolve(const ShaderValuePair& pair, const ShaderPropertySheet* material,
                         const ShaderPropertySheet* global);

    RuntimeProgram* GetProgram(int stage) const { return m_Programs[stage]; }
    bool IsIncomplete() const { return m_Incomplete != 0; }
    void MarkIncomplete() { m_Incomplete = 1; }
    bool UsesUndeclaredProperties() const { return m_UsesUndeclaredProperties != 0; }
    bool HasShadowVariants() const { return m_HasShadowVariants != 0; }
    const dynamic_array<int>& GetReferencedProperties() const { return m_ReferencedProperties; }
    const dynamic_array<StateBlockEntry>& GetStateBlocks() const { return m_StateBlocks; }
    const dynamic_array<ShaderKeywordSet>& GetUnsupportedSets() const { return m_UnsupportedSets; }
    ReadWriteSpinLock& GetLock() { return m_Lock; }

    // The pairs, public: the builder fills them and tests set them directly.
    ShaderValuePair stencilRef;
    BlendTargetPairs rtBlend[kRenderTargetCount];
    ShaderValuePair alphaToMask;
    uint8_t rtSeparateBlend = 0;
    ShaderValuePair zWrite;
    ShaderValuePair zTest;
    ShaderValuePair culling;
    ShaderValuePair offsetUnits;
    ShaderValuePair offsetFactor;
    ShaderValuePair zClip{1.0f, -1};
    ShaderValuePair stencilReadMask{255.0f, -1};
    ShaderValuePair stencilWriteMask{255.0f, -1};
    StencilOpPairs stencilOp;
    StencilOpPairs stencilOpFront;
    StencilOpPairs stencilOpBack;
    int lightMode = 0;
    int gpuProgramID = -1;

private:
    dynamic_array<StateBlockEntry> m_StateBlocks;
    RuntimeProgram* m_Programs[kStageSlotCount] = {};
    uint8_t m_Incomplete = 0;
    uint8_t m_HasShadowVariants = 0;
    uint8_t m_UsesUndeclaredProperties = 0;
    dynamic_array<int> m_ReferencedProperties;
    dynamic_array<ShaderKeywordSet> m_UnsupportedSets;
    ReadWriteSpinLock m_Lock;
};

// What the shader object lends the variant choice: the error shader's pass state to draw with when
// a pass cannot, and the report that the drawing shader needs its unsupported passes swept
// (sweep) or replacing by the error shader. Unset (tests, tools): no error shader, no reports.
struct StageProgramHooks
{
    RuntimePassState* (*errorShaderPassState)() = nullptr;
    void (*reportShader)(void* shader, bool sweep) = nullptr;
};
void SetStageProgramHooks(const StageProgramHooks& hooks);
const StageProgramHooks& GetStageProgramHooks();

// Chooses every stage's variant for one draw (results: kStageSlotCount entries).
void SelectStagePrograms(RuntimePassState& state, void* shader, const ShaderPropertySheet* material,
                         const PassContext& context, RuntimeSubProgram** results);

// Writes each stage's prepared values into one buffer and returns, per stage, the program, its
// parameters and a pointer to its values (null where a stage has no GPU program).
void BuildStageParameterBlocks(dynamic_array<uint8_t>& buffer, GpuProgram** programs,
                               const GpuProgramParameters** parameters, const uint8_t** values,
                               RuntimeSubProgram* const* stages, const ShaderPropertySheet* material,
                               const PassContext& context);

// Steps of applying a normal pass after the pass-kind checks: chooses the variants, sets programs
// and state objects. Returns the vertex variant's input channels, or -1 without one.
int ApplyPassState(GfxDevice& device, RuntimePassState& state, int stateKey, const ShaderPropertySheet* material,
                   const PassContext& context, void* shader, RuntimeSubProgram** resultsOut,
                   const RenderStateOverride* stateOverride);

// What a pass application needs of a pass: its kind (0 normal, 2 grab; others draw nothing),
// the state of a normal pass and the texture name of a grab pass (-1: unnamed).
struct ShaderPassView
{
    int kind = 0;
    RuntimePassState* state = nullptr;
    int grabTextureName = -1;
};

// Grabs or binds the grabbed texture for a grab pass; installed by the grab code (unset: nothing).
typedef void (*GrabPassFunction)(GfxDevice& device, int grabTextureName, void* grabTextureCache);
void SetGrabPassFunction(GrabPassFunction function);

// Counts the pass change and applies the pass: a grab pass grabs, a normal pass sets its
// programs and states. Returns the vertex variant's input channels, or -1.
int ApplyShaderPass(GfxDevice& device, const ShaderPassView& pass, int stateKey, const ShaderPropertySheet* material,
                    const PassContext& context, void* shader, void* grabTextureCache, RuntimeSubProgram** resultsOut,
                    const RenderStateOverride* stateOverride);

// 0 for an empty list; otherwise the hash of the float values the listed properties have.
int ComputeStateKey(const dynamic_array<int>& referenced, const ShaderPropertySheet* material,
                    const ShaderPropertySheet* global);

// XXH32 of the pass's address, the keywords and every stage variant's values prepared from the
// material and the context's global sheet: materials with equal hashes draw the pass alike.
int ComputePassValuesHash(const RuntimePass& pass, const ShaderKeywordSet& keywords,
                          const ShaderPropertySheet* material, const PassContext& context);
