// The shader object's run-time side: builds after loading, the error shader standing in for shaders
// that cannot run, shadow-caster lookup, the queued removals drawing asks for, and what shader
// changes tell the materials and the scripting pass cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/Runtime/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Takes Shader objects through load, build, queued changes and destruction, and checks which
// run-time form each one ends up holding. The fixture replaces the built-in shader loader with a
// function that serves whatever s_ErrorShaderToLoad points at, so each test decides whether an
// error shader exists. Tests make a shader with Loaded, wake it, and compare its form with the
// shared default one. Removals and fallbacks are queued first and applied by
// ProcessPendingShaderChanges. The loader, the default form and the hooks outlive a single test,
// so they have to be put back.
Shader* s_ErrorShaderToLoad = nullptr;
// Names asked of the loader, in order. An unchanged size across a call shows that the cache
// answered it.
std::vector<std::string> s_LoaderRequests;

// Returns null for other names, and for the error shader too while no test has supplied one. The
// request is recorded in either case.
Shader* LoadFromTest(const char* name)
{
    s_LoaderRequests.push_back(name);
    // Wrapping the name in std::string makes this compare characters; two plain char pointers
    // would compare addresses.
    return std::string(name) == kErrorShaderResourceName ? s_ErrorShaderToLoad : nullptr;
}

class ShaderObjectTest : public RuntimeShaderTestBase
{
protected:
    void SetUp() override
    {
        RuntimeShaderTestBase::SetUp();
        m_Objects = new ShaderObjectTestScope();
        s_LoaderRequests.clear();
        SetBuiltinShaderLoader(&LoadFromTest);
    }
    void TearDown() override
    {
        // The pending queue and the shared defaults are dropped while the shaders they may refer
        // to still exist; m_Objects, which owns those shaders, goes afterwards.
        ClearPendingShaderChanges();
        CleanupShaderDefaults();
        SetBuiltinShaderLoader(nullptr);
        s_ErrorShaderToLoad = nullptr;
        delete m_Objects;
        RuntimeShaderTestBase::TearDown();
    }

    // A shader as the loading thread leaves it: read, prepared, waiting for its awake.
    Shader* Loaded(const SerializedShader& form)
    {
        Shader* shader = m_Objects->Make<Shader>();
        // The form must be in place before the preparation step. Waking or building the shader is
        // left to the caller, so a test can look at it before its build.
        shader->GetParsedForm() = form;
        shader->PrepareOnLoadThread();
        return shader;
    }
    // Puts a one-pass shader in the loader's slot and fetches it through GetErrorShader, which
    // also sets up the shared default form. The result is cached, so a test calls this once, and
    // TearDown clears the cache for the next.
    Shader* LoadErrorShader()
    {
        s_ErrorShaderToLoad = Loaded(StoredShader("Hidden/Internal-ErrorShader", {StoredSubShader({NormalPass("E")})}));
        return GetErrorShader();
    }

    // Held by value, so it lives from the fixture's construction until after TearDown, whereas
    // m_Objects is made and deleted inside SetUp and TearDown.
    PropertyNameRegistryTestScope m_Names;
    ShaderObjectTestScope* m_Objects = nullptr;
};
} // namespace

TEST_F(ShaderObjectTest, ErrorShaderFormBecomesTheSharedDefault)
{
    EXPECT_EQ(GetErrorShader(), nullptr); // nothing to load yet
    EXPECT_EQ(GetDefaultRuntimeShader(), nullptr);

    // The failed request above must not be remembered: this one asks the loader again and
    // succeeds.
    Shader* error = LoadErrorShader();
    ASSERT_NE(error, nullptr);
    // The loader is asked for the resource's file name, which differs from the shader's own name
    // checked below.
    EXPECT_EQ(s_LoaderRequests.back(), "Internal-ErrorShader.shader");
    EXPECT_EQ(GetErrorShaderCached(), error);
    ASSERT_NE(GetDefaultRuntimeShader(), nullptr);
    EXPECT_EQ(error->GetRuntimeShader(), GetDefaultRuntimeShader());
    // Holding the shared default form counts as unsupported, even for the error shader that
    // supplied it.
    EXPECT_FALSE(error->IsSupported());
    EXPECT_EQ(std::string(error->GetName()), "Hidden/Internal-ErrorShader");

    // Later requests use the cache; new shaders start on the shared form.
    const size_t requests = s_LoaderRequests.size();
    EXPECT_EQ(GetErrorShader(), error);
    EXPECT_EQ(s_LoaderRequests.size(), requests);
    Shader* fresh = m_Objects->Make<Shader>();
    EXPECT_EQ(fresh->GetRuntimeShader(), GetDefaultRuntimeShader());
    EXPECT_TRUE(Log().Console().empty());
}

TEST_F(ShaderObjectTest, ShaderWithoutSupportedSubShaderDrawsWithTheErrorShader)
{
    LoadErrorShader();
    Log().Clear();
    // The mask with just the vertex program's bit is what makes this pass unusable; passes made
    // without that argument are supported in the tests below.
    Shader* shader = Loaded(
        StoredShader("Custom/Broken", {StoredSubShader({NormalPass("P", {}, 1u << SerializedPass::kProgramVertex)})}));
    shader->GetParsedForm().m_DisableNoSubshadersMessage = true;
    shader->AwakeAfterLoad(0);
    // A build that ends on the default form still counts as done, so it is not asked for again.
    EXPECT_FALSE(shader->NeedsBuild());
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader(), GetDefaultRuntimeShader());
    const std::vector<std::string> console = Log().Console();
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around or miss.
    // The warning arrives as two console entries, the prefix and then the text.
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ(console[console.size() - 2], "WARNING: Shader ");
    EXPECT_EQ(console.back(), "Unsupported: 'Custom/Broken' - Setting to default shader.\n");
}

TEST_F(ShaderObjectTest, SupportedShaderBuildsItsOwnFormOnce)
{
    LoadErrorShader();
    Shader* shader =
        Loaded(StoredShader("Custom/Lit", {StoredSubShader({NormalPass("Base", {{"LightMode", "ForwardBase"}}),
                                                            NormalPass("Caster", {{"LightMode", "ShadowCaster"}})}),
                                           StoredSubShader({NormalPass("Simple")})}));
    EXPECT_TRUE(shader->NeedsBuild());
    shader->AwakeAfterLoad(0);
    EXPECT_TRUE(shader->IsSupported());
    RuntimeShader* built = shader->GetRuntimeShader();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetSubShaderCount(), 2);
    // Sub-shader 0 has the ForwardBase pass, so the forward path settles on it although the
    // simpler sub-shader 1 is kept as well.
    EXPECT_EQ(built->GetRenderPathSubShader(kRenderPathForward), 0);
    shader->EnsureBuilt();
    EXPECT_EQ(shader->GetRuntimeShader(), built);

    // Starts at -1 so that the index written by the lookup can be told from an untouched variable.
    int passIndex = -1;
    EXPECT_EQ(shader->GetShadowCasterPassForSubShader(0, passIndex), built->GetSubShader(0)->GetPass(1));
    EXPECT_EQ(passIndex, 1);
    // The second sub-shader has no caster of its own: the shader's is used.
    EXPECT_EQ(shader->GetShadowCasterPassForSubShader(1, passIndex), built->GetSubShader(0)->GetPass(1));
    // The index counts within the sub-shader that owns the pass, not the one asked about:
    // sub-shader 1 has a single pass, so 1 would be out of range there.
    EXPECT_EQ(passIndex, 1);
    EXPECT_EQ(shader->FindSubShaderWithTag(GetShaderTagID("Queue"), GetShaderTagID("Geometry")), -1);
}

TEST_F(ShaderObjectTest, SubShadersThatCastNoShadowsHaveNoCaster)
{
    LoadErrorShader();
    SerializedShader form =
        StoredShader("Custom/NoShadows", {StoredSubShader({NormalPass("Caster", {{"LightMode", "ShadowCaster"}})})});
    // The tag sits on the sub-shader, not the pass, and wins over the pass's own ShadowCaster
    // light mode.
    SetTags(form.m_SubShaders[0].m_Tags.tags, {{"ForceNoShadowCasting", "True"}, {"RenderType", "Opaque"}});
    Shader* shader = Loaded(form);
    shader->AwakeAfterLoad(0);
    int passIndex = -1;
    EXPECT_EQ(shader->GetShadowCasterPassForSubShader(0, passIndex), nullptr);
    // The index is overwritten with 0 even when there is no caster, so a caller has to test the
    // returned pass and not the index.
    EXPECT_EQ(passIndex, 0);
    // The stored value is "Opaque" and the lookup asks for "opaque": tag matching ignores case.
    EXPECT_EQ(shader->FindSubShaderWithTag(GetShaderTagID("RenderType"), GetShaderTagID("opaque")), 0);
}

TEST_F(ShaderObjectTest, QueuedRemovalThatEmptiesAShaderResetsItInTheSameStep)
{
    LoadErrorShader();
    Shader* shader =
        Loaded(StoredShader("Custom/Two", {StoredSubShader({NormalPass("A")}),
                                           StoredSubShader({NormalPass("B", {{"LightMode", "Vertex"}})})}));
    shader->AwakeAfterLoad(0);
    RuntimeShader* built = shader->GetRuntimeShader();

    // A variant of the first sub-shader proved unsupported: only that sub-shader goes.
    built->GetSubShader(0)->GetPass(0)->SetStateSupported(false);
    QueueShaderForSubShaderRemoval(shader);
    ProcessPendingShaderChanges();
    // The removal edits the existing form in place, so pointers to it stay good as long as one
    // sub-shader is left.
    EXPECT_EQ(shader->GetRuntimeShader(), built);
    EXPECT_EQ(built->GetSubShaderCount(), 1);
    // B was sub-shader 1 and moved down to 0, so the render path indices have to be worked out
    // again after a removal.
    EXPECT_EQ(built->GetRenderPathSubShader(kRenderPathVertex), 0);

    // Index 0 now means B, the last one left, so this removal empties the shader.
    built->GetSubShader(0)->GetPass(0)->SetStateSupported(false);
    QueueShaderForSubShaderRemoval(shader);
    // A null entry must do no harm to the step.
    QueueShaderForSubShaderRemoval(nullptr);
    ProcessPendingShaderChanges();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader(), GetDefaultRuntimeShader());
}

TEST_F(ShaderObjectTest, QueuedErrorFallbackResetsOnlyShadersWithTheirOwnForm)
{
    Shader* error = LoadErrorShader();
    Shader* shader = Loaded(StoredShader("Custom/One", {StoredSubShader({NormalPass("A")})}));
    shader->AwakeAfterLoad(0);
    ASSERT_TRUE(shader->IsSupported());
    QueueShaderForErrorFallback(shader);
    // The error shader holds the shared form and not one of its own, so the step has to leave it
    // alone.
    QueueShaderForErrorFallback(error);
    ProcessPendingShaderChanges();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(error->GetRuntimeShader(), GetDefaultRuntimeShader());
    ASSERT_NE(GetDefaultRuntimeShader(), nullptr);
    // Both shaders now point at the shared form, so it must come through the step with its
    // sub-shader intact.
    EXPECT_EQ(GetDefaultRuntimeShader()->GetSubShaderCount(), 1);
}

TEST_F(ShaderObjectTest, CleanupForgetsTheSharedFormAndTheErrorShader)
{
    Shader* error = LoadErrorShader();
    CleanupShaderDefaults();
    EXPECT_EQ(GetDefaultRuntimeShader(), nullptr);
    EXPECT_EQ(GetErrorShaderCached(), nullptr);
    // The error shader object is still alive here, so its pointer to the destroyed form has to be
    // cleared too.
    EXPECT_EQ(error->GetRuntimeShader(), nullptr);
}

TEST_F(ShaderObjectTest, ShaderChangesTellTheScriptingPassCacheAndTheMaterials)
{
    // Static because the hook lambdas capture nothing and so could not reach a local variable. It
    // keeps its contents between repeated runs, hence the clear.
    static std::vector<std::pair<std::string, Shader*>> s_Told;
    s_Told.clear();
    ShaderObjectHooks hooks;
    hooks.resetMaterialsUsingShader = [](Shader* shader) { s_Told.emplace_back("materials", shader); };
    hooks.resetScriptingPassCache = [](Shader* shader) { s_Told.emplace_back("pass cache", shader); };
    SetShaderObjectHooks(hooks);
    LoadErrorShader();
    Shader* shader = Loaded(StoredShader("Custom/One", {StoredSubShader({NormalPass("A")})}));
    shader->AwakeAfterLoad(0);
    // Made outside the scope's list: the test destroys it.
    Shader* other = static_cast<Shader*>(Object::Produce(Shader::GetClassTypeRecord(), Shader::GetClassTypeRecord(), 0,
                                                         kMemBaseObject, kCreateObjectDefault));
    other->GetParsedForm() = StoredShader("Custom/Other", {StoredSubShader({NormalPass("A")})});
    other->PrepareOnLoadThread();
    other->AwakeAfterLoad(0);
    ASSERT_TRUE(shader->IsSupported() && other->IsSupported());
    // The hooks were in place before the error shader loaded, so this also shows that first builds
    // tell nobody.
    EXPECT_TRUE(s_Told.empty());

    // A rebuild drops the old form the cache may hold a pass of.
    shader->Build();
    shader->PostLoad();
    using Told = std::vector<std::pair<std::string, Shader*>>;
    EXPECT_EQ(s_Told, (Told{{"pass cache", shader}}));

    // The shader-work step resets the shader, then every material takes up the current forms.
    s_Told.clear();
    QueueShaderForErrorFallback(shader);
    ProcessPendingShaderChanges();
    // The order matters, and the null shader stands for all materials, unlike the destruction
    // below, which names the one shader.
    EXPECT_EQ(s_Told, (Told{{"pass cache", shader}, {"materials", nullptr}}));
    // Nothing queued: nothing to tell.
    s_Told.clear();
    ProcessPendingShaderChanges();
    EXPECT_TRUE(s_Told.empty());

    // A destroyed shader's materials move to the error shader.
    DestroyObjectImmediate(other, false);
    EXPECT_EQ(s_Told, (Told{{"pass cache", other}, {"materials", other}}));
    // TearDown does not reset the hooks; left in place, they would go on recording during later
    // tests.
    SetShaderObjectHooks(ShaderObjectHooks());
}

TEST_F(ShaderObjectTest, VariantChoiceRetreatsToTheErrorShadersFirstPassAndQueuesTheDrawingShader)
{
    InstallShaderObjectStageHooks();
    const StageProgramHooks& hooks = GetStageProgramHooks();
    // Stops the test here if a hook is missing, since the calls below go through these pointers.
    ASSERT_TRUE(hooks.errorShaderPassState != nullptr && hooks.reportShader != nullptr);
    EXPECT_EQ(hooks.errorShaderPassState(), nullptr); // no error shader yet
    LoadErrorShader();
    EXPECT_EQ(hooks.errorShaderPassState(), GetDefaultRuntimeShader()->GetSubShader(0)->GetPass(0)->GetState());

    Shader* shader =
        Loaded(StoredShader("Custom/Two", {StoredSubShader({NormalPass("A")}),
                                           StoredSubShader({NormalPass("B", {{"LightMode", "Vertex"}})})}));
    shader->AwakeAfterLoad(0);
    RuntimeShader* built = shader->GetRuntimeShader();
    // A sweep report removes what cannot draw at the next step; another report resets the shader.
    built->GetSubShader(0)->GetPass(0)->SetStateSupported(false);
    // The flag picks the queue: true asks for the removal of unusable sub-shaders, false for the
    // fallback of the whole shader.
    hooks.reportShader(shader, true);
    ProcessPendingShaderChanges();
    EXPECT_EQ(built->GetSubShaderCount(), 1);
    // B is still marked supported, yet the shader is reset: this kind of report does not depend on
    // pass states.
    hooks.reportShader(shader, false);
    ProcessPendingShaderChanges();
    EXPECT_FALSE(shader->IsSupported());
    SetStageProgramHooks(StageProgramHooks());
}
