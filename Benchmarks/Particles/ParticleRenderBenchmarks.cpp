// One frame of 10,000 billboards (gravity, colour and size over their lives) on the null device,
// from the update through the finished geometry jobs, beside a plain loop doing the same ageing,
// integration, gradient and curve evaluation and four 36-byte vertex writes per particle; and 10
// systems of 1,000 on 3 workers plus the caller beside the same on the caller alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemManager.h"
#include "Modules/ParticleSystem/Renderer/ParticleJobPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Modules/ParticleSystem/TestSupport/ParticleTestWorld.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr float kDelta = 1.0f / 60.0f;
constexpr int kTotalParticles = 10000;

// The worker count is requested before InitializeJobSystem, and a running job system is torn down
// first, so each benchmark starts with its own count.
void UseWorkers(int workers)
{
    if (IsJobSystemCreated())
        CleanupJobSystem();
    SetJobWorkerCountRequest(workers);
    InitializeJobSystem();
}

template <class T> T* Produce()
{
    T* object = static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    object->SetDefaultValues();
    return object;
}

// `count` playing systems with renderers, in steady state at `kTotalParticles / count` each.
class RenderedParticleWorld
{
public:
    // With a lifetime of one second, a system's steady particle count equals its emission rate: 10
    // systems emit 1,000 per second each. The division is an integer one, so `count` should divide
    // 10,000 for the total to hold. The 120 warm-up frames cover two seconds, twice the lifetime,
    // so births and deaths balance before timing starts.
    explicit RenderedParticleWorld(int count)
    {
        // The null device is in place before any renderer is created or any frame is run.
        SetGfxDevice(&m_Device);
        SetBackendGfxDevice(&m_Device);
        for (int i = 0; i < count; ++i)
            m_Renderers.push_back(NewRenderedSystem(float(kTotalParticles / count)));
        m_Camera.worldToCamera.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
        GetParticleSystemManager()->deltaTime = kDelta;
        for (int frame = 0; frame < 120; ++frame)
            Frame();
    }
    // The game objects go first, while the device is still set. The device pointers are cleared
    // after that, because they refer to a member that ends with this object.
    ~RenderedParticleWorld()
    {
        for (ParticleSystemRenderer* renderer : m_Renderers)
            DestroyObjectImmediate(renderer->GetGameObjectPtr(), true);
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
    }

    // The order matters: the particle update must be ended before render data is prepared from it,
    // and the geometry jobs must be complete before the device and its dynamic vertex buffer close
    // the frame.
    void Frame()
    {
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        PrepareRenderData(m_Renderers.data(), int32_t(m_Renderers.size()), m_Camera);
        CompleteParticleGeometryJobs();
        m_Device.EndGeometryJobFrame();
        m_Device.GetDynamicVBO().EndFrame(++m_FrameIndex);
    }

    size_t LiveParticles() const
    {
        size_t live = 0;
        // Reads the count held in the renderer's render state rather than the particle buffer, so
        // it describes what was prepared for rendering.
        for (ParticleSystemRenderer* renderer : m_Renderers)
            live += renderer->GetRenderState().particleCount;
        return live;
    }

private:
    static ParticleSystemRenderer* NewRenderedSystem(float rate)
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->AddComponentInternal(Produce<Transform>());
        ParticleSystem* system = Produce<ParticleSystem>();
        gameObject->AddComponentInternal(system);
        ParticleSystemModuleSet& modules = system->GetModules();
        modules.initial.startLifetime.SetScalar(1.0f);
        modules.initial.gravityModifier.SetScalar(1.0f);
        // The cap is 20,000 particles per system, twice the largest steady state, so emission is
        // held back by the rate and not by this limit.
        modules.initial.maxNumParticles = kTotalParticles * 2;
        modules.emission.rateOverTime.SetScalar(rate);
        modules.color.enabled = true;
        modules.color.gradient.Initialize(kMinMaxGradientSingleGradient);
        const GradientColorKey colours[2] = {{ColorRGBA(1, 1, 0, 1), 0.0f}, {ColorRGBA(1, 0, 0, 1), 1.0f}};
        const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
        modules.color.gradient.GetOrCreateMaxGradient().SetColorKeys(colours, 2);
        modules.color.gradient.GetOrCreateMaxGradient().SetAlphaKeys(alphas, 2);
        modules.size.enabled = true;
        const Keyframe shrink[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.2f)};
        modules.size.curve.Initialize(kMinMaxCurveCurve, 1.0f);
        modules.size.curve.GetOrCreateMaxCurve().Assign(shrink, shrink + 2);
        // Follows the key assignment, since the polynomials are derived from the keys.
        modules.size.curve.BuildPolynomials();
        gameObject->Activate();
        ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(
            AddComponent(*gameObject, ParticleSystemRenderer::GetClassTypeRecord(), nullptr));
        system->Play();
        return renderer;
    }

    // Declared before m_World, so it is built earlier and destroyed later, and the world's
    // teardown never outlives the device object.
    GfxDeviceNull m_Device;
    ParticleTestWorld m_World{ParticleTestWorld::kWithRenderers};
    std::vector<ParticleSystemRenderer*> m_Renderers;
    ParticleCameraState m_Camera;
    uint32_t m_FrameIndex = 0;
};

void BM_ParticleRenderedFrame(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const int systems = int(state.range(1));
    // The job system is set up before the world exists. The inner block then destroys the world
    // before CleanupJobSystem runs at the end.
    UseWorkers(workers);
    {
        RenderedParticleWorld world(systems);
        for (auto _ : state)
            world.Frame();
        state.counters["live"] = double(world.LiveParticles());
    }
    state.counters["workers"] = workers;
    state.counters["systems"] = systems;
    state.SetItemsProcessed(int64_t(state.iterations()) * kTotalParticles);
    CleanupJobSystem();
}
// Each pair is the worker count followed by the system count. {0, 10} and {3, 10} do the same work
// and differ only in workers.
BENCHMARK(BM_ParticleRenderedFrame)->Args({0, 1})->Args({0, 10})->Args({3, 10})->Unit(benchmark::kMicrosecond);

// The same frame written plainly: ageing with gravity and integration, swap-kill, births, then per
// particle a two-key colour gradient, a two-key size curve and a camera-facing quad of four 36-byte
// vertices (position, normal, colour, uv).
struct PlainRenderedParticles
{
    std::vector<float> px, py, pz, vx, vy, vz, age;
    ParticleRandom random{1, 2, 3, 4};
    float carry = 0.0f;
    std::vector<uint8_t> vertices;

    void Frame(float dt, float rate)
    {
        const float gravity = -9.81f * dt;
        size_t count = px.size();
        for (size_t i = 0; i < count; ++i)
        {
            // Age is a percentage of the one-second lifetime, so a 1/60 s frame adds about 1.67.
            // The cap lies just above 100 as a float, which lets the `> 100.0f` test below still
            // catch an expired particle.
            age[i] = std::min(age[i] + dt * 100.0f, 100.00001f);
            // Velocity is updated before position, so this frame's gravity already affects this
            // frame's movement.
            vy[i] += gravity;
            px[i] += vx[i] * dt;
            py[i] += vy[i] * dt;
            pz[i] += vz[i] * dt;
        }
        // Walking backwards means the last live particle, which fills the gap, has already been
        // tested. With three particles of which 0 and 2 are dead, index 2 is cut off first, then
        // particle 1 moves into slot 0 and one remains.
        for (size_t i = count; i-- > 0;)
            if (age[i] > 100.0f)
            {
                --count;
                px[i] = px[count], py[i] = py[count], pz[i] = pz[count];
                vx[i] = vx[count], vy[i] = vy[count], vz[i] = vz[count];
                age[i] = age[count];
            }
        for (std::vector<float>* v : {&px, &py, &pz, &vx, &vy, &vz, &age})
            v->resize(count);
        // The fraction of a birth is carried to the next frame. At 10,000 per second a frame is
        // due about 166.67 particles: the first frame makes 166 and carries about 0.67, the next
        // reaches about 167.33 and makes 167.
        const float amount = carry + rate * dt;
        const size_t born = size_t(amount);
        carry = amount - float(born);
        for (size_t k = 0; k < born; ++k)
        {
            px.push_back(0.0f), py.push_back(0.0f), pz.push_back(0.0f);
            vx.push_back(random.NextFloat() - 0.5f), vy.push_back(0.0f), vz.push_back(5.0f);
            age.push_back(0.0f);
        }
        const size_t n = px.size();
        // Sized after the births, so new particles are drawn in the same frame at age 0. 10,000
        // particles need 1,440,000 bytes.
        vertices.resize(n * 4 * 36);
        uint8_t* out = vertices.data();
        for (size_t i = 0; i < n; ++i)
        {
            // Expired particles are already gone, so `t` stays within 0 to 1 and the casts below
            // never see a negative number.
            const float t = age[i] * 0.01f;
            const uint8_t g = uint8_t(255.0f * (1.0f - t)), a = uint8_t(255.0f * (1.0f - t));
            // Red fills the low byte, green the second and alpha the top one, while blue stays
            // zero. At half life 127.5 truncates to 127, which gives 0x7F007FFF.
            const uint32_t colour = 0xFFu | (uint32_t(g) << 8) | (uint32_t(a) << 24);
            // Half the quad's side, as the size falls from 1 to 0.2 over the life. At `t` = 0.5
            // the size is 0.6 and this is 0.3.
            const float half = 0.5f * (1.0f + (0.2f - 1.0f) * t);
            const float corners[4][2] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
            const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int c = 0; c < 4; ++c)
            {
                // Position and normal take 24 bytes, the colour 4 and the uv 8, which adds up to
                // the 36 bytes that `out` advances.
                const float vertex[6] = {px[i] + corners[c][0], py[i] + corners[c][1], pz[i], 0.0f, 0.0f, 1.0f};
                std::memcpy(out, vertex, 24);
                std::memcpy(out + 24, &colour, 4);
                std::memcpy(out + 28, uv[c], 8);
                out += 36;
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
};

void BM_PlainRenderedParticleLoop(benchmark::State& state)
{
    PlainRenderedParticles particles;
    // Two simulated seconds outside the timing bring the loop to its steady count, as the rendered
    // world does in its constructor.
    for (int frame = 0; frame < 120; ++frame)
        particles.Frame(kDelta, float(kTotalParticles));
    for (auto _ : state)
        particles.Frame(kDelta, float(kTotalParticles));
    state.counters["live"] = double(particles.px.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kTotalParticles);
}
BENCHMARK(BM_PlainRenderedParticleLoop)->Unit(benchmark::kMicrosecond);
} // namespace
