#pragma once
// The run-time form of a shader: sub-shaders in preference order, each with its passes, the
// render path each sub-shader serves, and the render queue. Built once from the stored form and
// read by every draw.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

class ShaderPropertySheet;
class RuntimePassState;
struct ShaderPassView;

typedef std::map<ShaderTag, ShaderTag> ShaderTagMap;

// Bit numbers of RenderPathMask.
enum RenderPath
{
    kRenderPathVertex = 0,
    kRenderPathVertexLightmaps,
    kRenderPathForward,
    kRenderPathPrepass,
    kRenderPathDeferred,
    kRenderPathMotionVectors,
    kRenderPathCount,
    kRenderPathNone = kRenderPathCount
};
typedef int RenderPathMask;

// The render path a light mode serves, or kRenderPathNone.
int GetRenderPathForLightMode(int lightMode);

// Limits every shader's sub-shader choice unless the shader sets its own (2147483647 at start).
int GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int lod);
// Sub-shaders tagged "RenderPipeline" serve only the pipeline of that name; empty unless set.
const core::string& GetActiveRenderPipelineName();
void SetActiveRenderPipelineName(const core::string& name);

class RuntimePass
{
public:
    enum Kind
    {
        kKindNormal = 0,
        kKindUse = 1,
        kKindGrab = 2
    };
    enum Flags
    {
        kFlagSoftVegetation = 1 << 0,
        kFlagOnlyDirectional = 1 << 1
    };
    // Stage slots; a slot's number is its bit in the stage mask.
    enum Stage
    {
        kStageVertex = 1,
        kStageFragment = 2,
        kStageGeometry = 3,
        kStageHull = 4,
        kStageDomain = 5,
        kStageCount = 6
    };

    static RuntimePass* Create(int kind);
    void Retain() { ++m_RefCount; }
    // Destroys the pass when the last holder lets go.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // Light mode and flags from the tags; every pass is classified before its shader is analysed.
    void Classify();
    bool IsSupported(const core::string& shaderName) const;

    int GetKind() const { return m_Kind; }
    int GetLightMode() const { return m_LightMode; }
    uint8_t GetFlags() const { return m_Flags; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int id) { m_GpuProgramID = id; }
    const core::string& GetName() const { return m_Name; }
    void SetName(const core::string& name) { m_Name = name; }
    ShaderTagMap& GetTags() { return m_Tags; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    bool HasTag(ShaderTag name) const { return m_Tags.find(name) != m_Tags.end(); }
    // 0 when the pass has no such tag.
    ShaderTag GetTag(ShaderTag name) const;
    int GetGrabTextureName() const { return m_GrabTextureName; }
    void SetGrabTextureName(int nameID) { m_GrabTextureName = nameID; }
    dynamic_array<int>& GetReferencedProperties() { return m_ReferencedProperties; }
    const dynamic_array<int>& GetReferencedProperties() const { return m_ReferencedProperties; }
    bool HasInstancingVariant() const { return m_HasInstancingVariant; }
    void SetHasInstancingVariant(bool value) { m_HasInstancingVariant = value; }

    // Which stages have a program (bit per Stage), and whether any of them has shadow variants;
    // kept by whoever installs the programs.
    uint32_t GetStageMask() const { return m_StageMask; }
    void SetStageMask(uint32_t mask) { m_StageMask = mask; }
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    void SetHasShadowVariants(bool value) { m_HasShadowVariants = value; }
    // False marks the pass unsupported whatever its state; the device's blending is checked on top.
    bool IsStateSupported() const { return m_StateSupported; }
    void SetStateSupported(bool value) { m_StateSupported = value; }

    // Made through Create and released, never deleted directly.
    explicit RuntimePass(int kind) : m_Kind(kind) {}
    ~RuntimePass();

    // The render state and stage programs of a normal pass; null for the other kinds.
    RuntimePassState* GetState() const { return m_State; }
    // Takes over the state.
    void SetState(RuntimePassState* state);
    // What applying the pass needs of it.
    ShaderPassView GetView() const;

private:
    RuntimePassState* m_State = nullptr;
    int m_LightMode = 0;
    int m_GpuProgramID = -1;
    core::string m_Name;
    int m_Kind;
    int m_RefCount = 1;
    uint8_t m_Flags = 0;
    ShaderTagMap m_Tags;
    int m_GrabTextureName = -1;
    dynamic_array<int> m_ReferencedProperties;
    bool m_HasInstancingVariant = false;
    uint32_t m_StageMask = 0;
    bool m_HasShadowVariants = false;
    bool m_StateSupported = true;
};

class RuntimeSubShader
{
public:
    static RuntimeSubShader* Create();
    // Shares the passes; the analysis results start cleared so the next post-load redoes them.
    static RuntimeSubShader* Copy(const RuntimeSubShader& other);
    static void Destroy(RuntimeSubShader* subShader);
    // Appends to target every pass of source named exactly passName (letter case counts), shared.
    static void AddPassesByName(const RuntimeSubShader& source, const core::string& passName, RuntimeSubShader& target);

    // Takes over the caller's reference.
    void AddPass(RuntimePass* pass);
    int GetPassCount() const { return m_PassCount; }
    RuntimePass* GetPass(int index) const { return m_Passes[index]; }

    // Render paths served, flags, shadow caster and queue from the passes and tags.
    void Analyse(const char* ownerName, int ownerInstanceID);
    // Drops what the device cannot draw; false when the sub-shader is no longer usable.
    bool RemoveUnsupportedPasses(const core::string& shaderName);
    int FindShadowCasterPass() const;

    ShaderTagMap& GetTags() { return m_Tags; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    ShaderTag GetTag(ShaderTag name) const;
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }
    RenderPathMask GetRenderPathMask() const { return m_RenderPathMask; }
    bool HasForwardAdd() const { return m_HasForwardAdd != 0; }
    bool IsForwardBaseOnlyDirectional() const { return m_ForwardBaseOnlyDirectional != 0; }
    bool ForwardAddSupportsShadows() const { return m_ForwardAddShadows != 0; }
    bool IsLit() const { return m_Lit != 0; }
    bool CastsShadows() const { return m_CastsShadows != 0; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPass; }
    int GetQueue() const { return m_Queue; }

    // Made through Create or Copy and ended by Destroy, which releases the passes.
    RuntimeSubShader();
    ~RuntimeSubShader() = default;

private:
    void RemovePassAt(int index);

    dynamic_array<RuntimePass*> m_Passes;
    int m_PassCount = 0;
    ShaderTagMap m_Tags;
    int m_LOD = 0;
    RenderPathMask m_RenderPathMask = 0;
    uint8_t m_HasForwardAdd = 0;
    uint8_t m_ForwardBaseOnlyDirectional = 0;
    uint8_t m_ForwardAddShadows = 0;
    uint8_t m_Lit = 0;
    uint8_t m_CastsShadows = 1;
    int m_ShadowCasterPass = -1;
    int m_Queue = -1;
};

class RuntimeShader
{
public:
    enum BatchingMode
    {
        kBatchingNormal = 0,
        kBatchingDisabled = 1,
        kBatchingDisabledWhileLodFading = 2
    };

    static RuntimeShader* Create();
    static void Destroy(RuntimeShader* shader);

    // Analyses every sub-shader and chooses the ones serving each render path and the queue.
    // Queue messages name ownerName ("Unknown" when null) and carry ownerInstanceID.
    void PostLoad(const char* ownerName = nullptr, int ownerInstanceID = 0);
    // A copy of the default properties, allocated with the label.
    ShaderPropertySheet* CreatePropertySheet(MemoryLabel label) const;
    // activeOnly: the active sub-shader's tags alone; else the first sub-shader that has the tag.
    ShaderTag GetTag(ShaderTag name, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;

    // Moves the sub-shaders left unusable by their unsupported passes to the removed list.
    void RemoveUnsupportedSubShaders();
    // Appends shared copies of the fallback's sub-shaders after this shader's own.
    void AppendFallbackSubShaders(const RuntimeShader& fallback);
    // Every property a pass of a remaining sub-shader reads, ascending and without repeats.
    void CollectReferencedProperties();

    // Takes over the caller's sub-shader.
    void AddSubShader(RuntimeSubShader* subShader) { m_SubShaders.push_back(subShader); }
    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    RuntimeSubShader* GetSubShader(int index) const { return m_SubShaders[index]; }
    int GetRemovedSubShaderCount() const { return int(m_RemovedSubShaders.size()); }
    int GetRenderPathSubShader(int path) const { return m_RenderPathSubShader[path]; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    RuntimeSubShader* GetActiveSubShader() const
    {
        return m_SubShaders.empty() ? nullptr : m_SubShaders[size_t(m_ActiveSubShader)];
    }
    int GetQueue() const { return m_Queue; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    void SetMaximumLOD(int lod) { m_MaximumLOD = lod; }
    bool IgnoresProjector() const { return m_IgnoreProjector != 0; }
    int GetBatchingMode() const { return m_BatchingMode; }
    bool IsLit() const { return m_Lit != 0; }
    const dynamic_array<int>& GetReferencedProperties() const { return m_ReferencedProperties; }
    // The sheet is shared: the shader takes over the caller's reference.
    void SetDefaultProperties(ShaderPropertySheet* sheet);
    const ShaderPropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }

    const core::string& GetName() const { return m_Name; }
    void SetName(const core::string& name) { m_Name = name; }
    const core::string& GetCustomEditorName() const { return m_CustomEditorName; }
    void SetCustomEditorName(const core::string& name) { m_CustomEditorName = name; }
    const core::string& GetFallbackName() const { return m_FallbackName; }
    void SetFallbackName(const core::string& name) { m_FallbackName = name; }
    std::vector<std::pair<core::string, core::string>>& GetDependencies() { return m_Dependencies; }

    // Made through Create and ended by Destroy, which sweeps and frees the sub-shaders.
    RuntimeShader();
    ~RuntimeShader() = default;

private:
    std::vector<RuntimeSubShader*> m_SubShaders;
    std::vector<RuntimeSubShader*> m_RemovedSubShaders;
    int m_RenderPathSubShader[kRenderPathCount];
    int m_ActiveSubShader = 0;
    int m_Queue = 2000;
    int m_MaximumLOD = -1;
    uint8_t m_IgnoreProjector = 0;
    int m_BatchingMode = kBatchingNormal;
    uint8_t m_Lit = 0;
    dynamic_array<int> m_ReferencedProperties;
    ShaderPropertySheet* m_DefaultProperties = nullptr;
    core::string m_Name;
    core::string m_CustomEditorName;
    core::string m_FallbackName;
    std::vector<std::pair<core::string, core::string>> m_Dependencies;
};

// Named queue with an optional signed offset ("Geometry+1", "Transparent-100"); false for any
// other text, leaving queue untouched.
bool ParseRenderQueue(const core::string& text, int& queue);
