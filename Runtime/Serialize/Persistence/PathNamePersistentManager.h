#pragma once
// The persistent manager the player uses: every serialized file is named by
// its path, which gets a global file index the first time it is mentioned
// (letter case ignored, first spelling kept). It is also what the object
// model and the manager table reach through their seams, and it holds the
// process-wide instance.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Managers/GameManagerLoading.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

class PathNamePersistentManager : public PersistentManager, public ObjectPersistence, public GameManagerFileLoader
{
public:
    PathNamePersistentManager();
    ~PathNamePersistentManager() override;

    int32_t InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) override;
    int32_t InsertPathNameInternal(const core::string& path, bool create) override;
    core::string PathIDToPathNameInternal(int32_t fileIndex) override;
    FileIdentifier PathIDToFileIdentifierInternal(int32_t fileIndex) override;

    // ObjectPersistence.
    void MakeObjectUnpersistent(int32_t instanceID, int32_t mode) override;
    Object* ReadObject(int32_t instanceID) override;
    Object* ReadObjectThreadSafe(int32_t instanceID) override;
    Object* FindLoadedUnintegratedObject(int32_t instanceID) override;
    bool IsObjectInFile(int32_t instanceID) override;
    int32_t LocalFileReferenceToInstanceID(int32_t fileID, int64_t pathID) override;
    LocalFileReference InstanceIDToLocalFileReference(int32_t instanceID) override;

    // GameManagerFileLoader.
    int32_t GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID) override;
    void LoadObjects(const int32_t* instanceIDs, size_t count) override;
    int32_t LoadFileCompletely(const char* path) override;
    void GetPreloadDataAssets(Object& preloadData, dynamic_array<int32_t>& instanceIDs) override;

    using PersistentManager::LoadFileCompletely;
    using PersistentManager::MakeObjectUnpersistent;

private:
    typedef std::map<core::string, int32_t, std::less<core::string>,
                     stl_allocator<std::pair<const core::string, int32_t>, kMemSerialization>>
        PathIndexMap;

    PathIndexMap m_PathIndex;
    std::vector<core::string, stl_allocator<core::string, kMemSerialization>> m_Paths;
};

// Creates the process-wide instance and installs it in the object model's seams.
void InitPersistentManager();
// Removes it from the seams and destroys it.
void CleanupPersistentManager();

// Reads the instance IDs a PreloadData object lists. PreloadData belongs to the
// player's loading code, above this layer, which installs the reader; without
// one the list is empty and the whole-file load that follows reads the file.
typedef void (*PreloadDataAssetsReader)(Object& preloadData, dynamic_array<int32_t>& instanceIDs);
// Returns the previous reader.
PreloadDataAssetsReader SetPreloadDataAssetsReader(PreloadDataAssetsReader reader);
