// Building the run-time shader from its stored form, in the stored order throughout so that
// sub-shader and pass indices mean the same in both forms.
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShaderBuild.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeProgram.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Builds a shader top down: names and dependencies first, then the default property sheet, then
// the sub-shaders with their passes, and only after those the fallback and the sweep. Failure
// travels upward as null: a normal pass the device cannot use is skipped, a borrowed pass that
// cannot be found drops its sub-shader, and the checked entry point drops a shader left with no
// sub-shader. Other shaders are reached through the lookup, which may build them during the call.
// Within a normal pass the render state is converted before the stage programs are installed, and
// both steps are given the pass's referenced-property list.
enum SerializedPropertyType
{
    // These numbers are compared directly with the stored m_Type, so they must keep matching the
    // stored data. A value outside 0 to 4 reaches the default case and the property gets no entry.
    kPropertyColor = 0,
    kPropertyVector = 1,
    kPropertyFloat = 2,
    kPropertyRange = 3,
    kPropertyTexture = 4
};

// The sheet is newly allocated and passes to the caller, which here hands it on to the shader.
ShaderPropertySheet* CreateDefaultProperties(const SerializedProperties& properties)
{
    ShaderPropertySheet* sheet = EngineNew<ShaderPropertySheet>(kMemShader, kMemShader);
    for (const SerializedProperty& property : properties.m_Props)
    {
        const int nameID = GetPropertyNameID(property.m_Name.c_str());
        const bool gammaFlag = (property.m_Flags & SerializedProperty::kGammaDefaultFlag) != 0;
        const Vector4f value(property.m_DefValue[0], property.m_DefValue[1], property.m_DefValue[2],
                             property.m_DefValue[3]);
        switch (property.m_Type)
        {
        case kPropertyColor:
            // Colours are flagged for gamma regardless of the property's own flags; vectors,
            // floats and ranges only when kGammaDefaultFlag is set.
            sheet->SetVector(nameID, value, ShaderPropertySheet::kSetGamma);
            break;
        case kPropertyVector:
            sheet->SetVector(nameID, value, gammaFlag ? ShaderPropertySheet::kSetGamma : 0);
            break;
        case kPropertyFloat:
        case kPropertyRange:
            sheet->SetFloat(nameID, gammaFlag ? ShaderPropertySheet::kSetGamma : 0, value.x);
            break;
        case kPropertyTexture:
        {
            FastTexturePropertyName names(nameID);
            // A negative offset means the sheet has no slot for this texture. The break leaves the
            // switch only, so the remaining properties are still processed.
            if (sheet->GetOrAddTextureOffset(names) < 0)
                break;
            // The record is copied, changed and written back, so fields not set here keep what the
            // sheet gave them.
            ShaderTextureProperty record = *sheet->GetTexture(nameID);
            record.requiredDimension = property.m_DefTexture.m_TexDim;
            record.defaultNameID = property.m_DefTexture.m_DefaultName.empty()
                                       ? -1
                                       : GetPropertyNameID(property.m_DefTexture.m_DefaultName.c_str());
            sheet->SetTextureRecord(nameID, record);
            break;
        }
        default:
            break;
        }
    }
    return sheet;
}

bool HasLightMode(const ShaderTagMap& tags, ShaderTag mode)
{
    const auto it = tags.find(GetBuiltinShaderTags().lightMode);
    return it != tags.end() && it->second == mode;
}

// A name of -1 marks a pair holding a plain number. A pair bound to a property fails the test even
// if its stored value happens to match.
bool IsConstant(const ShaderValuePair& pair, float value)
{
    return pair.name == -1 && pair.value == value;
}

void NoteReferencedProperty(dynamic_array<int>& list, int nameID)
{
    // Built-in values carry tag bits and resolve elsewhere; only ordinary IDs are listed.
    if (nameID == -1 || (nameID & kPropertyNameTagMask) != 0)
        return;
    // The binary search relies on the list being ascending, and inserting at the found position
    // keeps it so. With 3 and 9 listed, 5 goes in before 9, while a second 9 finds itself and adds
    // nothing.
    int* position = std::lower_bound(list.begin(), list.end(), nameID);
    if (position == list.end() || *position != nameID)
        list.insert(position, nameID);
}

void ResolveFallback(RuntimeShader& shader, RuntimeShaderLookup& lookup)
{
    const core::string& fallback = shader.GetFallbackName();
    if (fallback.empty())
        return;
    const RuntimeShaderLookup::Result result = lookup.FindShader(fallback);
    // A missing shader and one without a run-time form get different messages. Neither stops the
    // build: the shader just goes on with its own sub-shaders.
    if (!result.found)
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", shader.GetName().c_str(), fallback.c_str());
    else if (result.runtime == nullptr)
        PrintConsole("Shader '%s': failed to set fallback shader '%s'\n", shader.GetName().c_str(), fallback.c_str());
    else
        shader.AppendFallbackSubShaders(*result.runtime);
}

// Stage k is fed by the stored program of bit k of the mask (bit 0 names no stage). The pass's
// stage mask then says which stages have a program left to draw with.
void InstallStagePrograms(const SerializedPass& source, const SubProgramShaderSource& programs, RuntimePass& pass,
                          RuntimePassState& state)
{
    for (int stage = SerializedPass::kProgramVertex; stage < SerializedPass::kProgramSlotCount; ++stage)
    {
        if ((source.m_ProgramMask & (1u << stage)) == 0)
            continue;
        RuntimeProgram* program = CreateRuntimeProgram(source.m_Programs[stage], stage, state.gpuProgramID,
                                                       &pass.GetReferencedProperties(), programs);
        // The state must hold its own reference, because the Release below gives up the one from
        // creation and the state's programs are read again further down.
        state.InstallProgram(stage, program);
        program->Release();
    }
    // Variants some stage could not make must not be chosen by the others either.
    state.PruneUnsupported();
    // Counted after pruning, since a program can be installed and still have no variant left. If
    // the stored mask is 0x6 and stage 2 ends up empty, the pass gets 0x2.
    uint32_t installed = 0;
    for (int stage = SerializedPass::kProgramVertex; stage < SerializedPass::kProgramSlotCount; ++stage)
        if (state.GetProgram(stage) != nullptr && state.GetProgram(stage)->GetVariantCount() > 0)
            installed |= 1u << stage;
    pass.SetStageMask(installed);
}

// The key-0 state objects, against the global values, so that a draw before any material asked
// for its key still has states to set.
void PrepareDefaultStateBlock(RuntimePassState& state)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    // Without a global context the block is still requested, with null for both sheets.
    const PassContext* global = GetGlobalPassContext();
    const ShaderPropertySheet* sheet = global != nullptr ? &global->GetProperties() : nullptr;
    state.GetStateBlock(*device, 0, sheet, sheet);
}

void CheckDependencies(RuntimeShader& shader, RuntimeShaderLookup& lookup)
{
    for (const auto& dependency : shader.GetDependencies())
        if (!lookup.FindShader(dependency.second).found)
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", shader.GetName().c_str(),
                         dependency.first.c_str(), dependency.second.c_str());
    // The fallback's sub-shaders are already appended here, so they go through the same sweep as
    // the shader's own. Properties are collected afterwards, from what remains.
    shader.RemoveUnsupportedSubShaders();
    shader.CollectReferencedProperties();
}
} // namespace

void ConvertPassState(const SerializedShaderState& source, RuntimePassState& state,
                      dynamic_array<int>& referencedProperties)
{
    // This has to come first: the adjustments below overwrite parts of the copied state.
    state.CopyFromSerialized(source);
    // One blend state serves every target unless the pass asks for them separately.
    if (!source.rtSeparateBlend)
        for (int i = 1; i < RuntimePassState::kRenderTargetCount; ++i)
            state.rtBlend[i] = BlendTargetPairs();
    // Shadow casters carry their bias from the light; the authored default of one would add to it.
    if (IsConstant(state.offsetFactor, 1.0f) && IsConstant(state.offsetUnits, 1.0f) &&
        HasLightMode(source.m_Tags.tags, GetBuiltinShaderTags().shadowCaster))
    {
        // Only a constant offset of exactly 1, 1 on a shadow caster pass is cleared. An offset of
        // 1, 2, or one read from a property, stays as authored.
        state.offsetFactor = ShaderValuePair();
        state.offsetUnits = ShaderValuePair();
    }
    NoteReferencedProperty(referencedProperties, state.stencilRef.name);
    // Comes last so that the default block is made from the adjusted blend and offset values.
    PrepareDefaultStateBlock(state);
}

bool SplitUsePassName(const core::string& useName, core::string& shaderName, core::string& passName)
{
    // For "Custom/Lit/FORWARD" the last slash is at 10, giving a shader name of 10 characters and
    // a pass name of 18 - 10 - 1 = 7. The position equals the shader name's length, which is why
    // it is also what the limit below tests: 255 passes, 256 does not.
    const size_t slash = useName.rfind('/');
    if (slash == core::string::npos || slash == 0)
        return false;
    // Longer names than any shader may have would overrun the callers' name buffers.
    if (slash > kMaxUsePassShaderNameLength)
        return false;
    shaderName.assign(useName.c_str(), slash);
    passName.assign(useName.c_str() + slash + 1, useName.size() - slash - 1);
    return true;
}

RuntimePass* CreateNormalPass(const SerializedPass& source, const SubProgramShaderSource& programs)
{
    const BuiltinShaderTags& builtin = GetBuiltinShaderTags();
    const SerializedShaderState& state = source.m_State;
    // Checked before anything is allocated, so the early return has nothing to release.
    if (!GetGraphicsCaps().hasDeferredShading &&
        HasLightMode(state.m_Tags.tags, builtin.passLightModes[kPassLightModeDeferred]))
        return nullptr;

    RuntimePass* pass = RuntimePass::Create(RuntimePass::kKindNormal);
    pass->SetGpuProgramID(state.gpuProgramID);
    pass->GetTags() = state.m_Tags.tags;
    // A lit pass that names no light mode counts as a vertex-lit one. The stored tags must already
    // be copied, or an authored light mode would be missed.
    if (state.lighting && !pass->HasTag(builtin.lightMode))
        pass->GetTags()[builtin.lightMode] = builtin.vertex;
    pass->SetHasInstancingVariant(source.m_HasInstancingVariant);
    pass->SetName(state.m_Name);
    RuntimePassState* runtimeState = EngineNew<RuntimePassState>(kMemShader);
    ConvertPassState(state, *runtimeState, pass->GetReferencedProperties());
    pass->SetState(runtimeState);
    InstallStagePrograms(source, programs, *pass, *runtimeState);
    return pass;
}

RuntimePass* CreateGrabPass(const SerializedPass& source)
{
    RuntimePass* pass = RuntimePass::Create(RuntimePass::kKindGrab);
    pass->SetName(source.m_Name);
    pass->GetTags() = source.m_Tags.tags;
    if (!source.m_TextureName.empty())
        pass->SetGrabTextureName(GetPropertyNameID(source.m_TextureName.c_str()));
    return pass;
}

RuntimeSubShader* CreateRuntimeSubShader(const SerializedSubShader& source, RuntimeShaderLookup& lookup,
                                         const SubProgramShaderSource& programs)
{
    RuntimeSubShader* subShader = RuntimeSubShader::Create();
    for (const SerializedPass& serializedPass : source.m_Passes)
    {
        if (serializedPass.m_Type == SerializedPass::kPassNormal)
        {
            if (RuntimePass* pass = CreateNormalPass(serializedPass, programs))
                subShader->AddPass(pass);
        }
        else if (serializedPass.m_Type == SerializedPass::kPassGrab)
            subShader->AddPass(CreateGrabPass(serializedPass));
        else if (serializedPass.m_Type == SerializedPass::kPassUse)
        {
            // The count is compared after the lookup, so a malformed name, an unknown shader and a
            // shader without that pass all end in the same way.
            const int before = subShader->GetPassCount();
            core::string shaderName, passName;
            if (SplitUsePassName(serializedPass.m_UseName, shaderName, passName))
            {
                const RuntimeShaderLookup::Result result = lookup.FindShader(shaderName);
                // Only the first sub-shader of the other shader is searched for the pass.
                if (result.runtime != nullptr && result.runtime->GetSubShaderCount() > 0)
                    RuntimeSubShader::AddPassesByName(*result.runtime->GetSubShader(0), passName, *subShader);
            }
            // A sub-shader missing a pass it borrows would draw something else than authored.
            if (subShader->GetPassCount() == before)
            {
                // Passes added so far go with the sub-shader, even when they were built without
                // trouble.
                RuntimeSubShader::Destroy(subShader);
                return nullptr;
            }
        }
    }
    subShader->GetTags() = source.m_Tags.tags;
    subShader->SetLOD(source.m_LOD);
    return subShader;
}

RuntimeShader* CreateRuntimeShader(const SerializedShader& source, RuntimeShaderLookup& lookup,
                                   const SubProgramShaderSource& programs)
{
    RuntimeShader* shader = RuntimeShader::Create();
    shader->SetName(source.m_Name);
    shader->SetCustomEditorName(source.m_CustomEditorName);
    // A shader naming itself as fallback is treated as having none; otherwise the lookup would be
    // asked for the very shader being built.
    if (source.m_FallbackName != source.m_Name)
        shader->SetFallbackName(source.m_FallbackName);
    for (const SerializedShaderDependency& dependency : source.m_Dependencies)
        shader->GetDependencies().emplace_back(dependency.from, dependency.to);

    shader->SetDefaultProperties(CreateDefaultProperties(source.m_PropInfo));
    for (const SerializedSubShader& serializedSubShader : source.m_SubShaders)
        if (RuntimeSubShader* subShader = CreateRuntimeSubShader(serializedSubShader, lookup, programs))
            shader->AddSubShader(subShader);

    ResolveFallback(*shader, lookup);
    CheckDependencies(*shader, lookup);
    return shader;
}

RuntimeShader* CreateRuntimeShaderChecked(const SerializedShader& source, RuntimeShaderLookup& lookup,
                                          const SubProgramShaderSource& programs)
{
    RuntimeShader* shader = CreateRuntimeShader(source, lookup, programs);
    // Fallback sub-shaders count too, so a shader with none of its own left still succeeds when
    // its fallback supplied one.
    if (shader->GetSubShaderCount() > 0)
        return shader;
    if (!source.m_DisableNoSubshadersMessage)
    {
        PrintConsole("ERROR: Shader ");
        PrintConsole("%s", "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
    }
    // The empty shader is destroyed here, so a caller that gets null has nothing to free.
    RuntimeShader::Destroy(shader);
    return nullptr;
}
