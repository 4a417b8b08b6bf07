// Loading file objects: producing and reading them on any thread under the
// main lock, queueing them for integration, and integrating them on the main
// thread (instance-ID map, then awakening in class order).
#include "Runtime/Serialize/Persistence/PersistentManager.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/LoadedReferenceCheck.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Serialize/Persistence/Remapper.h"
#include "Runtime/Serialize/Persistence/ScriptedObjectHooks.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"

// Callers hold the integration lock. The pointer is into the map's node, so growth of the queue
// leaves it valid, while erasing the entry does not.
ThreadedAwakeData* PersistentManager::FindQueued(int32_t instanceID)
{
    ActivationQueue::iterator found = m_ActivationQueue.find(instanceID);
    return found != m_ActivationQueue.end() ? &found->second : nullptr;
}

// Returns the object only once its data is read. One that is preallocated or still being read
// gives null, just like an unknown ID; FindInActivationQueue returns those too.
Object* PersistentManager::GetFromActivationQueue(int32_t instanceID)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    ThreadedAwakeData* data = FindQueued(instanceID);
    return data != nullptr && data->readComplete ? data->object : nullptr;
}

// The object may still lack its data: this suits a caller that needs the pointer or the ID, not
// one that reads fields.
Object* PersistentManager::FindInActivationQueue(int32_t instanceID)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    ThreadedAwakeData* data = FindQueued(instanceID);
    return data != nullptr ? data->object : nullptr;
}

size_t PersistentManager::GetActivationQueueCount()
{
    Mutex::AutoLock lock(m_IntegrationLock);
    return m_ActivationQueue.size();
}

// Tries the cheap way first: an object another thread has already read needs only integration.
// Otherwise it is read here, and the whole queue is integrated with it.
Object* PersistentManager::LoadObject(int32_t instanceID)
{
    // IntegrateThreadedObject gives this lock back on success and failure alike, so there is no
    // AutoLock here. It is free again before the main lock is taken, which keeps the lock order.
    m_IntegrationLock.Lock();
    if (Object* object = IntegrateThreadedObject(instanceID))
        return object;

    Mutex::AutoLock lock(m_MainLock);
    // The main lock can be taken again by the thread that holds it, so it does not stop a load
    // made from inside a read. The file index does: it is -1 only while no read is under way.
    if (m_FileBeingRead != -1)
    {
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                    "(Constructors of C# classes may not load objects either. See stacktrace.)");
        return nullptr;
    }
    Object* object = LoadObjectThreaded(instanceID);
    // LoadObjectThreaded only leaves the object in the queue. This also reads the objects it
    // refers to, then registers and awakens them all.
    if (object != nullptr)
        LoadAndIntegrateAllPreallocatedObjects();
    return object;
}

// Integrates a single entry. An entry whose read has not completed stays queued and null is
// returned, so a half-read object is never registered or awakened here.
Object* PersistentManager::IntegrateThreadedObject(int32_t instanceID)
{
    ThreadedAwakeData* data = FindQueued(instanceID);
    if (data == nullptr || !data->readComplete)
    {
        m_IntegrationLock.Unlock();
        return nullptr;
    }
    // Copied out before the erase, which destroys the entry that data points to.
    Object* object = data->object;
    m_UnstartedCount -= data->loadStarted ? 0 : 1;
    m_ActivationQueue.erase(instanceID);
    // Registered before the lock is released: a thread that looks in both the queue and the map
    // under this lock, as PreallocateObjectThreaded does, finds the object in one of them and does
    // not produce a second one.
    if (object != nullptr)
        Object::RegisterInstanceID(object);
    m_IntegrationLock.Unlock();
    // Awakening runs object code of any length, so it comes after the integration lock is
    // released.
    if (object != nullptr)
        object->AwakeAfterLoad(kAwakeLoadedFromFile);
    return object;
}

// Reads the object but does not integrate it: it stays queued until one of the integrating methods
// takes it. Null means that the ID belongs to no file object or that the object could not be
// produced.
Object* PersistentManager::LoadObjectThreaded(int32_t instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        ThreadedAwakeData* data = FindQueued(instanceID);
        // A started entry is returned as it is, even if its read is still going on, so that it is
        // not read twice. An entry that is only preallocated falls through and gets its data now.
        if (data != nullptr && data->loadStarted)
            return data->object;
    }
    SerializedObjectIdentifier identifier{};
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    return ReadObjectThreaded(instanceID, identifier, nullptr, true);
}

Object* PersistentManager::ReadObjectThreaded(int32_t instanceID, const SerializedObjectIdentifier& identifier,
                                              SerializedFile* file, bool persistent)
{
    // A null file means that the identifier decides which one. The lookup needs the main lock,
    // which the caller must hold, and gives null for an object that is not available.
    if (file == nullptr)
        file = GetSerializedFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
        return nullptr;
    Mutex::AutoLock integration(m_IntegrationLock);
    return ReadObjectIntegrationLocked(instanceID, identifier, *file, persistent);
}

// Queues the object first and reads it second, so that a reference back to it met during the read
// finds the queued entry instead of producing another object.
Object* PersistentManager::ReadObjectIntegrationLocked(int32_t instanceID, const SerializedObjectIdentifier& identifier,
                                                       SerializedFile& file, bool persistent)
{
    ThreadedAwakeData* queued = ProduceAndQueueObject(file, identifier, instanceID, true);
    if (queued == nullptr)
        return nullptr;
    Object* object = queued->object;

    // The main thread may integrate other objects while this one is read.
    m_IntegrationLock.Unlock();
    const TypeTree* typeTree = nullptr;
    bool typeTreeChanged = false;
    // Saved and put back, not reset to -1: a read nested in another one must leave the outer
    // file's index in place when it ends.
    const int32_t previousFile = m_FileBeingRead;
    m_FileBeingRead = identifier.serializedFileIndex;
    file.ReadObject(identifier.localIdentifierInFile, kReadObjectOffMainThread, persistent, typeTree, typeTreeChanged,
                    *object);
    m_FileBeingRead = previousFile;
    m_IntegrationLock.Lock();

    // Runs before readComplete is set, so an object that IntegrateThreadedObject accepts has been
    // prepared as well as read.
    object->PrepareOnLoadThread();
    // Reading may have grown the queue: look the entry up again.
    if (ThreadedAwakeData* data = FindQueued(instanceID))
    {
        data->typeTree = typeTree;
        data->typeTreeChanged = typeTreeChanged;
        data->readComplete = true;
    }
    return object;
}

// Keeps one entry, and so one object, per instance ID. An object that was preallocated for a
// reference is the same one that is filled later, so pointers handed out earlier stay right.
ThreadedAwakeData* PersistentManager::ProduceAndQueueObject(SerializedFile& file,
                                                            const SerializedObjectIdentifier& identifier,
                                                            int32_t instanceID, bool loadStarted)
{
    if (ThreadedAwakeData* data = FindQueued(instanceID))
    {
        // The flag goes from false to true only, and the unstarted count drops at that moment.
        // Asking again for a started entry changes nothing, so the count cannot drop twice for one
        // object.
        if (loadStarted && !data->loadStarted)
        {
            data->loadStarted = true;
            --m_UnstartedCount;
        }
        return data;
    }
    Object* object = ProduceObject(file, identifier, instanceID);
    if (object == nullptr)
        return nullptr;
    ThreadedAwakeData data{instanceID, nullptr, object, false, false, loadStarted};
    // Must match the flag stored in the entry: LoadRemainingPreallocatedObjects returns at once
    // when the count is 0 and would leave an uncounted entry unread.
    m_UnstartedCount += loadStarted ? 0 : 1;
    return &m_ActivationQueue.emplace(instanceID, data).first->second;
}

// Creates the object without its data, from the type the file records for the local ID. Callers
// hold the integration lock, since the queue is searched for the script below.
Object* PersistentManager::ProduceObject(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                         int32_t instanceID)
{
    const ObjectTypeInfo* type = nullptr;
    ScriptTypeRef script{0, 0};
    MemoryLabel label = kMemBaseObject;
    if (!file.GetProduceData(identifier.localIdentifierInFile, type, script, label))
        return nullptr;
    Object* object = Object::Produce(type, type, instanceID, label, kCreateObjectFromNonMainThread);
    if (object == nullptr)
    {
        // The file may have an entry for the object and still yield no type, so the type is tested
        // before its class ID goes into the message.
        if (type != nullptr)
            ErrorString(FormatString("Could not produce class with ID %d.\nThis could be caused by a class being "
                                     "stripped from the build even though it is needed. Try disabling 'Strip Engine "
                                     "Code' in Player Settings.",
                                     type->classID)
                            .c_str());
        else
            ErrorString("Could not produce class with NULL type.");
        return nullptr;
    }
    // A behaviour gets its script instance now, from the script its file's type names (when that
    // script is loaded; it is never loaded from here): a managed field read before the behaviour's
    // own data then finds the instance its data is read into later.
    if (script.pathID != 0)
        if (void (*produce)(Object&, int32_t, Object*) = GetScriptedObjectHooks().produceScriptInstance)
        {
            // The script reference uses the file's own numbering of files, so it is resolved
            // against the file that holds this object, not against the file being read.
            const int32_t scriptID = LocalSerializedObjectIdentifierToInstanceIDInFile(
                identifier.serializedFileIndex, LocalSerializedObjectIdentifier{script.fileIndex, script.pathID});
            Object* scriptObject = nullptr;
            // The queue is asked first: a script that is read but not yet integrated is not in the
            // instance-ID map. Taking the registry lock inside the integration lock follows the
            // lock order.
            if (ThreadedAwakeData* queued = FindQueued(scriptID))
                scriptObject = queued->object;
            else
            {
                ObjectRegistryAutoLock registry;
                if (InstanceIDMap* map = GetInstanceIDMap())
                    scriptObject = map->Find(scriptID);
            }
            // Called even when the script object was not found: the hook then gets a null object
            // and the ID that names the script.
            if (scriptID != 0)
                produce(*object, scriptID, scriptObject);
        }
    return object;
}

// Gives a reference something to point at without reading its data. It looks among live objects,
// then in the queue, and only then produces an object, queued as not started.
// LoadRemainingPreallocatedObjects reads the data later, so long chains of references do not
// become deep recursion.
Object* PersistentManager::PreallocateObjectThreaded(int32_t instanceID)
{
    // The main lock first, as everywhere else: the reading thread that gets
    // here holds it already, and the other order could deadlock with it.
    Mutex::AutoLock lock(m_MainLock);
    Mutex::AutoLock integration(m_IntegrationLock);
    {
        ObjectRegistryAutoLock registry;
        if (InstanceIDMap* map = GetInstanceIDMap())
            if (Object* live = map->Find(instanceID))
                return live;
    }
    if (ThreadedAwakeData* data = FindQueued(instanceID))
        return data->object;
    SerializedObjectIdentifier identifier{};
    SerializedFile* file = GetSerializedFileOfInstanceID(instanceID, identifier);
    if (file == nullptr)
        return nullptr;
    ThreadedAwakeData* data = ProduceAndQueueObject(*file, identifier, instanceID, false);
    return data != nullptr ? data->object : nullptr;
}

// Repeats until nothing is left unstarted, because each read may preallocate more. If A refers to
// B and B to C, reading A queues B; the first pass reads B, which queues C, the second reads C,
// and the third finds a count of 0 and returns.
void PersistentManager::LoadRemainingPreallocatedObjects()
{
    Mutex::AutoLock lock(m_MainLock);
    dynamic_array<int32_t> pending(kMemTempAlloc);
    dynamic_array<SerializedObjectLoadItem> items(kMemTempAlloc);
    pending.reserve(100);
    items.reserve(100);
    for (;;)
    {
        pending.clear();
        {
            // The IDs are copied out under the lock and read after it is released: reading adds
            // entries to the queue, which must not happen while it is being iterated.
            Mutex::AutoLock integration(m_IntegrationLock);
            if (m_UnstartedCount == 0)
                return;
            for (const auto& queued : m_ActivationQueue)
                if (!queued.second.loadStarted)
                    pending.push_back(queued.first);
        }
        if (pending.empty())
            return;
        items.clear();
        for (int32_t instanceID : pending)
            items.push_back(SerializedObjectLoadItem{{-1, 0}, instanceID});
        m_Remapper->ResolveIdentifiers(items, true);
        // An ID of 0 after resolving marks an item to pass over. Its entry is still in pending, so
        // the loop below marks it as started.
        for (const SerializedObjectLoadItem& item : items)
            if (item.instanceID != 0)
                ReadObjectThreaded(item.instanceID, item.identifier, nullptr, true);
        // An entry that could not be read (its file or ID is gone) would be
        // collected again on every pass: it counts as started all the same.
        Mutex::AutoLock integration(m_IntegrationLock);
        // Goes through pending, not items, since resolving may have sorted or zeroed the items.
        // With three pending entries of which one is unreadable, the two reads lower the count by
        // 2 and this loop by the last 1.
        for (int32_t instanceID : pending)
            if (ThreadedAwakeData* data = FindQueued(instanceID); data != nullptr && !data->loadStarted)
            {
                data->loadStarted = true;
                --m_UnstartedCount;
            }
    }
}

// Overwrites the IDs that need no load with 0 and keeps the array's length and order, so callers
// can go on matching positions with a parallel array. An entry that is only preallocated is
// skipped as well; LoadRemainingPreallocatedObjects reads it.
void PersistentManager::SkipLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        for (size_t i = 0; i < count; ++i)
            if (instanceIDs[i] != 0 && FindQueued(instanceIDs[i]) != nullptr)
                instanceIDs[i] = 0;
    }
    ObjectRegistryAutoLock registry;
    Object::ClearLoadedInstanceIDs(instanceIDs, count);
}

void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress& progress,
                                            bool sortByFile)
{
    if (count == 0)
        return;
    Mutex::AutoLock lock(m_MainLock);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    // A copy, because skipping writes zeros into the array and the caller's list is const.
    ids.assign(instanceIDs, instanceIDs + count);
    SkipLoadedInstanceIDs(ids.data(), ids.size());
    dynamic_array<SerializedObjectLoadItem> items(kMemTempAlloc);
    items.reserve(count);
    for (int32_t instanceID : ids)
        items.push_back(SerializedObjectLoadItem{{-1, 0}, instanceID});
    m_Remapper->ResolveIdentifiers(items, sortByFile);
    for (const SerializedObjectLoadItem& item : items)
    {
        // Stepped for skipped and failed items too, so that progress covers the full list and not
        // just the objects actually read.
        progress.Step();
        if (item.instanceID == 0)
            continue;
        if (Object* object = ReadObjectThreaded(item.instanceID, item.identifier, nullptr, true))
            progress.ObjectRead(object);
    }
    // The loop read just the requested objects; those they refer to are queued without data until
    // this call.
    LoadRemainingPreallocatedObjects();
}

// Returns 0 when the file was gone through and 1 when the path gets no index or the file does not
// open. Single objects that fail to read do not change the result. The objects are left in the
// queue for the caller to integrate.
int32_t PersistentManager::LoadFileCompletelyThreaded(const core::string& path, const int64_t* localIDs, int32_t count,
                                                      dynamic_array<int32_t>& instanceIDs, bool sceneMode,
                                                      LoadProgress& progress)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathNameInternal(path, true);
    if (fileIndex == -1)
        return 1;
    SerializedFile* file = GetStreamNameSpaceInternal(fileIndex).stream;
    if (file == nullptr)
        return 1;

    dynamic_array<int64_t> wholeFile(kMemTempAlloc);
    // Only a whole-file load adds to the progress total, as its count is not known before this
    // point. For a given list the total is left to the caller. localIDs then points into
    // wholeFile, which therefore lives outside this block.
    if (localIDs == nullptr || count == -1)
    {
        GetLoadableFileIDs(path, wholeFile);
        localIDs = wholeFile.data();
        count = int32_t(wholeFile.size());
        progress.total += float(count);
    }
    instanceIDs.resize_initialized(size_t(count), 0);
    {
        // One table growth instead of many while the objects are queued.
        Mutex::AutoLock integration(m_IntegrationLock);
        m_ActivationQueue.reserve(m_ActivationQueue.size() + size_t(count));
    }

    // A scene whose local IDs the range cannot number is numbered through the maps.
    const bool useRange = sceneMode && m_Remapper->SetPreallocatedRange(fileIndex, localIDs, size_t(count));
    if (!useRange)
        m_Remapper->Reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        instanceIDs[i] = m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier{fileIndex, localIDs[i]});
    // Without a range the IDs may belong to objects that are already queued or live. Those become
    // 0, which the loop below passes over and the caller sees in instanceIDs.
    if (!useRange)
        SkipLoadedInstanceIDs(instanceIDs.data(), instanceIDs.size());

    {
        // The integration lock stays held from one object's completion to the next one's queueing,
        // one lock pair per object; it is let go around the reads and the progress callbacks.
        Mutex::AutoLock integration(m_IntegrationLock);
        for (int32_t i = 0; i < count; ++i)
        {
            progress.Step();
            if (instanceIDs[i] == 0)
                continue;
            // Scene objects belong to the scene, not to the file.
            Object* object = ReadObjectIntegrationLocked(
                instanceIDs[i], SerializedObjectIdentifier{fileIndex, localIDs[i]}, *file, !sceneMode);
            if (object != nullptr && !progress.callbacks.empty())
            {
                m_IntegrationLock.Unlock();
                progress.ObjectRead(object);
                m_IntegrationLock.Lock();
            }
        }
    }
    // Comes before the range is cleared: the objects read here may hold references of their own
    // into the scene, and they are numbered while the range is still set.
    LoadRemainingPreallocatedObjects();
    if (useRange)
        m_Remapper->ClearPreallocatedRange();
    return 0;
}

// Integrates the entire queue, including objects other loads left there, and does so even when
// this file failed to load.
int32_t PersistentManager::LoadFileCompletely(const core::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    LoadProgress progress;
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    const int32_t result = LoadFileCompletelyThreaded(path, nullptr, -1, instanceIDs, false, progress);
    IntegrateAllThreadedObjects();
    return result;
}

// The caller holds the integration lock. Queued entries without an object are left out.
void PersistentManager::AddQueuedToAwakeQueue(AwakeFromLoadQueue& queue, bool erase)
{
    queue.Reserve(m_ActivationQueue.size());
    // Adding reads each object, and a loaded file's objects lie far apart: the one a few entries
    // ahead is asked for early.
    ActivationQueue::const_iterator ahead = m_ActivationQueue.begin();
    // With ten entries, the iterator starts at the ninth: visiting the first entry prefetches the
    // ninth, visiting the second prefetches the tenth, and then it stays at the end. With eight or
    // fewer nothing is prefetched.
    for (int i = 0; i < 8 && ahead != m_ActivationQueue.end(); ++i)
        ++ahead;
    for (const auto& queued : m_ActivationQueue)
    {
        if (ahead != m_ActivationQueue.end())
        {
            __builtin_prefetch(ahead->second.object);
            ++ahead;
        }
        if (queued.second.object != nullptr)
            queue.Add(*queued.second.object);
    }
    if (erase)
    {
        m_ActivationQueue.clear();
        // The count describes entries of the queue, so it has to go to 0 together with them.
        m_UnstartedCount = 0;
    }
}

bool PersistentManager::NameObjectFile(const Object& object, void* manager, core::string& path, int64_t& localID)
{
    return static_cast<PersistentManager*>(manager)->GetObjectFileAndLocalID(object.GetInstanceID(), path, localID);
}

// Empties the shared queue into a local one under the lock and works from that. All objects are
// registered before the first one awakens, so an awakening object can find the others by ID.
// Whatever gets queued during awakening waits for the next integration.
void PersistentManager::IntegrateAllThreadedObjects()
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        AddQueuedToAwakeQueue(queue, true);
    }
    queue.RegisterObjectInstanceIDs();
    CheckLoadedReferences(queue, LoadedReferenceScope::kReferenceTypes, &NameObjectFile, this);
    for (int32_t list = 0; list < AwakeFromLoadQueue::kGroupCount; ++list)
        queue.PersistentManagerAwakeSingleQueue(list, kAwakeLoadedFromFile);
}

// Loops because awakening may load or preallocate further objects. The caller must already hold
// the main lock, as LoadObject and ReloadFromDisk do: LoadRemainingPreallocatedObjects takes it
// inside the integration lock, and that is in order only when it is a repeated lock.
void PersistentManager::LoadAndIntegrateAllPreallocatedObjects()
{
    Mutex::AutoLock integration(m_IntegrationLock);
    while (!m_ActivationQueue.empty())
    {
        LoadRemainingPreallocatedObjects();
        IntegrateAllThreadedObjects();
    }
}

// Moves the named objects to the caller's queue; registering and awakening them is then up to the
// caller. IDs that are not queued, 0 among them, are passed over, and a duplicate ID is added
// once, since its entry is gone the second time.
void PersistentManager::ExtractThreadedObjects(const int32_t* instanceIDs, size_t count, AwakeFromLoadQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    queue.Reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        ActivationQueue::iterator found = m_ActivationQueue.find(instanceIDs[i]);
        if (found == m_ActivationQueue.end())
            continue;
        if (found->second.object != nullptr)
            queue.Add(*found->second.object);
        // Reads the flag from the entry, so it has to come before the erase.
        m_UnstartedCount -= found->second.loadStarted ? 0 : 1;
        m_ActivationQueue.erase(found);
    }
}

// Uses a temporary awake queue only to sort the objects into its lists. The IDs are appended, so
// whatever instanceIDs already holds stays in front.
void PersistentManager::QueueThreadedObjectIDs(dynamic_array<int32_t>& instanceIDs)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        AddQueuedToAwakeQueue(queue, false);
    }
    for (int32_t list = 0; list < AwakeFromLoadQueue::kGroupCount; ++list)
        for (const AwakeFromLoadQueue::Item& item : queue.GetList(list))
            instanceIDs.push_back(item.instanceID);
}

// Reads the stored data into the existing object, so pointers to it and its instance ID stay the
// same. The object does not pass through the activation queue. False means that it has no place in
// a file or is no longer available there.
bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_MainLock);
    SerializedObjectIdentifier identifier{};
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(object.GetInstanceID(), identifier))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", object.GetInstanceID());
        return false;
    }
    SerializedFile* file =
        GetSerializedFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", object.GetInstanceID());
        return false;
    }
    const TypeTree* typeTree = nullptr;
    bool typeTreeChanged = false;
    const int32_t previousFile = m_FileBeingRead;
    m_FileBeingRead = identifier.serializedFileIndex;
    file->ReadObject(identifier.localIdentifierInFile, kReadObjectOffMainThread, true, typeTree, typeTreeChanged,
                     object);
    object.PrepareOnLoadThread();
    m_FileBeingRead = previousFile;
    object.AwakeAfterLoad(kAwakeLoadedFromFile);
    // Objects that the new data refers to may have been preallocated by the read; they get their
    // data and are integrated here.
    LoadAndIntegrateAllPreallocatedObjects();
    return true;
}
