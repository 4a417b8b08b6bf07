// File indexes by path, the process-wide instance and the seams it serves.
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"

// Gives each path a stable file index and connects the general persistent manager to the object
// model and the manager loader. A path's index is its position in the path list, and the base
// class's stream tables grow in step with it. Most of the other methods forward to the base class,
// converting argument types where needed. The init and cleanup functions install the one instance
// in the seams and later put back what was there.
PathNamePersistentManager::PathNamePersistentManager() {}

PathNamePersistentManager::~PathNamePersistentManager() {}

// Only the path decides the index; the other fields of the identifier play no part.
int32_t PathNamePersistentManager::InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create)
{
    return InsertPathNameInternal(identifier.pathName, create);
}

int32_t PathNamePersistentManager::InsertPathNameInternal(const core::string& path, bool create)
{
    Mutex::AutoLock lock(GetMainLock());
    // The lowered copy serves only as the key, while the list keeps the path as given.
    // "Data/Level0" and "data/level0" therefore share one index and the first spelling is
    // returned.
    core::string lowered = ToLowerCopy(path);
    PathIndexMap::const_iterator found = m_PathIndex.find(lowered);
    if (found != m_PathIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int32_t fileIndex = int32_t(m_Paths.size());
    m_PathIndex.emplace(std::move(lowered), fileIndex);
    m_Paths.push_back(path);
    // The stream tables are indexed by the same number, so they must grow under the same lock as
    // the path list.
    AddStream();
    return fileIndex;
}

core::string PathNamePersistentManager::PathIDToPathNameInternal(int32_t fileIndex)
{
    Mutex::AutoLock lock(GetMainLock());
    // An index outside the list gives an empty path, which the opening code takes to mean that
    // there is no file to open.
    if (fileIndex < 0 || size_t(fileIndex) >= m_Paths.size())
        return core::string();
    return m_Paths[fileIndex];
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifierInternal(int32_t fileIndex)
{
    FileIdentifier identifier;
    identifier.pathName = PathIDToPathNameInternal(fileIndex);
    return identifier;
}

void PathNamePersistentManager::MakeObjectUnpersistent(int32_t instanceID, int32_t mode)
{
    PersistentManager::MakeObjectUnpersistent(instanceID, mode);
}

Object* PathNamePersistentManager::ReadObject(int32_t instanceID)
{
    return LoadObject(instanceID);
}

Object* PathNamePersistentManager::ReadObjectThreadSafe(int32_t instanceID)
{
    return PreallocateObjectThreaded(instanceID);
}

Object* PathNamePersistentManager::FindLoadedUnintegratedObject(int32_t instanceID)
{
    return FindInActivationQueue(instanceID);
}

bool PathNamePersistentManager::IsObjectInFile(int32_t instanceID)
{
    return IsObjectAvailable(instanceID);
}

int32_t PathNamePersistentManager::LocalFileReferenceToInstanceID(int32_t fileID, int64_t pathID)
{
    return LocalSerializedObjectIdentifierToInstanceID(LocalSerializedObjectIdentifier{fileID, pathID});
}

// The result is relative to the file being written; outside a write it is the null pair.
LocalFileReference PathNamePersistentManager::InstanceIDToLocalFileReference(int32_t instanceID)
{
    const LocalSerializedObjectIdentifier local = InstanceIDToLocalSerializedObjectIdentifier(instanceID);
    return LocalFileReference{local.localSerializedFileIndex, local.localIdentifierInFile};
}

int32_t PathNamePersistentManager::GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID)
{
    return GetInstanceIDFromPathAndFileID(core::string(path), localID);
}

// Loads through the threaded path and then integrates on the calling thread, so the work is
// finished when this returns.
void PathNamePersistentManager::LoadObjects(const int32_t* instanceIDs, size_t count)
{
    LoadProgress progress;
    LoadObjectsThreaded(instanceIDs, count, progress, true);
    IntegrateAllThreadedObjects();
}

int32_t PathNamePersistentManager::LoadFileCompletely(const char* path)
{
    return PersistentManager::LoadFileCompletely(core::string(path));
}

static PreloadDataAssetsReader s_PreloadDataAssetsReader = nullptr;

PreloadDataAssetsReader SetPreloadDataAssetsReader(PreloadDataAssetsReader reader)
{
    // The exchange pairs with the acquire load in GetPreloadDataAssets, so a reader may be
    // replaced while another thread fetches it.
    return __atomic_exchange_n(&s_PreloadDataAssetsReader, reader, __ATOMIC_ACQ_REL);
}

void PathNamePersistentManager::GetPreloadDataAssets(Object& preloadData, dynamic_array<int32_t>& instanceIDs)
{
    instanceIDs.clear();
    if (PreloadDataAssetsReader reader = __atomic_load_n(&s_PreloadDataAssetsReader, __ATOMIC_ACQUIRE))
        reader(preloadData, instanceIDs);
}

namespace
{
struct InstalledSeams
{
    ObjectPersistence* previousPersistence;
    GameManagerFileLoader* previousLoader;
};
InstalledSeams s_Seams = {nullptr, nullptr};
} // namespace

void InitPersistentManager()
{
    // A second call must do nothing, or the manager would save itself as the previous holder of
    // the seams.
    if (GetPersistentManagerPtr() != nullptr)
        return;
    PathNamePersistentManager* manager = EngineNew<PathNamePersistentManager>(kMemManager);
    SetPersistentManagerInstance(manager);
    s_Seams.previousPersistence = SetObjectPersistence(manager);
    s_Seams.previousLoader = SetGameManagerFileLoader(manager);
    RegisterStandardTypeConversions();
}

void CleanupPersistentManager()
{
    PathNamePersistentManager* manager = static_cast<PathNamePersistentManager*>(GetPersistentManagerPtr());
    if (manager == nullptr)
        return;
    // The seams and the global pointer are reset before the delete, so nothing can reach the
    // manager through them while it is being destroyed.
    SetObjectPersistence(s_Seams.previousPersistence);
    SetGameManagerFileLoader(s_Seams.previousLoader);
    s_Seams = InstalledSeams{nullptr, nullptr};
    SetPersistentManagerInstance(nullptr);
    EngineDelete(manager, kMemManager);
}
