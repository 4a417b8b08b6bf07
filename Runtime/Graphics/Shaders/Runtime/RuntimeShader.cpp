// Run-time shader objects: pass classification, sub-shader analysis, the choice of sub-shader per
// render path, render queues, and the sweep that drops what the device cannot draw.
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Light mode -> render path; the light modes that serve a path are those of the mask 0x14FE.
const int kLightModeRenderPath[kPassLightModeCount] = {
    kRenderPathNone,          kRenderPathVertex,  kRenderPathVertexLightmaps, kRenderPathVertexLightmaps,
    kRenderPathForward,       kRenderPathForward, kRenderPathPrepass,         kRenderPathPrepass,
    kRenderPathNone,          kRenderPathNone,    kRenderPathDeferred,        kRenderPathNone,
    kRenderPathMotionVectors, kRenderPathNone};

// Only PostLoad reads this limit, so a change reaches a shader that is already loaded only when
// its PostLoad runs again.
int s_GlobalMaximumLOD = INT_MAX;

core::string& ActiveRenderPipelineName()
{
    // A function-local static is built on first use, so code that runs during static
    // initialization can ask for the name without depending on the order of the files.
    static core::string s_Name;
    return s_Name;
}

ShaderTag FindTag(const ShaderTagMap& tags, ShaderTag name)
{
    // An absent tag comes back as a default-made ShaderTag, so callers that compare the result
    // check IsValid first.
    const auto it = tags.find(name);
    return it == tags.end() ? ShaderTag() : it->second;
}

// Tag texts compare without regard to case in ASCII only.
std::string ToUpperAscii(const core::string& text)
{
    std::string upper(text.c_str(), text.size());
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

// Only the text is raised to upper case, so the needle must be given in upper case already. It may
// stand anywhere in the text, which lets one tag value list several options.
bool ContainsUpperCase(const core::string& text, const char* needle)
{
    return ToUpperAscii(text).find(needle) != std::string::npos;
}

bool IsTrue(ShaderTag value)
{
    // The validity check keeps an absent tag from being compared with the built-in value at all.
    return value.IsValid() && value == GetBuiltinShaderTags().trueValue;
}

// Parses a "QUEUE" tag value, logging the failure; the target keeps its value then.
void ParseQueueTag(ShaderTag value, int& queue, const char* ownerName, int ownerInstanceID)
{
    const core::string text = GetShaderTagName(value);
    if (!ParseRenderQueue(text, queue))
        ErrorStringObject(FormatString("Shader %s uses undefined Queue: '%s'",
                                       ownerName != nullptr ? ownerName : "Unknown", text.c_str())
                              .c_str(),
                          ownerInstanceID);
}

// Loading problems go to the console as two outputs: the prefix, then the line itself.
void PrintShaderWarning(const core::string& line)
{
    PrintConsole("WARNING: Shader ");
    PrintConsole("%s", line.c_str());
}
} // namespace

int GetRenderPathForLightMode(int lightMode)
{
    // The table has one entry per light mode, so the range check has to come before the index; a
    // number outside it counts as serving no path.
    if (lightMode < 0 || lightMode >= kPassLightModeCount)
        return kRenderPathNone;
    return kLightModeRenderPath[lightMode];
}

int GetGlobalMaximumShaderLOD()
{
    return s_GlobalMaximumLOD;
}

void SetGlobalMaximumShaderLOD(int lod)
{
    s_GlobalMaximumLOD = lod;
}

const core::string& GetActiveRenderPipelineName()
{
    return ActiveRenderPipelineName();
}

void SetActiveRenderPipelineName(const core::string& name)
{
    ActiveRenderPipelineName() = name;
}

// RuntimePass

RuntimePass* RuntimePass::Create(int kind)
{
    return EngineNew<RuntimePass>(kMemShader, kind);
}

RuntimePass::~RuntimePass()
{
    SetState(nullptr);
}

void RuntimePass::SetState(RuntimePassState* state)
{
    // The pass is the sole owner of its state and deletes the old one before storing the new, so
    // the argument must be a different object or null. The destructor relies on null to free the
    // state.
    if (m_State != nullptr)
        EngineDelete(m_State, kMemShader);
    m_State = state;
}

ShaderPassView RuntimePass::GetView() const
{
    // The view borrows the state pointer without any reference, so it must not be used after
    // SetState or after the pass is gone.
    ShaderPassView view;
    view.kind = m_Kind;
    view.state = m_State;
    view.grabTextureName = m_GrabTextureName;
    return view;
}

void RuntimePass::Release()
{
    // The count is a plain int with no lock around it, so holders of a shared pass must not change
    // it from several threads at once.
    if (--m_RefCount == 0)
        EngineDelete(this, kMemShader);
}

ShaderTag RuntimePass::GetTag(ShaderTag name) const
{
    return FindTag(m_Tags, name);
}

void RuntimePass::Classify()
{
    const BuiltinShaderTags& builtin = GetBuiltinShaderTags();
    // A pass without a light mode tag counts as one that runs always, while a tag whose value
    // matches no built-in mode makes it one that never runs. The two cases must stay apart,
    // because Analyse lets only the first kind serve the simple paths.
    m_LightMode = kPassLightModeAlways;
    const auto lightMode = m_Tags.find(builtin.lightMode);
    if (lightMode != m_Tags.end())
    {
        m_LightMode = kPassLightModeNeverExecuted;
        for (int i = 0; i < kPassLightModeCount; ++i)
            if (lightMode->second == builtin.passLightModes[i])
            {
                m_LightMode = i;
                break;
            }
    }

    // The flags are rebuilt from zero, so classifying a pass again after its tags change leaves no
    // old bit behind. RemoveUnsupportedPasses depends on such repeated calls.
    m_Flags = 0;
    const auto options = m_Tags.find(builtin.requireOptions);
    if (options != m_Tags.end() && ContainsUpperCase(GetShaderTagName(options->second), "SOFTVEGETATION"))
        m_Flags |= kFlagSoftVegetation;
    const auto passFlags = m_Tags.find(builtin.passFlags);
    if (passFlags != m_Tags.end() && ContainsUpperCase(GetShaderTagName(passFlags->second), "ONLYDIRECTIONAL"))
        m_Flags |= kFlagOnlyDirectional;
}

bool RuntimePass::IsSupported(const core::string& shaderName) const
{
    // A pass of this kind has nothing to draw by itself, so it is refused before the stage checks
    // and without a warning.
    if (m_Kind == kKindUse)
        return false;
    if (m_Kind == kKindGrab)
        // Grabbing copies into a render texture; without render textures there is nothing to copy into.
        return GetGraphicsCaps().maxRenderTextureSize > 0;
    // A stage's number is its bit: vertex is 1 and gives 0x2, fragment is 2 and gives 0x4, so a
    // normal pass needs at least the mask 0x6. Geometry, hull and domain programs are optional.
    if ((m_StageMask & (1u << kStageVertex)) == 0)
    {
        PrintShaderWarning(
            FormatString("Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName.c_str(), m_Name.c_str()));
        return false;
    }
    if ((m_StageMask & (1u << kStageFragment)) == 0)
    {
        PrintShaderWarning(
            FormatString("Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName.c_str(), m_Name.c_str()));
        return false;
    }
    // A stage program without any variant leaves the state unable to draw.
    if (m_State != nullptr && (m_State->IsIncomplete() || !m_State->IsBlendSupported()))
        return false;
    // A pass with a null state gets here too and is then judged by its stage mask and this flag
    // alone.
    return m_StateSupported;
}

// RuntimeSubShader

RuntimeSubShader::RuntimeSubShader() : m_Passes(kMemDynamicArray) {}

RuntimeSubShader* RuntimeSubShader::Create()
{
    return EngineNew<RuntimeSubShader>(kMemShader);
}

RuntimeSubShader* RuntimeSubShader::Copy(const RuntimeSubShader& other)
{
    RuntimeSubShader* copy = Create();
    copy->m_Passes.reserve(other.m_Passes.size());
    for (RuntimePass* pass : other.m_Passes)
    {
        // AddPass takes over a reference, so one is added first; without it the two sub-shaders
        // would share a single count and the first Destroy would free the pass under the other.
        pass->Retain();
        copy->AddPass(pass);
    }
    copy->m_Tags = other.m_Tags;
    copy->m_LOD = other.m_LOD;
    // Analyse can clear this value but does not set it back to 1, so the copy has to carry it
    // over. The shadow caster index stays right because the passes were added in the same order.
    copy->m_CastsShadows = other.m_CastsShadows;
    copy->m_ShadowCasterPass = other.m_ShadowCasterPass;
    return copy;
}

void RuntimeSubShader::Destroy(RuntimeSubShader* subShader)
{
    if (subShader == nullptr)
        return;
    // This gives back one reference per pass; passes shared with a copy or added to another
    // sub-shader by name live on there.
    for (RuntimePass* pass : subShader->m_Passes)
        pass->Release();
    EngineDelete(subShader, kMemShader);
}

void RuntimeSubShader::AddPassesByName(const RuntimeSubShader& source, const core::string& passName,
                                       RuntimeSubShader& target)
{
    // Source and target must be two different sub-shaders, since AddPass grows the array that this
    // loop walks. Several passes may bear the same name, and each of them is added.
    for (RuntimePass* pass : source.m_Passes)
        if (pass->GetName() == passName)
        {
            pass->Retain();
            target.AddPass(pass);
        }
}

void RuntimeSubShader::AddPass(RuntimePass* pass)
{
    m_Passes.push_back(pass);
    // The count mirrors the array size and bounds the loops over the passes, so every change to
    // the array must update it.
    m_PassCount = int(m_Passes.size());
}

void RuntimeSubShader::RemovePassAt(int index)
{
    // Later passes move down by one, so a loop that removes at its index must not advance, and a
    // stored index such as the shadow caster's has to be looked up again.
    m_Passes[size_t(index)]->Release();
    m_Passes.erase(m_Passes.begin() + index);
    m_PassCount = int(m_Passes.size());
}

ShaderTag RuntimeSubShader::GetTag(ShaderTag name) const
{
    return FindTag(m_Tags, name);
}

int RuntimeSubShader::FindShadowCasterPass() const
{
    const BuiltinShaderTags& builtin = GetBuiltinShaderTags();
    for (int i = 0; i < m_PassCount; ++i)
    {
        // The tag is read directly instead of the classified light mode, so the search does not
        // depend on Classify having run. The first match wins.
        const ShaderTag mode = m_Passes[size_t(i)]->GetTag(builtin.lightMode);
        if (mode.IsValid() && mode == builtin.shadowCaster)
            return i;
    }
    return -1;
}

void RuntimeSubShader::Analyse(const char* ownerName, int ownerInstanceID)
{
    const BuiltinShaderTags& builtin = GetBuiltinShaderTags();
    // The results below are gathered with OR or only ever set to 1, so they must start at zero for
    // a repeated analysis to be right.
    m_RenderPathMask = 0;
    m_HasForwardAdd = m_ForwardBaseOnlyDirectional = m_ForwardAddShadows = m_Lit = 0;
    bool hasAlwaysPass = false;
    for (RuntimePass* pass : m_Passes)
    {
        const int mode = pass->GetLightMode();
        const int path = GetRenderPathForLightMode(mode);
        if (path != kRenderPathNone)
            m_RenderPathMask |= 1 << path;
        // 13 is binary 1101, the bits of the vertex, forward and prepass paths. A forward pass
        // sets bit 2, and 4 & 13 is not zero, so the sub-shader is lit; a deferred pass alone
        // gives 16, and 16 & 13 is 0.
        if ((m_RenderPathMask & 13) != 0)
            m_Lit = 1;
        if (mode == kPassLightModeAlways)
            hasAlwaysPass = true;
        else if (mode == kPassLightModeForwardBase && (pass->GetFlags() & RuntimePass::kFlagOnlyDirectional) != 0)
            m_ForwardBaseOnlyDirectional = 1;
        else if (mode == kPassLightModeForwardAdd)
        {
            m_HasForwardAdd = 1;
            // Shadow support of an additive pass can come from three places: the flag set on the
            // pass, the variants of its state's programs, or the mere presence of the shadow
            // support tag, whatever its value.
            const bool programShadows = pass->GetState() != nullptr && pass->GetState()->HasShadowVariants();
            if (pass->HasShadowVariants() || programShadows || pass->HasTag(builtin.shadowSupport))
                m_ForwardAddShadows = 1;
        }
    }
    // Passes that run whatever the lighting serve the simple paths.
    if (m_RenderPathMask == 0 && hasAlwaysPass)
        m_RenderPathMask = (1 << kRenderPathVertex) | (1 << kRenderPathForward);

    m_ShadowCasterPass = FindShadowCasterPass();
    if (IsTrue(GetTag(builtin.forceNoShadowCasting)))
        m_CastsShadows = 0;

    // -1 stands for no queue of its own and makes GetSubShaderQueue use the shader's. It also
    // remains when the tag cannot be parsed.
    m_Queue = -1;
    const auto queue = m_Tags.find(builtin.queue);
    if (queue != m_Tags.end())
        ParseQueueTag(queue->second, m_Queue, ownerName, ownerInstanceID);
}

bool RuntimeSubShader::RemoveUnsupportedPasses(const core::string& shaderName)
{
    const BuiltinShaderTags& builtin = GetBuiltinShaderTags();
    uint32_t lostPaths = 0;
    uint32_t lostLightModes = 0;
    bool removedAny = false;
    // The index moves on only when a pass is kept, because a removal brings the next pass to the
    // same place.
    for (int i = 0; i < m_PassCount;)
    {
        RuntimePass* pass = m_Passes[size_t(i)];
        // Both the support check's callers below and the second sweep rely on the light mode, so
        // it is refreshed from the tags before anything is decided.
        pass->Classify();
        if (pass->IsSupported(shaderName))
        {
            ++i;
            continue;
        }
        // A pass the simple lighting paths need cannot be dropped alone.
        const auto mode = pass->GetTags().find(builtin.lightMode);
        // A pass without a light mode tag counts here as well. Passes removed earlier in the loop
        // are already gone when this returns false, so the caller must give up the whole
        // sub-shader.
        if (mode == pass->GetTags().end() || mode->second == builtin.vertex || mode->second == builtin.vertexLM ||
            mode->second == builtin.vertexLMRGBM)
            return false;
        // Several light modes can share a path: modes 4 and 5 both map to forward, which is 2.
        // Losing a pass of mode 4 sets lostPaths to 1 << 2 = 4, and the second sweep then drops
        // those of mode 5 too.
        const int path = GetRenderPathForLightMode(pass->GetLightMode());
        if (path != kRenderPathNone)
            lostPaths |= 1u << path;
        // Modes that serve no path are remembered by their own number, so the loss of one such
        // pass still takes the others of the same mode with it.
        lostLightModes |= 1u << pass->GetLightMode();
        RemovePassAt(i);
        removedAny = true;
    }

    if (removedAny)
    {
        // A path missing one of its passes draws wrongly; drop its other passes as well.
        for (int i = 0; i < m_PassCount;)
        {
            const RuntimePass* pass = m_Passes[size_t(i)];
            const int path = GetRenderPathForLightMode(pass->GetLightMode());
            const bool pathLost = path != kRenderPathNone && (lostPaths & (1u << path)) != 0;
            if (pathLost || (lostLightModes & (1u << pass->GetLightMode())) != 0)
                RemovePassAt(i);
            else
                ++i;
        }
        // Removals shift the indices: a caster at 3 is at 2 once pass 1 is gone, and -1 if it was
        // removed itself. An index of -1 needs no search, since a sweep adds no passes.
        if (m_ShadowCasterPass != -1)
            m_ShadowCasterPass = FindShadowCasterPass();
    }

    if (m_PassCount >= 2)
        return true;
    // A grab alone copies the screen for nobody.
    if (m_PassCount == 1 && m_Passes[0]->GetKind() != RuntimePass::kKindGrab)
        return true;
    // The one pass left here is a grab. A sub-shader that had no passes to begin with skips this
    // step and is reported as unsupported all the same.
    if (m_PassCount == 1)
        RemovePassAt(0);
    PrintShaderWarning(FormatString("Unsupported: '%s' - All passes removed\n", shaderName.c_str()));
    return false;
}

// RuntimeShader

RuntimeShader::RuntimeShader() : m_ReferencedProperties(kMemDynamicArray)
{
    // No path has a sub-shader until PostLoad chooses one, and -1 is the mark for that, since 0 is
    // a valid index.
    std::fill(m_RenderPathSubShader, m_RenderPathSubShader + kRenderPathCount, -1);
}

RuntimeShader* RuntimeShader::Create()
{
    return EngineNew<RuntimeShader>(kMemShader);
}

void RuntimeShader::Destroy(RuntimeShader* shader)
{
    if (shader == nullptr)
        return;
    if (shader->m_DefaultProperties != nullptr)
        shader->m_DefaultProperties->Release();
    shader->m_DefaultProperties = nullptr;
    // The sweep moves sub-shaders from one list to the other, so each stands in exactly one of
    // them and is freed once by the loops below. It can still print warnings while the shader is
    // being destroyed.
    shader->RemoveUnsupportedSubShaders();
    for (RuntimeSubShader* subShader : shader->m_RemovedSubShaders)
        RuntimeSubShader::Destroy(subShader);
    for (RuntimeSubShader* subShader : shader->m_SubShaders)
        RuntimeSubShader::Destroy(subShader);
    EngineDelete(shader, kMemShader);
}

void RuntimeShader::SetDefaultProperties(ShaderPropertySheet* sheet)
{
    // The new sheet is stored without a Retain, so the caller hands over a reference even when it
    // passes the sheet that is already held.
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

ShaderPropertySheet* RuntimeShader::CreatePropertySheet(MemoryLabel label) const
{
    // A shader without default properties still yields a sheet, built from the label alone,
    // instead of null.
    if (m_DefaultProperties == nullptr)
        return EngineNew<ShaderPropertySheet>(label, label);
    return EngineNew<ShaderPropertySheet>(label, *m_DefaultProperties, label);
}

ShaderTag RuntimeShader::GetTag(ShaderTag name, bool activeOnly) const
{
    if (activeOnly)
    {
        const RuntimeSubShader* active = GetActiveSubShader();
        return active != nullptr ? active->GetTag(name) : ShaderTag();
    }
    // This search ignores LOD and pipeline, so the tag may come from a sub-shader that PostLoad
    // would not choose.
    for (const RuntimeSubShader* subShader : m_SubShaders)
    {
        const auto it = subShader->GetTags().find(name);
        if (it != subShader->GetTags().end())
            return it->second;
    }
    return ShaderTag();
}

int RuntimeShader::GetSubShaderQueue(int index) const
{
    // The fallback is the queue PostLoad took from the active sub-shader, so both Analyse and that
    // step must have run for the answer to be current.
    const int queue = m_SubShaders[size_t(index)]->GetQueue();
    return queue == -1 ? m_Queue : queue;
}

void RuntimeShader::PostLoad(const char* ownerName, int ownerInstanceID)
{
    const BuiltinShaderTags& builtin = GetBuiltinShaderTags();
    m_Lit = 0;
    for (RuntimeSubShader* subShader : m_SubShaders)
    {
        // Analysis comes first because the choice below reads the render path masks it computes.
        subShader->Analyse(ownerName, ownerInstanceID);
        m_Lit |= subShader->IsLit() ? 1 : 0;
    }

    // The shader's own limit replaces the global one, even when it is higher: with 600 here and
    // 300 globally, a sub-shader of LOD 500 is usable.
    const int lodLimit = m_MaximumLOD == -1 ? s_GlobalMaximumLOD : m_MaximumLOD;
    const core::string& pipeline = ActiveRenderPipelineName();
    auto usable = [&](const RuntimeSubShader& subShader)
    {
        // A LOD equal to the limit still passes. An empty sub-shader is refused at any LOD.
        if (subShader.GetPassCount() == 0 || subShader.GetLOD() > lodLimit)
            return false;
        const auto tag = subShader.GetTags().find(builtin.renderPipeline);
        // A sub-shader without the tag serves every pipeline; a tagged one needs exactly the same
        // name, letter case included.
        return tag == subShader.GetTags().end() || GetShaderTagName(tag->second) == pipeline;
    };

    m_ActiveSubShader = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        m_RenderPathSubShader[path] = -1;
        for (int i = 0; i < int(m_SubShaders.size()); ++i)
        {
            const RuntimeSubShader& subShader = *m_SubShaders[size_t(i)];
            if (!usable(subShader))
                continue;
            // This stands before the mask test so that the first usable sub-shader becomes the
            // active one even if it serves no render path at all.
            if (m_ActiveSubShader == -1)
                m_ActiveSubShader = i;
            if ((subShader.GetRenderPathMask() & (1 << path)) != 0)
            {
                // The list is in order of preference, so the first match is the best one and the
                // search stops.
                m_RenderPathSubShader[path] = i;
                break;
            }
        }
        // A path is served only by a sub-shader no worse than one chosen for an earlier path;
        // the lightmapped vertex path stands on its own.
        if (path == kRenderPathVertex || path == kRenderPathVertexLightmaps)
            continue;
        // If sub-shader 0 serves only vertex and sub-shader 1 only forward, vertex gets 0 and
        // forward first gets 1; as 0 < 1, forward is set back to -1. In the reverse order vertex
        // gets 1 and forward 0, and both stay. A path that is already -1 is left alone, because no
        // chosen index is smaller.
        for (int earlier = 0; earlier < path; ++earlier)
        {
            const int chosen = m_RenderPathSubShader[earlier];
            if (chosen != -1 && chosen < m_RenderPathSubShader[path])
            {
                m_RenderPathSubShader[path] = -1;
                break;
            }
        }
    }
    // With nothing usable the first sub-shader is taken regardless of LOD and pipeline. For an
    // empty list the index 0 is harmless, because GetActiveSubShader tests for that and returns
    // null.
    if (m_ActiveSubShader == -1)
        m_ActiveSubShader = 0;

    // The defaults are set before the early return, so a shader without sub-shaders does not keep
    // values from an earlier PostLoad. A queue tag that cannot be parsed leaves 2000 in place.
    m_Queue = 2000;
    m_IgnoreProjector = 0;
    m_BatchingMode = kBatchingNormal;
    const RuntimeSubShader* active = GetActiveSubShader();
    if (active == nullptr)
        return;
    const auto queue = active->GetTags().find(builtin.queue);
    if (queue != active->GetTags().end())
        ParseQueueTag(queue->second, m_Queue, ownerName, ownerInstanceID);
    m_IgnoreProjector = IsTrue(active->GetTag(builtin.ignoreProjector)) ? 1 : 0;
    // The tag has two meaningful values, true and the LOD fading one; any other value leaves
    // batching normal.
    const ShaderTag batching = active->GetTag(builtin.disableBatching);
    if (IsTrue(batching))
        m_BatchingMode = kBatchingDisabled;
    else if (batching.IsValid() && batching == builtin.lodFading)
        m_BatchingMode = kBatchingDisabledWhileLodFading;
}

void RuntimeShader::RemoveUnsupportedSubShaders()
{
    // Walking backwards means an erase shifts only entries that were already visited.
    for (int i = int(m_SubShaders.size()) - 1; i >= 0; --i)
    {
        RuntimeSubShader* subShader = m_SubShaders[size_t(i)];
        if (subShader->RemoveUnsupportedPasses(m_Name))
            continue;
        // The sub-shader is set aside, not destroyed, and stays owned by the shader until Destroy
        // frees it.
        m_RemovedSubShaders.push_back(subShader);
        m_SubShaders.erase(m_SubShaders.begin() + i);
    }
    // This only brings the active index back into range. The indices per render path are not
    // adjusted, so PostLoad has to run after a removal before they are used.
    if (m_ActiveSubShader >= int(m_SubShaders.size()))
        m_ActiveSubShader = 0;
}

void RuntimeShader::AppendFallbackSubShaders(const RuntimeShader& fallback)
{
    m_SubShaders.reserve(m_SubShaders.size() + fallback.m_SubShaders.size());
    // The copies come last and so are chosen only where this shader's own sub-shaders do not
    // serve. Their passes are shared, but their masks and queues are unset until PostLoad analyses
    // them.
    for (const RuntimeSubShader* subShader : fallback.m_SubShaders)
        m_SubShaders.push_back(RuntimeSubShader::Copy(*subShader));
}

void RuntimeShader::CollectReferencedProperties()
{
    std::vector<int> ids;
    for (const RuntimeSubShader* subShader : m_SubShaders)
        for (int i = 0; i < subShader->GetPassCount(); ++i)
        {
            RuntimePass* pass = subShader->GetPass(i);
            const dynamic_array<int>& passIDs = pass->GetReferencedProperties();
            ids.insert(ids.end(), passIDs.begin(), passIDs.end());
            // The render state's named values also decide the pass's state key.
            if (RuntimePassState* state = pass->GetState())
            {
                dynamic_array<int> stateIDs(kMemTempAlloc);
                // The default properties are handed to the state here, so they should be in place
                // before the collection runs.
                state->CollectReferencedProperties(m_DefaultProperties, stateIDs);
                ids.insert(ids.end(), stateIDs.begin(), stateIDs.end());
            }
        }
    // unique drops only neighbours that are equal, so the sort must come first: 7, 3, 7 becomes 3,
    // 7, 7 and then 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    m_ReferencedProperties.assign(ids.data(), ids.data() + ids.size());
}

// Render queues

bool ParseRenderQueue(const core::string& text, int& queue)
{
    struct NamedQueue
    {
        const char* name;
        int value;
    };
    static const NamedQueue kQueues[] = {
        {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};

    const std::string upper = ToUpperAscii(text);
    for (const NamedQueue& named : kQueues)
    {
        const size_t length = strlen(named.name);
        // The name only has to begin the text; what follows it is then read as an offset.
        if (upper.size() < length || upper.compare(0, length, named.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = named.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        // strtol does not clear errno on success, so an old ERANGE would otherwise be taken for a
        // failure of this call.
        errno = 0;
        // For "Transparent-100" the rest is "-100", which gives 3000 - 100 = 2900; the sign is
        // read as part of the number.
        const long offset = strtol(rest, &end, 10);
        // No digits were read, so this name does not fit. If no other name fits either, the
        // function ends with false and queue keeps its value, on which the defaults -1 and 2000 of
        // the callers depend.
        if (end == rest)
            continue;
        // An offset that leaves int range names no queue; wrapping would give an arbitrary one.
        const long long value = (long long)named.value + offset;
        if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return false;
        queue = int(value);
        return true;
    }
    return false;
}
