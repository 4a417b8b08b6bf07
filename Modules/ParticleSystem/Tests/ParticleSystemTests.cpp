// The particle system component: a new system's values, the active list, awake and deactivation,
// the shared release of buffer and modules, reset, hierarchy changes, the light-culling entry and
// the engine module.
#include <vector>

#include "Modules/ParticleSystem/ParticlesModule.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Both scalars are compared as well as the mode, so a constant curve whose minScalar was left at
// another value does not pass as Constant 1.
bool IsConstantOne(const MinMaxCurve& curve)
{
    return curve.GetMode() == kMinMaxCurveConstant && curve.scalar == 1.0f && curve.minScalar == 1.0f;
}
} // namespace

TEST_F(ParticleSystemTest, ANewSystemHasTheDefaults)
{
    ParticleSystem* system = NewSystem();
    // An index of -1 marks a system that is not on the manager's active list; a listed system
    // holds its slot number, counted from 0.
    EXPECT_EQ(system->GetActiveIndex(), -1);
    const ParticleSystemRuntimeState& state = system->GetState();
    EXPECT_EQ(state.playState, kParticleSystemStopped);
    EXPECT_TRUE(state.needsRestart);
    EXPECT_TRUE(state.cullable);
    EXPECT_TRUE(state.firstUpdate);
    // The exact value pins the generator's starting state, so a change to how a new system sets it
    // up shows here.
    EXPECT_EQ(state.emission.random.w, 1900727103u);
    const ParticleSystemSettings& settings = system->GetSettings();
    EXPECT_EQ(settings.lengthInSec, 5.0f);
    EXPECT_EQ(settings.simulationSpeed, 1.0f);
    EXPECT_TRUE(settings.looping);
    EXPECT_TRUE(settings.playOnAwake);
    EXPECT_TRUE(settings.autoRandomSeed);
    EXPECT_TRUE(settings.useRigidbodyForVelocity);
    EXPECT_FALSE(settings.prewarm);
    EXPECT_EQ(settings.scalingMode, kParticleScalingLocal);
    EXPECT_EQ(settings.startDelay.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(settings.startDelay.scalar, 0.0f);

    const ParticleSystemModuleSet& modules = system->GetModules();
    EXPECT_TRUE(modules.initial.enabled);
    EXPECT_TRUE(modules.shape.enabled);
    EXPECT_TRUE(modules.emission.enabled);
    // The modules have different types, so they are gathered as base pointers and one loop can
    // read the shared enabled flag.
    for (const ParticleSystemModule* off : std::vector<const ParticleSystemModule*>{
             &modules.size, &modules.rotation, &modules.color, &modules.uv, &modules.velocity, &modules.inheritVelocity,
             &modules.force, &modules.externalForces, &modules.clampVelocity, &modules.noise, &modules.sizeBySpeed,
             &modules.rotationBySpeed, &modules.colorBySpeed, &modules.collision, &modules.trail, &modules.trigger,
             &modules.sub, &modules.lights, &modules.customData})
        EXPECT_FALSE(off->enabled);
    // Curves no defaults step sets read Constant 1.
    for (const MinMaxCurve* curve :
         {&modules.shape.radius.speed, &modules.clampVelocity.magnitude, &modules.noise.strength,
          &modules.lights.intensityCurve, &modules.trail.widthOverTrail})
        EXPECT_TRUE(IsConstantOne(*curve));
    // Custom data vectors differ from the curves above: their defaults step leaves them at
    // constant 0, not 1.
    EXPECT_EQ(modules.customData.vectors[1][3].GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(modules.customData.vectors[1][3].scalar, 0.0f);
    // The initial and emission modules' own defaults.
    EXPECT_EQ(modules.initial.startLifetime.scalar, 5.0f);
    EXPECT_EQ(modules.initial.startSpeed.scalar, 5.0f);
    EXPECT_EQ(modules.initial.maxNumParticles, 1000);
    EXPECT_EQ(modules.initial.gravityModifier.scalar, 0.0f);
    EXPECT_EQ(modules.emission.rateOverTime.scalar, 10.0f);
    EXPECT_EQ(modules.emission.m_BurstCount, 0);
    // The burst count is 0, yet slot 7 already holds usable values, so raising the count exposes
    // initialised bursts.
    EXPECT_EQ(modules.emission.m_Bursts[7].countCurve.scalar, 30.0f);
    EXPECT_EQ(modules.emission.m_Bursts[7].cycleCount, 1u);
    EXPECT_EQ(modules.emission.m_Bursts[7].repeatInterval, 0.01f);
    EXPECT_EQ(modules.initial.startRandom.w[2], 0x714ACB3Fu);
    EXPECT_EQ(modules.customData.color[1].minMaxState, kMinMaxGradientSingleColor);
    EXPECT_EQ(modules.customData.color[1].maxColor.a, 1.0f);
    // The one reference is the system's own. Anything that must outlive the system has to add
    // another.
    EXPECT_EQ(system->GetParticleBuffer().refCount, 1);
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheActiveListIsUnordered)
{
    ParticleSystem* systems[3] = {NewSystem(), NewSystem(), NewSystem()};
    for (ParticleSystem* system : systems)
        system->AddToActiveList();
    // A second add of a listed system must change nothing; a duplicate entry would make the size
    // below 4.
    systems[1]->AddToActiveList();
    ParticleSystemManager& manager = *GetParticleSystemManager();
    ASSERT_EQ(manager.systems.size(), 3u);
    // Removal fills the hole with the last entry. The list [0, 1, 2] becomes [2, 1], so system 2
    // moves to slot 0 and its stored index has to move with it.
    systems[0]->RemoveFromActiveList();
    EXPECT_EQ(systems[0]->GetActiveIndex(), -1);
    ASSERT_EQ(manager.systems.size(), 2u);
    EXPECT_EQ(manager.systems[0], systems[2]);
    EXPECT_EQ(systems[2]->GetActiveIndex(), 0);
    // System 0 already has index -1, so this second removal must leave the two remaining entries
    // alone.
    systems[0]->RemoveFromActiveList();
    EXPECT_EQ(manager.systems.size(), 2u);
    // A destroyed system leaves the list.
    Destroy(systems[2]);
    // System 2 held slot 0, so destroying it moves system 1 from slot 1 to slot 0, by the same
    // rule as an explicit removal.
    ASSERT_EQ(manager.systems.size(), 1u);
    EXPECT_EQ(systems[1]->GetActiveIndex(), 0);
    systems[1]->RemoveFromActiveList();
    EXPECT_TRUE(manager.systems.empty());
    EXPECT_EQ(systems[1]->GetActiveIndex(), -1);
    Destroy(systems[0]);
    Destroy(systems[1]);
}

TEST_F(ParticleSystemTest, AwakeListsOnlyActiveSystemsOutsideTheCopyModes)
{
    // Both conditions are needed for listing: modes 0 and 16 keep even an active system off the
    // list, and mode 2 lists an active system but not an inactive one.
    const struct
    {
        bool active;
        int32_t mode;
        bool listed;
    } cases[] = {{true, 0, false}, {true, 16, false}, {false, 2, false}, {true, 2, true}, {true, 4, true}};
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewSystemOnGameObject(c.active);
        // Activation itself awakes the system; start each case unlisted.
        system->RemoveFromActiveList();
        // The flag serves as a marker. Awake clears it on the path that lists the system and
        // leaves it set on the other, which is why the check below expects the opposite of listed.
        system->GetState().isSubEmitter = true;
        system->AwakeAfterLoad(c.mode);
        EXPECT_EQ(system->GetActiveIndex() >= 0, c.listed) << c.active << " " << c.mode;
        EXPECT_EQ(system->GetState().isSubEmitter, !c.listed);
        Destroy(system->GetGameObjectPtr());
    }
}

TEST_F(ParticleSystemTest, DeactivationStopsEmissionAndLeavesTheList)
{
    ParticleSystem* system = NewSystemOnGameObject();
    system->AddToActiveList();
    system->SetTransformInterest(true);
    ASSERT_TRUE(system->HasHierarchyInterest());
    // A new system starts with needsRestart true, so it is cleared first; otherwise the check
    // after Deactivate would pass even if nothing had set it.
    system->GetState().needsRestart = false;
    system->Deactivate(0);
    EXPECT_EQ(system->GetActiveIndex(), -1);
    EXPECT_TRUE(system->GetState().needsRestart);
    EXPECT_TRUE(system->GetState().stopEmitting);
    EXPECT_FALSE(system->HasHierarchyInterest());
    Transform* transform = TransformOf(*system);
    // Interest is recorded in two places, on the system and in the transform hierarchy's dispatch
    // data. Both must be cleared, so the hierarchy is asked directly as well.
    EXPECT_FALSE(TransformHierarchyChangeDispatch::IsSystemInterested(
        *transform->GetHierarchy(), transform->GetElementIndex(), ParticleSystem::GetHierarchyChangeSystem()));
    Destroy(system->GetGameObjectPtr());
}

TEST_F(ParticleSystemTest, ABufferHeldPastDestructionFreesAtTheLastRelease)
{
    ParticleSystem* system = NewSystem();
    // The references are taken while the system still exists, because its accessors cannot be
    // called once it is destroyed.
    ParticleBuffer& buffer = system->GetParticleBuffer();
    ParticleSystemModuleSet& modules = system->GetModules();
    // One count, kept on the buffer, covers the buffer and the module set together. It goes from 1
    // to 2 here, and back to 1 when the system is destroyed.
    RetainParticleData(buffer);
    EXPECT_EQ(buffer.refCount, 2);
    Destroy(system);
    // The render job's reference keeps both alive (under the sanitizers a freed block would fault).
    EXPECT_EQ(buffer.refCount, 1);
    buffer.Resize(8);
    buffer.position.x[7] = 3.0f;
    EXPECT_TRUE(modules.initial.enabled);
    // Writing to a module curve checks that the module storage, and not just the buffer, is still
    // alive after the system is gone.
    modules.size.curve.Initialize(kMinMaxCurveCurve, 2.0f);
    // This drops the last reference and frees both blocks, so neither buffer nor modules may be
    // used after it.
    ReleaseParticleData(&buffer, &modules);
}

TEST_F(ParticleSystemTest, ResetDrawsAFreshSeedAndRestoresTheModules)
{
    ParticleSystem* system = NewSystem();
    ParticleSystemManager& manager = *GetParticleSystemManager();
    // The manager's generator and the local one get the same seed, so the local one predicts the
    // next draw. The system was created earlier, so any draw made by its creation cannot shift the
    // sequence.
    manager.seedRandom.Seed(42);
    ParticleRandom expected;
    expected.Seed(42);
    // Each value is moved away from its default first, so the checks after the reset can tell
    // restored from untouched.
    system->GetSettings().lengthInSec = 9.0f;
    system->GetSettings().looping = false;
    system->GetModules().initial.enabled = false;
    system->GetModules().trail.enabled = true;
    system->ResetFromContext();
    // The new seed must be the first number drawn after seeding; an extra draw before it during
    // the reset would break the match.
    EXPECT_EQ(system->GetSettings().randomSeed, expected.Next());
    EXPECT_EQ(system->GetSettings().lengthInSec, 5.0f);
    EXPECT_TRUE(system->GetSettings().looping);
    EXPECT_TRUE(system->GetModules().initial.enabled);
    EXPECT_FALSE(system->GetModules().trail.enabled);
    Destroy(system);
}

TEST_F(ParticleSystemTest, ReparentingCopiesPlayOnAwakeDown)
{
    ParticleSystem* parent = NewSystemOnGameObject();
    ParticleSystem* child = NewSystemOnGameObject();
    ParticleSystem* grandchild = NewSystemOnGameObject();
    ParticleSystem* other = NewSystemOnGameObject();
    // The grandchild is attached before the parent registers interest, so the later move of the
    // child brings a subtree of two systems.
    TransformOf(*grandchild)->SetParent(TransformOf(*child));
    parent->GetSettings().playOnAwake = false;
    parent->SetTransformInterest(true);
    // Without interest nothing is reported.
    TransformOf(*grandchild)->SetParent(TransformOf(*other));
    EXPECT_TRUE(grandchild->GetSettings().playOnAwake);
    // This restores the child and grandchild chain, still with playOnAwake true on both, before
    // the move that is meant to be reported.
    TransformOf(*grandchild)->SetParent(TransformOf(*child));

    // Attaching the child under the interested parent passes the parent's false down two levels,
    // without a direct call to the propagation method.
    TransformOf(*child)->SetParent(TransformOf(*parent));
    EXPECT_FALSE(child->GetSettings().playOnAwake);
    EXPECT_FALSE(grandchild->GetSettings().playOnAwake);
    EXPECT_TRUE(other->GetSettings().playOnAwake);
    // Destroying two roots is enough for four systems, since the child and grandchild are below
    // the parent and go with it.
    for (ParticleSystem* system : {other, parent})
        Destroy(system->GetGameObjectPtr());
}

TEST_F(ParticleSystemTest, PlayOnAwakeStopsAtAChildWithoutASystem)
{
    ParticleSystem* parent = NewSystemOnGameObject();
    ParticleSystem* below = NewSystemOnGameObject();
    // This object gets a Transform but no particle system. It becomes the middle link of the chain
    // parent, plain, below.
    GameObject* plain = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    plain->SetDefaultValues();
    Transform* plainTransform = static_cast<Transform*>(Object::Produce(
        Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    plainTransform->SetDefaultValues();
    plain->AddComponentInternal(plainTransform);
    plain->Activate();
    TransformOf(*below)->SetParent(plainTransform);
    plainTransform->SetParent(TransformOf(*parent));
    // The method is called directly, so the parent needs no transform interest here. It sets the
    // parent's own value too.
    parent->PropagatePlayOnAwake(false);
    EXPECT_FALSE(parent->GetSettings().playOnAwake);
    // The walk ends at the plain object, so a system further down keeps its default of true
    // although it is a descendant of the parent.
    EXPECT_TRUE(below->GetSettings().playOnAwake);
    Destroy(parent->GetGameObjectPtr());
}

namespace
{
// Does nothing, because the test uses it just to occupy slots in the callback array.
void OtherLights(void*) {}
} // namespace

TEST_F(ParticleSystemTest, AFullLightCullingArrayRefusesTheParticleLights)
{
    auto& lights = GetGlobalCallbackRegistry().cameraLightCulling;
    // The registry is global, so entries from elsewhere are dropped before counting.
    lights.Clear();
    EnsureLightsCallbackRegistered();
    EnsureLightsCallbackRegistered();
    EXPECT_EQ(lights.GetNumRegistered(), 1u) << "registered once";
    lights.Clear();
    // User data runs from 1 to 65, which makes each entry distinct and non-null, and lets the last
    // slot be recognised later.
    for (uintptr_t i = 0; i < 65; ++i)
        lights.Register(nullptr, &OtherLights, reinterpret_cast<void*>(i + 1));
    {
        LogCapture log;
        EnsureLightsCallbackRegistered();
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "Callback registration failed. Increase kMaxCallback.");
        // A refused registration is not remembered as done, so the next call tries again and logs
        // a second message.
        EnsureLightsCallbackRegistered();
        EXPECT_EQ(log.Messages().size(), 2u) << "once per attempt";
    }
    EXPECT_EQ(lights.GetNumRegistered(), 65u);
    // Slot 64 still carries user data 65, so the refused entry did not overwrite the last one.
    EXPECT_EQ(lights.GetEntry(64).userData, reinterpret_cast<void*>(65));
    EXPECT_FALSE(IsLightsCallbackRegistered());
    lights.Clear();
    // The manager takes its entry with it.
    EnsureLightsCallbackRegistered();
    DestroyParticleSystemManager();
    EXPECT_EQ(lights.GetNumRegistered(), 0u);
    // The test began with a manager, so one is put back before it ends.
    CreateParticleSystemManager();
}

TEST_F(ParticleSystemTest, TheModuleInstallsTheParticleInterface)
{
    ASSERT_EQ(GetIParticleSystem(), nullptr);
    CreateParticlesModule();
    IParticleSystem* module = GetIParticleSystem();
    ASSERT_NE(module, nullptr);
    ParticleSystem* system = NewSystem();
    // With one system listed, SyncAll has a system to work on and does not run over an empty list.
    system->AddToActiveList();
    module->SyncAll();
    // The module goes before the system, so the destruction below also has to work with no
    // interface installed.
    DestroyParticlesModule();
    EXPECT_EQ(GetIParticleSystem(), nullptr);
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheSeedClockIsSettable)
{
    // The manager is seeded when it is created, so the old one must go and the clock must be set
    // before a new one is made.
    DestroyParticleSystemManager();
    SetParticleSeedClock([]() -> uint32_t { return 1234u; });
    CreateParticleSystemManager();
    SetParticleSeedClock(nullptr);
    ParticleRandom expected;
    expected.Seed(1234u);
    EXPECT_EQ(GetParticleSystemManager()->seedRandom.w, expected.w);
    EXPECT_EQ(GetParticleSystemManager()->deltaTime, 1.0f);
    // The list reserves its room up front, so the first 32 systems can be added without a
    // reallocation.
    EXPECT_EQ(GetParticleSystemManager()->systems.capacity(), 32u);
}

TEST_F(ParticleSystemTest, AccessorsReachTheSettings)
{
    ParticleSystem* system = NewSystem();
    system->SetStartDelay(2.0f);
    EXPECT_EQ(system->GetStartDelay(), 2.0f);
    system->SetSimulationSpeed(3.0f);
    EXPECT_EQ(system->GetSimulationSpeed(), 3.0f);
    system->SetLooping(false);
    EXPECT_FALSE(system->GetLooping());
    EXPECT_EQ(system->GetDuration(), 5.0f);
    // The accessor returns the mode as a plain integer; 1 is the default, kParticleScalingLocal.
    EXPECT_EQ(system->GetScalingMode(), 1);
    // Starting from 0 shows that the call writes both outputs, since the default sheet is 1 by 1.
    int32_t x = 0, y = 0;
    system->GetTextureSheetTiles(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    // Three particles exist before the channel is switched on, so enabling it must also fill in
    // existing particles. The last one is checked for an axis with y of 1.
    system->GetParticleBuffer().Resize(3);
    system->EnableAxisOfRotationChannel();
    EXPECT_TRUE(system->GetParticleBuffer().hasAxisOfRotation);
    EXPECT_EQ(system->GetParticleBuffer().axisOfRotation.y[2], 1.0f);
    Destroy(system);
}
