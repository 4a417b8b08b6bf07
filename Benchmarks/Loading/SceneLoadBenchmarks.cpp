// A 20,000-object scene loaded asynchronously (loading thread plus the main
// thread's 4 ms integration budget, frames stepped one millisecond apart)
// beside the blocking whole-file load of the same file; both in process CPU time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Loading/SceneLoadOperation.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// A named object with a value and a reference to its neighbour in the file.
class BenchSceneObject : public NamedObject
{
    DECLARE_OBJECT_CLASS(BenchSceneObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    BenchSceneObject(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int32_t m_Value = 0;
    float m_Weight = 0.0f;
    PPtr<Object> m_Next;
};
ObjectTypeInfo BenchSceneObject::s_TypeRecord;
// One function describes the fields for both writing and reading, so their order here is the order
// in the file. The base class comes first.
template <class TransferFunction> void BenchSceneObject::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Weight, "m_Weight");
    transfer.Transfer(m_Next, "m_Next");
}
IMPLEMENT_OBJECT_SERIALIZE(BenchSceneObject)

// Registered as "Mesh": the assets a scene load integrates within the frame budget.
class BenchMesh : public BenchSceneObject
{
    // Adds no fields and inherits the base class's Transfer, so the two types store the same data
    // and differ only in the type they are registered as.
    DECLARE_OBJECT_CLASS(BenchMesh)
public:
    BenchMesh(MemoryLabel label, ObjectCreationMode mode) : BenchSceneObject(label, mode) {}
};
ObjectTypeInfo BenchMesh::s_TypeRecord;

namespace
{
const int kSceneObjectCount = 20000;

// A registry, file system, persistent manager and scene manager, and the scene
// file: every other object a mesh, each referring to the next.
class SceneLoadBenchScope
{
public:
    // The registry scope is held by pointer so that the destructor can choose the moment it goes:
    // after the managers and before the file system.
    SceneLoadBenchScope() : m_Scope(new ObjectRegistryTestScope())
    {
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterTestObjectClass<BenchSceneObject>("BenchSceneObject", NamedObject::GetClassTypeRecord(), 92101);
        // Registered after its base, BenchSceneObject. Because of that relation, DestroyLoaded can
        // ask for the base type and get the meshes as well.
        RegisterTestObjectClass<BenchMesh>("Mesh", BenchSceneObject::GetClassTypeRecord(), 43);
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();

        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal. The directory name is unique, so two runs at once do not share a
        // scene file.
        char pattern[] = "/tmp/orvix-scenebench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            abort();
        m_Root = pattern;
        m_Level = core::string((m_Root + "/level0").c_str());
        // Remembers whether this scope created the file system, so that the destructor leaves one
        // that already existed alone.
        m_CreatedFileSystem = GetFileSystemPtr() == nullptr;
        if (m_CreatedFileSystem)
            CreateFileSystem();
        // Writing needs the registered types and the file system from the steps above. It is done
        // before the managers that will load the file are created.
        WriteScene();
        InitPersistentManager();
        CreateRuntimeSceneManager();
    }
    ~SceneLoadBenchScope()
    {
        // Teardown goes from the users to what they use: the preload manager, then the scene
        // manager, then the persistent manager, which was created before the scene manager. The
        // temporary directory goes last, when nothing needs the file any more.
        ReleasePreloadManager();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        delete m_Scope;
        if (m_CreatedFileSystem)
            DestroyFileSystem();
        const std::string command = "rm -rf '" + m_Root + "'";
        if (system(command.c_str()) != 0)
            abort();
    }

    const core::string& GetLevel() const { return m_Level; }

    // Outside the timed part: every loaded object goes, and the file may be read
    // again. Returns how many there were.
    size_t DestroyLoaded()
    {
        // The objects are gathered in a list first, so that destroying them does not disturb the
        // search that finds them.
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(BenchSceneObject::GetClassTypeRecord(), objects, false);
        for (Object* object : objects)
            DestroyAndFreeObject(object);
        GetPersistentManager().UnloadStream(m_Level, true);
        GetRuntimeSceneManager().UnloadAllScenes();
        return objects.size();
    }

private:
    void WriteScene()
    {
        FileReferenceMap references;
        dynamic_array<BenchSceneObject*> objects(kMemTempAlloc);
        for (int i = 0; i < kSceneObjectCount; ++i)
        {
            BenchSceneObject* object = i % 2 == 0 ? NewObject<BenchSceneObject>() : NewObject<BenchMesh>();
            object->SetName(i % 2 == 0 ? "Scenery" : "Mesh");
            object->m_Value = i;
            object->m_Weight = float(i) * 0.5f;
            references.references[object->GetInstanceID()] = LocalFileReference{0, i + 1};
            objects.push_back(object);
        }
        SerializedFileWriter writer;
        // A second loop is needed because an object refers to the one after it, which must already
        // exist. The modulo closes the ring: object 19,999 refers back to object 0. Identifiers in
        // the file start at 1, so object i is stored as i + 1.
        for (int i = 0; i < kSceneObjectCount; ++i)
        {
            objects[size_t(i)]->m_Next = PPtr<Object>(objects[size_t((i + 1) % kSceneObjectCount)]);
            writer.AddObject(*objects[size_t(i)], i + 1);
        }
        if (!writer.WriteToFile(m_Level))
            abort();
        // The originals are removed once the file is written, so that the objects counted after a
        // load are the loaded ones.
        for (BenchSceneObject* object : objects)
            DestroyAndFreeObject(object);
    }

    ObjectRegistryTestScope* m_Scope;
    std::string m_Root;
    core::string m_Level;
    bool m_CreatedFileSystem = false;
};
} // namespace

// Plays the part of a game's frame loop: it requests the load, then updates the preload manager
// once per simulated frame until the operation is done.
static void BM_AsyncSceneLoad(benchmark::State& state)
{
    SceneLoadBenchScope scope;
    int64_t frames = 0;
    size_t loaded = 0;
    for (auto _ : state)
    {
        SceneLoadOperation* operation = GetRuntimeSceneManager().LoadScene(
            core::string("Assets/Bench.orvix"), scope.GetLevel(), core::string(), 0, kSceneLoadAdditive, false, nullptr);
        for (;;)
        {
            GetPreloadManager().UpdatePreloading();
            ++frames;
            // Checked before the sleep, so the frame that completes the load does not wait another
            // millisecond.
            if (operation->IsDone())
                break;
            // The pause gives the loading thread time between frames. A sleeping thread uses next
            // to no CPU time, so the pauses hardly show in the process CPU time measured here.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The operation is released after the last IsDone call, because the pointer must not be
        // used afterwards.
        operation->Release();
        state.PauseTiming();
        loaded += scope.DestroyLoaded();
        state.ResumeTiming();
    }
    // The totals are divided by the number of iterations. A complete load shows 20,000 objects, so
    // a lower figure means that part of the scene was not loaded.
    state.counters["objects"] = benchmark::Counter(double(loaded), benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
// Process CPU time adds up the work of all threads, so what the loading thread does counts here
// along with the main thread's integration.
BENCHMARK(BM_AsyncSceneLoad)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

static void BM_LoadFileCompletely(benchmark::State& state)
{
    SceneLoadBenchScope scope;
    size_t loaded = 0;
    for (auto _ : state)
    {
        // The blocking reference does the whole load in this one call, with no frames and no scene
        // operation. The clean-up after it is the same as in the asynchronous benchmark and is
        // likewise left out of the time.
        GetPersistentManager().LoadFileCompletely(scope.GetLevel());
        state.PauseTiming();
        loaded += scope.DestroyLoaded();
        state.ResumeTiming();
    }
    state.counters["objects"] = benchmark::Counter(double(loaded), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadFileCompletely)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
