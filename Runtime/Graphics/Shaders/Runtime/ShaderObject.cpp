// The shader object's run-time side: its build after loading, the shared error form that stands in
// for shaders that cannot run, and the deferred removals that drawing asks for.
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"

#include <climits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Shaders/OldShaderNames.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShaderBuild.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

// Gives a Shader a run-time form that is either its own, built from the stored form, or the shared
// one taken from the built-in error shader. m_OwnsRuntimeShader tells the two apart and decides
// who destroys the form: the shader destroys only one it owns, CleanupShaderDefaults the shared
// one. Loading runs Build and then PostLoad, which looks up the shadow caster pass in the new
// form. Drawing does not change shaders directly; it queues instance IDs, which
// ProcessPendingShaderChanges works through later. Until GetErrorShader has succeeded there is no
// shared form, and an unsupported shader holds null.
const char kErrorShaderResourceName[] = "Internal-ErrorShader.shader";
const char kClearShaderResourceName[] = "Internal-Clear.shader";

namespace
{
// Null until GetErrorShader adopts a form, and null again after CleanupShaderDefaults. Shaders
// point at it without owning it.
RuntimeShader* s_DefaultRuntimeShader = nullptr;
BuiltinShaderLoader s_Loader = nullptr;
// Kept by instance ID: a destroyed shader then simply stops resolving.
int32_t s_ErrorShaderID = 0;
int32_t s_ClearShaderID = 0;
// Keeps later shaders from resetting a maximum LOD that was set in the meantime.
bool s_MaximumLODInitialized = false;
ShaderObjectHooks s_Hooks;

void ResetMaterialsUsingShader(Shader* shader)
{
    if (s_Hooks.resetMaterialsUsingShader != nullptr)
        s_Hooks.resetMaterialsUsingShader(shader);
}

void ResetScriptingPassCache(Shader* shader)
{
    if (s_Hooks.resetScriptingPassCache != nullptr)
        s_Hooks.resetScriptingPassCache(shader);
}

// The first pass of the shared form's active sub-shader supplies the state. The result is null
// while there is no shared form, no active sub-shader or no pass in it.
RuntimePassState* ErrorShaderPassState()
{
    const RuntimeSubShader* subShader =
        s_DefaultRuntimeShader != nullptr ? s_DefaultRuntimeShader->GetActiveSubShader() : nullptr;
    if (subShader == nullptr || subShader->GetPassCount() == 0)
        return nullptr;
    return subShader->GetPass(0)->GetState();
}

// Only queues the shader, so its form is not destroyed in the middle of the draw that reports it.
// A sweep removes unsupported sub-shaders; otherwise the whole shader falls back to the shared
// form.
void ReportDrawingShader(void* shader, bool sweep)
{
    Shader* drawing = static_cast<Shader*>(shader);
    if (sweep)
        QueueShaderForSubShaderRemoval(drawing);
    else
        QueueShaderForErrorFallback(drawing);
}

// Holds instance IDs, not pointers, so a shader destroyed before the queue is processed resolves
// to null and is skipped.
dynamic_array<int32_t>& ResetQueue()
{
    static dynamic_array<int32_t> s_Queue(kMemShader);
    return s_Queue;
}

dynamic_array<int32_t>& RemovalQueue()
{
    static dynamic_array<int32_t> s_Queue(kMemShader);
    return s_Queue;
}

Shader* ResolveShader(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The cast also yields null when the ID belongs to an object that is not a shader.
    return dynamic_cast<Shader*>(Object::IDToPointer(instanceID));
}

Shader* LoadBuiltinShader(const char* name, int32_t& cachedID)
{
    if (Shader* cached = ResolveShader(cachedID))
        return cached;
    cachedID = 0;
    Shader* shader = s_Loader != nullptr ? s_Loader(name) : nullptr;
    if (shader == nullptr)
        return nullptr;
    // Cached before the build, so a request for the same built-in shader during that build
    // resolves to this object instead of calling the loader again.
    cachedID = shader->GetInstanceID();
    shader->EnsureBuilt();
    return shader;
}

// Finds the shaders a build names: a baked shader among its recorded dependencies, any other one
// through the shader list, recording what it found.
class ShaderObjectLookup : public RuntimeShaderLookup
{
public:
    // The list is held by reference: what FindByList adds lands in the shader's own dependencies,
    // and the list must outlive the lookup.
    ShaderObjectLookup(dynamic_array<PPtr<Shader>>& dependencies, bool baked)
        : m_Dependencies(dependencies), m_Baked(baked)
    {
    }

    Result FindShader(const core::string& name) override
    {
        Shader* shader = m_Baked ? FindAmongDependencies(name) : FindByList(name);
        Result result;
        if (shader != nullptr)
        {
            shader->EnsureBuilt();
            result.found = true;
            // May still be null after the build, which callers see as found without a run-time
            // form.
            result.runtime = shader->GetRuntimeShader();
        }
        return result;
    }

private:
    Shader* FindAmongDependencies(const core::string& name)
    {
        const char* translated = TranslateOldShaderName(name.c_str());
        for (const PPtr<Shader>& dependency : m_Dependencies)
        {
            Shader* shader = dependency;
            if (shader == nullptr)
                continue;
            // Built before its name is read, because Build can rename the shader from its parsed
            // form.
            shader->EnsureBuilt();
            const core::string shaderName = shader->GetName();
            if (shaderName == name || (translated != nullptr && shaderName == translated))
                return shader;
        }
        return nullptr;
    }

    Shader* FindByList(const core::string& name)
    {
        const ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        if (shader == nullptr)
            return nullptr;
        // A shader that is borrowed from twice and also named as fallback is recorded once.
        const PPtr<Shader> reference(shader);
        bool known = false;
        for (const PPtr<Shader>& dependency : m_Dependencies)
            known = known || dependency == reference;
        if (!known)
            m_Dependencies.push_back(reference);
        return shader;
    }

    dynamic_array<PPtr<Shader>>& m_Dependencies;
    bool m_Baked;
};
} // namespace

// Shader

void Shader::InitializeRuntimeSide(ObjectCreationMode mode)
{
    if (s_DefaultRuntimeShader == nullptr && !s_MaximumLODInitialized)
    {
        SetGlobalMaximumShaderLOD(INT_MAX);
        s_MaximumLODInitialized = true;
    }
    // The shader starts on the shared form, or on null if there is none yet, and does not own it.
    m_RuntimeShader = s_DefaultRuntimeShader;
    if (mode != kCreateObjectFromNonMainThread)
        PostLoad();
}

Shader::~Shader()
{
    // Forgetting the ID lets the next request go to the loader again.
    if (s_ErrorShaderID == GetInstanceID())
        s_ErrorShaderID = 0;
    if (s_ClearShaderID == GetInstanceID())
        s_ClearShaderID = 0;
}

void Shader::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    EnsureBuilt();
}

void Shader::PrepareOnLoadThread()
{
    // A form the shader owns is kept. One that is merely shared is dropped and a build requested,
    // so the error form does not pass for this shader's result.
    if (!m_OwnsRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        m_NeedsBuild = true;
    }
}

void Shader::CleanupBeforeDestroy()
{
    // The scripting cache is reset while the form still exists, the materials only once this
    // shader no longer points at it.
    ResetScriptingPassCache(this);
    if (m_OwnsRuntimeShader)
        RuntimeShader::Destroy(m_RuntimeShader);
    m_RuntimeShader = nullptr;
    m_OwnsRuntimeShader = false;
    m_ShadowCasterPass = nullptr;
    ResetMaterialsUsingShader(this);
    NamedObject::CleanupBeforeDestroy();
}

void Shader::EnsureBuilt()
{
    if (!m_NeedsBuild && m_RuntimeShader != nullptr)
        return;
    Build();
    PostLoad();
}

void Shader::Build()
{
    // Cleared first: a fallback or borrowed pass that names this shader back finds it unbuilt
    // instead of building it again.
    m_NeedsBuild = false;
    if (m_OwnsRuntimeShader)
    {
        ResetScriptingPassCache(this);
        RuntimeShader::Destroy(m_RuntimeShader);
    }
    m_RuntimeShader = nullptr;
    m_OwnsRuntimeShader = false;
    // Done before the build so that the program source below carries the final name. An empty
    // parsed name leaves the current one in place.
    if (!m_ParsedForm.m_Name.empty())
        SetName(m_ParsedForm.m_Name.c_str());

    ShaderObjectLookup lookup(m_Dependencies, m_ShaderIsBaked);
    // A baked shader keeps its list, the only place its lookup searches. Any other shader starts
    // empty and records the shaders found during this build.
    if (!m_ShaderIsBaked)
        m_Dependencies.clear();
    SubProgramShaderSource programs;
    // This points into m_ProgramData without copying it, so the data can be released only after
    // CreateRuntimeShaderChecked has returned.
    programs.programData = m_ProgramData.data();
    programs.programDataSize = m_ProgramData.size();
    programs.name = GetName();
    programs.instanceID = GetInstanceID();
    RuntimeShader* built = CreateRuntimeShaderChecked(m_ParsedForm, lookup, programs);

    m_ProgramData.clear_dealloc();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (built == nullptr)
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Setting to default shader.\n", GetName());
        // Ownership stays false here, which is what makes IsSupported report false for the shader.
        m_RuntimeShader = s_DefaultRuntimeShader;
        return;
    }
    m_RuntimeShader = built;
    m_OwnsRuntimeShader = true;
}

void Shader::PostLoad()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    m_RuntimeShader->PostLoad(GetName(), GetInstanceID());
    const ShaderTag lightMode = GetBuiltinShaderTags().lightMode;
    const ShaderTag caster = GetBuiltinShaderTags().shadowCaster;
    // The search stops at the first match across all sub-shaders. If sub-shader 0 has no caster
    // and pass 2 of sub-shader 1 is one, that pass is kept with index 2.
    for (int s = 0; s < m_RuntimeShader->GetSubShaderCount() && m_ShadowCasterPass == nullptr; ++s)
    {
        const RuntimeSubShader& subShader = *m_RuntimeShader->GetSubShader(s);
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            const ShaderTag mode = subShader.GetPass(p)->GetTag(lightMode);
            if (mode.IsValid() && mode == caster)
            {
                m_ShadowCasterPass = subShader.GetPass(p);
                m_ShadowCasterPassIndex = p;
                break;
            }
        }
    }
}

void Shader::ResetToDefaultRuntimeShader()
{
    if (m_OwnsRuntimeShader)
    {
        // Must come before the destruction, and only an owned form is destroyed: the shared one
        // may be in use by other shaders.
        ResetScriptingPassCache(this);
        RuntimeShader::Destroy(m_RuntimeShader);
    }
    m_OwnsRuntimeShader = false;
    m_RuntimeShader = s_DefaultRuntimeShader;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

RuntimeShader* Shader::AdoptAsDefaultRuntimeShader()
{
    // From here on the subsystem owns the form; CleanupShaderDefaults destroys it.
    m_OwnsRuntimeShader = false;
    // The shader goes on pointing at the form, but without ownership IsSupported is false from now
    // on.
    return m_RuntimeShader;
}

// Lets go of the form without destroying it, for when someone else does so.
void Shader::DetachRuntimeShader()
{
    m_OwnsRuntimeShader = false;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

bool Shader::IsSupported() const
{
    return m_OwnsRuntimeShader && m_RuntimeShader != s_DefaultRuntimeShader;
}

int Shader::GetActiveSubShaderIndex() const
{
    // Without a form the answer is 0, the same as for the first sub-shader.
    return m_RuntimeShader != nullptr ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

ShaderPropertySheet* Shader::CreatePropertySheet(MemoryLabel label) const
{
    // Callers get an empty sheet of their own instead of null.
    if (m_RuntimeShader == nullptr)
        return EngineNew<ShaderPropertySheet>(label, label);
    return m_RuntimeShader->CreatePropertySheet(label);
}

int Shader::FindSubShaderWithTag(ShaderTag tag, ShaderTag value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
    {
        const ShaderTagMap& tags = m_RuntimeShader->GetSubShader(i)->GetTags();
        const auto it = tags.find(tag);
        if (it != tags.end() && it->second == value)
            return i;
    }
    return -1;
}

RuntimePass* Shader::GetShadowCasterPassForSubShader(int subShaderIndex, int& passIndex) const
{
    // Set before the early returns. A result of 0 can therefore also mean no pass, so the returned
    // pointer is what to test.
    passIndex = 0;
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const RuntimeSubShader& subShader = *m_RuntimeShader->GetSubShader(subShaderIndex);
    if (!subShader.CastsShadows())
        return nullptr;
    if (subShader.GetShadowCasterPassIndex() < 0)
    {
        // A sub-shader that casts shadows without a caster pass of its own uses the one PostLoad
        // found. The index then counts within the sub-shader holding that pass, which need not be
        // subShaderIndex.
        passIndex = m_ShadowCasterPassIndex;
        return m_ShadowCasterPass;
    }
    passIndex = subShader.GetShadowCasterPassIndex();
    return subShader.GetPass(passIndex);
}

// Subsystem globals

void SetBuiltinShaderLoader(BuiltinShaderLoader loader)
{
    s_Loader = loader;
}

Shader* GetErrorShader()
{
    Shader* shader = LoadBuiltinShader(kErrorShaderResourceName, s_ErrorShaderID);
    // IsSupported holds only for an owned form, so a failed build of the error shader is not
    // adopted. Once a shared form exists it is not replaced here.
    if (shader != nullptr && s_DefaultRuntimeShader == nullptr && shader->IsSupported())
        s_DefaultRuntimeShader = shader->AdoptAsDefaultRuntimeShader();
    return shader;
}

Shader* GetErrorShaderCached()
{
    // Only the live one, never loaded again: at teardown the shader may be gone already, and a load
    // then would take the loader's lock under the registry's, the other way round from a load.
    if (s_ErrorShaderID == 0)
        return nullptr;
    const InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? dynamic_cast<Shader*>(map->Find(s_ErrorShaderID)) : nullptr;
}

Shader* GetClearShader()
{
    return LoadBuiltinShader(kClearShaderResourceName, s_ClearShaderID);
}

RuntimeShader* GetDefaultRuntimeShader()
{
    return s_DefaultRuntimeShader;
}

void CleanupShaderDefaults()
{
    // The error shader is detached while its ID is still known, and the form is destroyed after
    // that. Clearing the IDs earlier would leave the shader pointing at a destroyed form.
    RuntimeShader* shared = s_DefaultRuntimeShader;
    s_DefaultRuntimeShader = nullptr;
    // The error shader's form is the shared one: it must not destroy it a second time.
    if (Shader* error = ResolveShader(s_ErrorShaderID))
        if (error->GetRuntimeShader() == shared)
            error->DetachRuntimeShader();
    RuntimeShader::Destroy(shared);
    s_ErrorShaderID = 0;
    s_ClearShaderID = 0;
    s_MaximumLODInitialized = false;
}

void QueueShaderForErrorFallback(Shader* shader)
{
    // A null shader is queued as 0. It resolves to nothing, but it does make the queue non-empty,
    // so the next processing still resets materials.
    ResetQueue().push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void QueueShaderForSubShaderRemoval(Shader* shader)
{
    RemovalQueue().push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void ClearPendingShaderChanges()
{
    ResetQueue().clear();
    RemovalQueue().clear();
}

void ProcessPendingShaderChanges()
{
    // Leaves early so that materials are not reset when nothing was reported.
    if (ResetQueue().empty() && RemovalQueue().empty())
        return;
    // Removals go first because they can feed the other queue: a shader that loses its last
    // sub-shader here is moved to the shared form in the second loop of the same call.
    for (int32_t id : RemovalQueue())
    {
        Shader* shader = ResolveShader(id);
        RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        // Shaders on the shared form are skipped, so the sweep cannot take sub-shaders away from
        // the error form.
        if (runtime == nullptr || !shader->IsSupported())
            continue;
        runtime->RemoveUnsupportedSubShaders();
        // The cached shadow caster may belong to a sub-shader that was just removed, so it is
        // looked up again.
        shader->PostLoad();
        if (runtime->GetSubShaderCount() == 0)
            ResetQueue().push_back(id);
    }
    RemovalQueue().clear();
    for (int32_t id : ResetQueue())
    {
        Shader* shader = ResolveShader(id);
        // A shader queued several times is reset once: after the first reset it no longer owns a
        // form and fails this test.
        if (shader == nullptr || shader->GetRuntimeShader() == nullptr || !shader->IsSupported())
            continue;
        shader->ResetToDefaultRuntimeShader();
    }
    ResetQueue().clear();
    // One call with null covers the whole batch instead of one call per changed shader.
    ResetMaterialsUsingShader(nullptr);
}

void SetShaderObjectHooks(const ShaderObjectHooks& hooks)
{
    // The hooks are copied, so the caller's struct need not live on. Members left null are skipped
    // by the wrappers that call them.
    s_Hooks = hooks;
}

const ShaderObjectHooks& GetShaderObjectHooks()
{
    return s_Hooks;
}

void InstallShaderObjectStageHooks()
{
    StageProgramHooks hooks;
    // Hands the stage programs a way to get the error state and report shaders.
    hooks.errorShaderPassState = &ErrorShaderPassState;
    hooks.reportShader = &ReportDrawingShader;
    SetStageProgramHooks(hooks);
}
