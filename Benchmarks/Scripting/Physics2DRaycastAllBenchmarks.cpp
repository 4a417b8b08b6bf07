// Physics2D.RaycastAll through the managed API (the filter built from the default layers and
// depths, the internal call, the hit array with a wrapper per collider) beside the query it is built
// on, PhysicsQuery2D::RaycastAll called directly with each hit's collider turned into its wrapper.
// 500 box colliders in 20 rows of 25; each ray runs along a row or slants across several.
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "Modules/Physics2D/Physics2DQueryBindings.h"
#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
constexpr int kColumns = 25, kRows = 20, kRayCount = 100;

struct Segment
{
    Vector2f origin;
    Vector2f direction;
};

ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name)
{
    KestromImage* image = KestromFindImage(assembly);
    return image != nullptr ? RuntimeClassFromName(image, nameSpace, name) : nullptr;
}

// Every collider's wrapper is the managed API's Collider2D.
ScriptingClassPtr ClassForNativeType(const ObjectTypeInfo* type)
{
    for (const ObjectTypeInfo* t = type; t != nullptr; t = t->base)
        if (t == Collider2D::GetClassTypeRecord())
            return OrvixEngine::Collider2D::ManagedClass();
    return nullptr;
}

// The world, the colliders, the managed classes and the calls both sides use; each hit collider
// gets its wrapper before timing starts, so both sides find it bound.
class Scene
{
public:
    Scene()
    {
        OrvixEngine::Physics2D::ManagedClass();
        OrvixEngine::RaycastHit2D::ManagedClass();
        ScriptingManagerSeam seam;
        seam.findClass = &FindClass;
        seam.getClassForNativeType = &ClassForNativeType;
        SetScriptingManagerSeam(&seam);
        InstallScriptingGCHandleBackend();
        RegisterPhysics2DQueryInternalCalls();
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                GameObject* gameObject =
                    Physics2DTestWorld::NewGameObject("box", nullptr, Vector3f(float(column), float(row), 0.0f));
                static_cast<BoxCollider2D*>(
                    AddComponent(*gameObject, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr))
                    ->SetSize(Vector2f(0.8f, 0.8f));
            }
        for (int i = 0; i < kRayCount; ++i)
            rays.push_back(Segment{Vector2f(-2.0f, float(i % kRows)), Vector2f(1.0f, 0.02f * float(i % 5 - 2))});
    }
    ~Scene()
    {
        RemoveScriptingGCHandleBackend();
        SetScriptingManagerSeam(nullptr);
    }

    Physics2DTestWorld world;
    std::vector<Segment> rays;
};

void ManagedRaycastAll(benchmark::State& state)
{
    Scene scene;
    int64_t total = 0;
    for (auto _ : state)
        for (const Segment& ray : scene.rays)
        {
            ManagedArray<OrvixEngine::RaycastHit2D>* hits =
                OrvixEngine::Physics2D::RaycastAll(OrvixEngine::Vector2{ray.origin.x, ray.origin.y},
                                                   OrvixEngine::Vector2{ray.direction.x, ray.direction.y});
            total += int64_t(hits->Length());
            benchmark::DoNotOptimize(hits);
        }
    state.counters["hits/ray"] = double(total) / double(state.iterations() * kRayCount);
}

void DirectRaycastAll(benchmark::State& state)
{
    Scene scene;
    // The filter the managed form builds: default layers, every depth, triggers as the settings say.
    ContactFilter2D filter = {};
    filter.useTriggers = true;
    filter.useLayerMask = true;
    filter.useDepth = true;
    filter.layerMask = -5;
    filter.minDepth = -std::numeric_limits<float>::infinity();
    filter.maxDepth = std::numeric_limits<float>::infinity();
    filter.Normalise();
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    int64_t total = 0;
    for (auto _ : state)
        for (const Segment& ray : scene.rays)
        {
            hits.clear();
            PhysicsQuery2D::RaycastAll(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), filter,
                                       nullptr, false, hits);
            for (const RaycastHit2D& hit : hits)
                benchmark::DoNotOptimize(GetOrCreateScriptingWrapper(hit.m_Collider));
            total += int64_t(hits.size());
        }
    state.counters["hits/ray"] = double(total) / double(state.iterations() * kRayCount);
}
} // namespace

BENCHMARK(ManagedRaycastAll)->Name("Physics2D.RaycastAll/100Rays/500Colliders")->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectRaycastAll)
    ->Name("PhysicsQuery2D::RaycastAll+wrappers/100Rays/500Colliders")
    ->Unit(benchmark::kMicrosecond);
