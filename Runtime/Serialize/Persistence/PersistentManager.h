#pragma once
// The one owner of the serialized files the player reads. Every file it knows
// has a global file index (handed out by the path-name subclass); files open
// when something needs them and close in bulk. For each open file it keeps the
// translation between the file's own numbering of the files it references and
// the global indexes, records run-time destroyed objects so they are never read
// again, numbers file objects with instance IDs (Remapper) and loads them:
// reading on any thread under the main lock, integration on the main thread.
// Lock order: main lock, integration lock, object registry lock.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Containers/NodePool.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Serialize/Persistence/SerializedFileFormat.h"
#include "Runtime/Serialize/Persistence/SerializedObjectIdentifier.h"
#include "Runtime/Serialize/Persistence/SortedIntMap.h"

class AwakeFromLoadQueue;
class Object;
class Remapper;
class SerializedFile;
class TypeTree;

struct StreamNameSpace
{
    SerializedFile* stream;
    // Local IDs destroyed at run time; null until the first one.
    dynamic_array<int64_t>* destroyedObjects;
    // Result of the last open attempt: a SerializedFileLoadResult.
    int32_t loadError;
};

// An object produced or read off the main thread, waiting for integration.
struct ThreadedAwakeData
{
    int32_t instanceID;
    const TypeTree* typeTree;
    Object* object;
    bool typeTreeChanged;
    bool readComplete;
    bool loadStarted;
};

enum
{
    kSerializedFileCacheBlockSize = 7168,
};

class PersistentManager
{
public:
    PersistentManager();
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The file index of a path or external reference; -1 when unknown and not created.
    virtual int32_t InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) = 0;
    virtual int32_t InsertPathNameInternal(const core::string& path, bool create) = 0;
    virtual core::string PathIDToPathNameInternal(int32_t fileIndex) = 0;
    virtual FileIdentifier PathIDToFileIdentifierInternal(int32_t fileIndex) = 0;

    // Files. The caller of the two "Internal"/"IfObjectAvailable" calls holds the main lock.
    StreamNameSpace& GetStreamNameSpaceInternal(int32_t fileIndex);
    SerializedFile* GetSerializedFileIfObjectAvailable(int32_t fileIndex, int64_t localID);
    SerializedFile* GetSerializedFile(const core::string& path);
    core::string GetLoadErrorMessage(const core::string& path);
    // Why the reader refused the file at its last open (empty when it did not):
    // the detail behind "Unknown error occurred while loading".
    core::string GetLoadErrorReason(const core::string& path);
    // Why the file at the path (remapped as loads remap it) would not open as a serialized file;
    // empty when it would. Reads its header and metadata without keeping anything.
    core::string FindReadProblem(const core::string& path);
    void UnloadStreams();
    void UnloadStream(const core::string& path, bool freeDestroyedList);
    size_t GetStreamCount();

    // Objects in files.
    bool IsObjectAvailable(int32_t instanceID);
    const ObjectTypeInfo* GetSerializedType(int32_t instanceID);
    void GetSerializedTypes(const dynamic_array<int32_t>& instanceIDs, dynamic_array<const ObjectTypeInfo*>& types,
                            dynamic_array<SerializedObjectIdentifier>& identifiers);
    int32_t GetInstanceIDFromPathAndFileID(const core::string& path, int64_t localID);
    void GetLoadableFileIDs(const core::string& path, dynamic_array<int64_t>& localIDs);
    void GetFileIDsAndTypes(const core::string& path, dynamic_array<int64_t>& localIDs,
                            dynamic_array<const ObjectTypeInfo*>& types);
    // Mode 1 (destroyed) also records the local ID so the file never produces it again.
    void MakeObjectUnpersistent(int32_t instanceID, int32_t mode);

    // Instance IDs and references (Remapper).
    bool InstanceIDToSerializedObjectIdentifier(int32_t instanceID, SerializedObjectIdentifier& identifier);
    // The path of the file the object is stored in and its local ID there; false when it has none.
    bool GetObjectFileAndLocalID(int32_t instanceID, core::string& path, int64_t& localID);
    // The above for the reference check's errors; the user data is the manager.
    static bool NameObjectFile(const Object& object, void* manager, core::string& path, int64_t& localID);
    int32_t SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    int32_t LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& local);
    int32_t LocalSerializedObjectIdentifierToInstanceIDInFile(int32_t fileIndex,
                                                              const LocalSerializedObjectIdentifier& local);
    LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID);
    int32_t GetFileBeingRead() const { return m_FileBeingRead; }

    // Loading and integration.
    Object* LoadObject(int32_t instanceID);
    Object* LoadObjectThreaded(int32_t instanceID);
    Object* ReadObjectThreaded(int32_t instanceID, const SerializedObjectIdentifier& identifier, SerializedFile* file,
                               bool persistent);
    // The caller holds the integration lock.
    ThreadedAwakeData* ProduceAndQueueObject(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                             int32_t instanceID, bool loadStarted);
    Object* ProduceObject(SerializedFile& file, const SerializedObjectIdentifier& identifier, int32_t instanceID);
    Object* PreallocateObjectThreaded(int32_t instanceID);
    void LoadRemainingPreallocatedObjects();
    void LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress& progress, bool sortByFile);
    // localIDs null (or count -1): the whole file. instanceIDs receives one ID per local ID.
    int32_t LoadFileCompletelyThreaded(const core::string& path, const int64_t* localIDs, int32_t count,
                                       dynamic_array<int32_t>& instanceIDs, bool sceneMode, LoadProgress& progress);
    int32_t LoadFileCompletely(const core::string& path);
    // The caller holds the integration lock; it is released on every path.
    Object* IntegrateThreadedObject(int32_t instanceID);
    void IntegrateAllThreadedObjects();
    void LoadAndIntegrateAllPreallocatedObjects();
    void ExtractThreadedObjects(const int32_t* instanceIDs, size_t count, AwakeFromLoadQueue& queue);
    // Queued objects' IDs, list by list in awakening order; they stay queued.
    void QueueThreadedObjectIDs(dynamic_array<int32_t>& instanceIDs);
    Object* GetFromActivationQueue(int32_t instanceID);
    Object* FindInActivationQueue(int32_t instanceID);
    size_t GetActivationQueueCount();
    void SkipLoadedInstanceIDs(int32_t* instanceIDs, size_t count);
    bool ReloadFromDisk(Object& object);

    void Lock() { m_MainLock.Lock(); }
    void Unlock() { m_MainLock.Unlock(); }
    Mutex& GetIntegrationLock() { return m_IntegrationLock; }

    // Paths opened from another location; an empty target removes the pair.
    void SetPathRemap(const core::string& path, const core::string& target);
    core::string RemapToAbsolutePath(const core::string& path);

protected:
    void AddStream();
    void DestroyStream(StreamNameSpace& entry, bool freeDestroyedList);
    Mutex& GetMainLock() { return m_MainLock; }

private:
    typedef std::unordered_map<int32_t, ThreadedAwakeData, std::hash<int32_t>, std::equal_to<int32_t>,
                               NodePoolAllocator<std::pair<const int32_t, ThreadedAwakeData>>>
        ActivationQueue;
    typedef std::vector<SortedIntMap, stl_allocator<SortedIntMap, kMemSerialization>> NameSpaceTables;
    typedef std::pair<core::string, core::string> PathRemap;

    void SetupStreamNameSpace(int32_t fileIndex);
    // The open file holding the object of the ID, null when unknown or unavailable.
    SerializedFile* GetSerializedFileOfInstanceID(int32_t instanceID, SerializedObjectIdentifier& identifier);
    bool IsDestroyed(const StreamNameSpace& entry, int64_t localID) const;
    ThreadedAwakeData* FindQueued(int32_t instanceID);
    void AddQueuedToAwakeQueue(AwakeFromLoadQueue& queue, bool erase);
    // The caller holds the integration lock; the read itself runs without it.
    Object* ReadObjectIntegrationLocked(int32_t instanceID, const SerializedObjectIdentifier& identifier,
                                        SerializedFile& file, bool persistent);
    void IntegrateQueue(AwakeFromLoadQueue& queue);

    dynamic_array<StreamNameSpace> m_Streams;
    NameSpaceTables m_GlobalToLocal;
    NameSpaceTables m_LocalToGlobal;
    Remapper* m_Remapper;
    std::vector<PathRemap, stl_allocator<PathRemap, kMemSerialization>> m_PathRemap;
    int32_t m_FileBeingRead;
    int32_t m_FileBeingWritten;
    std::map<int32_t, core::string, std::less<int32_t>,
             stl_allocator<std::pair<const int32_t, core::string>, kMemSerialization>>
        m_LoadErrorReasons;
    Mutex m_MainLock;
    Mutex m_IntegrationLock;
    // A whole file queues one node per object and integration frees them all: the nodes come from
    // here, not one allocator call each. Declared before the queue, which gives them back.
    NodePool m_ActivationNodes;
    ActivationQueue m_ActivationQueue;
    // Entries of the queue whose load has not started (preallocated only): while there are none,
    // looking for them needs no pass over the queue.
    size_t m_UnstartedCount = 0;
};

// Null before InitPersistentManager and after CleanupPersistentManager.
PersistentManager* GetPersistentManagerPtr();
// The tail of a load error that lets damaged data be found: " (object 5 of the file 'level0')" for
// an object a file holds, else empty.
core::string DescribeObjectFile(int32_t instanceID);
PersistentManager& GetPersistentManager();
void SetPersistentManagerInstance(PersistentManager* manager);
