// The persistent manager's files: opening on demand, the name-space tables,
// queries about file objects, destroyed objects and closing.
#include "Runtime/Serialize/Persistence/PersistentManager.h"

#include <algorithm>

#include "Runtime/Core/Files/DataPath.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"
#include "Runtime/Serialize/Persistence/Remapper.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Streams/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

// Maps between instance IDs and objects in serialized files, and opens those files when a query
// first needs them. A file index selects an entry in three parallel tables: the stream, and the
// two maps between file numbers local to that file and global indexes. Queries turn an instance ID
// into a global index and a local ID through the remapper, then ask the stream. The main lock
// guards the tables and is taken again by nested calls. Opening a file fills its maps, closing it
// clears them, and the index itself stays valid throughout.
static PersistentManager* s_PersistentManager = nullptr;

PersistentManager* GetPersistentManagerPtr()
{
    return s_PersistentManager;
}

// Dereferences without a check, so an instance must have been set; callers that may run before
// that use the pointer form.
PersistentManager& GetPersistentManager()
{
    return *s_PersistentManager;
}

// Only stores the pointer: the previous instance is not destroyed, and ownership stays with the
// caller.
void SetPersistentManagerInstance(PersistentManager* manager)
{
    s_PersistentManager = manager;
}

// An index of -1 means that no file is being read or written. The activation queue allocates from
// m_ActivationNodes, so that member must be constructed before the queue and outlive it.
PersistentManager::PersistentManager()
    : m_Streams(kMemManager), m_Remapper(EngineNew<Remapper>(kMemSerialization)), m_FileBeingRead(-1),
      m_FileBeingWritten(-1), m_ActivationNodes(kMemSerialization),
      m_ActivationQueue(ActivationQueue::allocator_type(m_ActivationNodes))
{
}

PersistentManager::~PersistentManager()
{
    {
        // The inner scope drops the main lock before the integration lock is taken, so the
        // destructor does not hold both at once.
        Mutex::AutoLock lock(m_MainLock);
        for (StreamNameSpace& entry : m_Streams)
            DestroyStream(entry, true);
    }
    EngineDelete(m_Remapper, kMemSerialization);
    // Objects read but never integrated are in no registry that would free them.
    Mutex::AutoLock integration(m_IntegrationLock);
    for (auto& queued : m_ActivationQueue)
        if (queued.second.object != nullptr)
            DeleteObjectMemory(queued.second.object);
    m_ActivationQueue.clear();
    m_UnstartedCount = 0;
}

void PersistentManager::AddStream()
{
    // One entry goes into each table, so a file index is valid in all three. A new entry has no
    // stream and the "opened" code, which here means only that no error has been recorded yet.
    m_Streams.push_back(StreamNameSpace{nullptr, nullptr, kSerializedFileOpened});
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

size_t PersistentManager::GetStreamCount()
{
    Mutex::AutoLock lock(m_MainLock);
    return m_Streams.size();
}

// Closes the stream in any case but frees the destroyed list only on request. A list that is kept
// stays in the entry, so its objects remain hidden when the file is opened again.
void PersistentManager::DestroyStream(StreamNameSpace& entry, bool freeDestroyedList)
{
    if (freeDestroyedList && entry.destroyedObjects != nullptr)
    {
        EngineDelete(entry.destroyedObjects, kMemSerialization);
        entry.destroyedObjects = nullptr;
    }
    if (entry.stream != nullptr)
    {
        entry.stream->Release();
        entry.stream = nullptr;
    }
}

// Built-in resource files: their objects are hidden and never saved.
static bool IsBuiltinResourcePath(const core::string& path)
{
    return CompareCaseInsensitive(path.c_str(), "library/orvix default resources") == 0 ||
           CompareCaseInsensitive(path.c_str(), "library/orvix editor resources") == 0;
}

// Opens the file on first use and returns its entry, whose stream is null if that did not work. A
// failure does not block later attempts: the stream is still null, so the next call tries again.
// The reference points into the stream table and must not be kept across anything that can add a
// path.
StreamNameSpace& PersistentManager::GetStreamNameSpaceInternal(int32_t fileIndex)
{
    if (m_Streams[fileIndex].stream != nullptr)
        return m_Streams[fileIndex];
    const core::string pathName = PathIDToPathNameInternal(fileIndex);
    if (pathName.empty())
        return m_Streams[fileIndex];
    const core::string path = RemapToAbsolutePath(pathName);
    // A file that does not exist returns before loadError is touched, so an error code is recorded
    // only for a file that was found but could not be opened.
    if (!IsFileCreated(path))
        return m_Streams[fileIndex];

    const uint32_t options = IsBuiltinResourcePath(pathName) ? uint32_t(kTransferBuiltinResources) : 0u;
    SerializedFile* file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    ResourceImageGroup images;
    const char* const companions[2] = {"resG", "res"};
    for (int slot = 0; slot < 2; ++slot)
    {
        // A companion is looked up next to the resolved path, not the original name, so a remapped
        // file brings the companions of its target.
        const core::string companion = PathAppendExtension(path, companions[slot]);
        if (IsFileCreated(companion))
            images.images[slot] = EngineNew<ResourceImage>(kMemResource, companion);
    }
    const int32_t result = file->InitializeRead(path, images, kSerializedFileCacheBlockSize, false, options, 0, -1);
    for (ResourceImage*& image : images.images)
    {
        // The file took over the images it keeps; the rest are ours to free.
        EngineDelete(image, kMemResource);
        image = nullptr;
    }
    StreamNameSpace& entry = m_Streams[fileIndex];
    entry.loadError = result;
    if (result != kSerializedFileOpened)
    {
        // The reason has to be copied out before Release gives the file up. It is stored under the
        // file index for GetLoadErrorReason.
        m_LoadErrorReasons[fileIndex] = file->GetInvalidReason();
        file->Release();
        entry.stream = nullptr;
        return entry;
    }
    entry.stream = file;
    // The stream must be in the entry before this call, since the setup fetches the file from
    // there.
    SetupStreamNameSpace(fileIndex);
    // Registering the externals may have grown the table.
    return m_Streams[fileIndex];
}

// Fills both maps for a freshly opened file. Local number 0 is the file itself, and the externals
// are numbered from 1 in the order in which the file lists them.
void PersistentManager::SetupStreamNameSpace(int32_t fileIndex)
{
    SerializedFile* file = m_Streams[fileIndex].stream;
    // A copy: inserting paths may grow the stream table, not the file's list.
    const SerializedFile::ExternalRefs externals = file->GetExternalRefs();
    int32_t local = 1;
    for (const FileIdentifier& identifier : externals)
    {
        // A file may only name files inside its own folder: references into any other stay null.
        core::string reason;
        if (!IsDataPathInsideFolder(identifier.pathName, PathParent(file->GetPath()), &reason))
        {
            ErrorString(FormatString("The file '%s' refers to the file '%s', which is refused (%s); its references "
                                     "to it stay null.",
                                     file->GetPath().c_str(), DescribeDataPath(identifier.pathName).c_str(),
                                     reason.c_str())
                            .c_str());
            // A refused external still uses up its number, because the references in the data
            // count list positions. With three externals and the second refused, 1 and 3 are
            // mapped, and a reference through 2 finds no entry and becomes instance ID 0.
            ++local;
            continue;
        }
        const int32_t global = InsertFileIdentifierInternal(identifier, true);
        m_GlobalToLocal[fileIndex].Set(global, local);
        m_LocalToGlobal[fileIndex].Set(local, global);
        ++local;
    }
    m_GlobalToLocal[fileIndex].Set(fileIndex, 0);
    m_LocalToGlobal[fileIndex].Set(0, fileIndex);
}

// No list means that nothing was destroyed in this file. The search is linear in the number of
// destroyed objects.
bool PersistentManager::IsDestroyed(const StreamNameSpace& entry, int64_t localID) const
{
    if (entry.destroyedObjects == nullptr)
        return false;
    const dynamic_array<int64_t>& destroyed = *entry.destroyedObjects;
    return std::find(destroyed.begin(), destroyed.end(), localID) != destroyed.end();
}

// Returns the file only if it opens, contains the object and does not have it marked as destroyed.
// Index -1 stands for no file and must be caught before it is used to index the table.
SerializedFile* PersistentManager::GetSerializedFileIfObjectAvailable(int32_t fileIndex, int64_t localID)
{
    if (fileIndex == -1)
        return nullptr;
    StreamNameSpace& entry = GetStreamNameSpaceInternal(fileIndex);
    if (entry.stream == nullptr || !entry.stream->IsAvailable(localID) || IsDestroyed(entry, localID))
        return nullptr;
    return entry.stream;
}

// The stream table grows when a path is new, and the loading thread asks these
// two while the main thread loads: both take the main lock.
SerializedFile* PersistentManager::GetSerializedFile(const core::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    // Asking for an unknown path registers it, so the table can grow even if the file turns out
    // not to exist.
    const int32_t fileIndex = InsertPathNameInternal(path, true);
    if (fileIndex == -1)
        return nullptr;
    return GetStreamNameSpaceInternal(fileIndex).stream;
}

core::string PersistentManager::GetLoadErrorMessage(const core::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathNameInternal(path, true);
    // The query itself tries to open the file, so the code it reports is up to date. A path
    // without an index counts as invalid.
    const int32_t error = fileIndex == -1 ? kSerializedFileInvalid : GetStreamNameSpaceInternal(fileIndex).loadError;
    if (error == kSerializedFileInvalid)
        return FormatString("Unknown error occurred while loading '%s'.", path.c_str());
    if (error == kSerializedFileTooNew)
        return FormatString("Failed to load '%s' because its serialized file version is higher than what this "
                            "version of Orvix supports.",
                            path.c_str());
    return core::string();
}

// Fills the identifier as a by-product, which callers use to ask the file about the same object. A
// null result can mean an unknown ID, a file that did not open, or a missing or destroyed object.
SerializedFile* PersistentManager::GetSerializedFileOfInstanceID(int32_t instanceID,
                                                                 SerializedObjectIdentifier& identifier)
{
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    return GetSerializedFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
}

core::string PersistentManager::GetLoadErrorReason(const core::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    // Passing false keeps this a pure lookup: it neither registers the path nor opens the file,
    // and reports only what an earlier attempt left behind.
    const int32_t fileIndex = InsertPathNameInternal(path, false);
    if (fileIndex == -1 || m_Streams[fileIndex].loadError == kSerializedFileOpened)
        return core::string();
    auto found = m_LoadErrorReasons.find(fileIndex);
    return found != m_LoadErrorReasons.end() ? found->second : core::string();
}

// Opens the file in a temporary object and releases it again, leaving the stream table and the
// recorded errors alone. An empty result means that the file opened. Companion resource files are
// not looked at.
core::string PersistentManager::FindReadProblem(const core::string& pathName)
{
    const core::string path = RemapToAbsolutePath(pathName);
    if (!IsFileCreated(path))
        return core::string("it does not exist");
    SerializedFile* file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    ResourceImageGroup images;
    const int32_t result = file->InitializeRead(path, images, kSerializedFileCacheBlockSize, false, 0, 0, -1);
    core::string problem;
    if (result == kSerializedFileTooNew)
        problem = "its serialized file version is higher than this player reads";
    else if (result != kSerializedFileOpened)
        problem = file->GetInvalidReason().empty() ? core::string("it is no serialized file this player reads")
                                                   : file->GetInvalidReason();
    file->Release();
    return problem;
}

bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    SerializedObjectIdentifier identifier{};
    SerializedFile* file = GetSerializedFileOfInstanceID(instanceID, identifier);
    if (file == nullptr)
        return false;
    const ObjectTypeInfo* type = file->GetTypeOfObject(identifier.localIdentifierInFile);
    // An object of unknown or abstract type cannot be instantiated, so it counts as unavailable
    // although the file holds a record for it.
    return type != nullptr && !type->isAbstract;
}

// The destroyed list is not consulted here, so a destroyed object still reports its type as long
// as its ID is mapped.
const ObjectTypeInfo* PersistentManager::GetSerializedType(int32_t instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    SerializedObjectIdentifier identifier{};
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) ||
        identifier.serializedFileIndex == -1)
        return nullptr;
    SerializedFile* file = GetStreamNameSpaceInternal(identifier.serializedFileIndex).stream;
    return file != nullptr ? file->GetTypeOfObject(identifier.localIdentifierInFile) : nullptr;
}

void PersistentManager::GetSerializedTypes(const dynamic_array<int32_t>& instanceIDs,
                                           dynamic_array<const ObjectTypeInfo*>& types,
                                           dynamic_array<SerializedObjectIdentifier>& identifiers)
{
    Mutex::AutoLock lock(m_MainLock);
    types.resize(instanceIDs.size());
    identifiers.resize(instanceIDs.size());
    for (size_t i = 0; i < instanceIDs.size(); ++i)
    {
        m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceIDs[i], identifiers[i]);
        // GetSerializedType takes the main lock while this method already holds it, so the lock
        // must let the same thread enter again. Both result arrays run parallel to instanceIDs.
        types[i] = GetSerializedType(instanceIDs[i]);
    }
}

// Neither opens the file nor checks that the object exists: the ID is only a name for the pair,
// and the same pair gives the same ID again.
int32_t PersistentManager::GetInstanceIDFromPathAndFileID(const core::string& path, int64_t localID)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathNameInternal(path, true);
    return m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier{fileIndex, localID});
}

void PersistentManager::GetFileIDsAndTypes(const core::string& path, dynamic_array<int64_t>& localIDs,
                                           dynamic_array<const ObjectTypeInfo*>& types)
{
    Mutex::AutoLock lock(m_MainLock);
    // Both lists are emptied before the early returns, so a file that cannot be opened gives empty
    // lists instead of leftovers. After that they grow together, one type per ID, and a type may
    // be null.
    localIDs.clear();
    types.clear();
    const int32_t fileIndex = InsertPathNameInternal(path, true);
    if (fileIndex == -1)
        return;
    StreamNameSpace& entry = GetStreamNameSpaceInternal(fileIndex);
    if (entry.stream == nullptr)
        return;
    dynamic_array<int64_t> all(kMemTempAlloc);
    entry.stream->GetAllFileIDs(all);
    for (int64_t localID : all)
    {
        if (IsDestroyed(entry, localID))
            continue;
        localIDs.push_back(localID);
        types.push_back(entry.stream->GetTypeOfObject(localID));
    }
}

void PersistentManager::GetLoadableFileIDs(const core::string& path, dynamic_array<int64_t>& localIDs)
{
    dynamic_array<const ObjectTypeInfo*> types(kMemTempAlloc);
    GetFileIDsAndTypes(path, localIDs, types);
}

void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, int32_t mode)
{
    Object* object = nullptr;
    {
        // The registry lock covers only the lookup and is released before the main lock is taken.
        ObjectRegistryAutoLock registry;
        if (InstanceIDMap* map = GetInstanceIDMap())
            object = map->Find(instanceID);
    }
    // A live object that is already not persistent is left alone. An ID without a live object goes
    // on, since its mapping may still have to be removed.
    if (object != nullptr && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_MainLock);
    SerializedObjectIdentifier identifier{};
    // Mode 1 also marks the object as destroyed in its file, so later queries skip it. This has to
    // come before RemoveInstanceID, because the file and local ID are found through the mapping
    // which that call deletes.
    if (mode == 1 && m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) &&
        identifier.serializedFileIndex != -1)
    {
        // Opens the file if necessary, since the mark is recorded only for an open one.
        StreamNameSpace& entry = GetStreamNameSpaceInternal(identifier.serializedFileIndex);
        if (entry.stream != nullptr)
        {
            if (entry.destroyedObjects == nullptr)
                entry.destroyedObjects = EngineNew<dynamic_array<int64_t>>(kMemSerialization, kMemSerialization);
            entry.destroyedObjects->push_back(identifier.localIdentifierInFile);
        }
    }
    m_Remapper->RemoveInstanceID(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

void PersistentManager::UnloadStreams()
{
    Mutex::AutoLock lock(m_MainLock);
    int unloaded = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamNameSpace& entry = m_Streams[i];
        if (entry.stream == nullptr)
            continue;
        // Its destroyed list must outlive the file, and only an open file holds it.
        if (entry.destroyedObjects != nullptr && !entry.destroyedObjects->empty())
        {
            ++kept;
            continue;
        }
        DestroyStream(entry, true);
        // The local numbers are valid only together with the open file, and SetupStreamNameSpace
        // fills them in again on the next opening. The path keeps its index, so existing instance
        // IDs still lead to the right entry.
        m_GlobalToLocal[i].Clear();
        m_LocalToGlobal[i].Clear();
        ++unloaded;
    }
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", unloaded, kept);
}

// Closes the file even if some of its objects were destroyed, unlike UnloadStreams. With
// freeDestroyedList false those marks survive until the file is opened again; with true the
// objects become available once more. An unknown path is not registered.
void PersistentManager::UnloadStream(const core::string& path, bool freeDestroyedList)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathNameInternal(path, false);
    if (fileIndex == -1 || m_Streams[fileIndex].stream == nullptr)
        return;
    DestroyStream(m_Streams[fileIndex], freeDestroyedList);
    m_GlobalToLocal[fileIndex].Clear();
    m_LocalToGlobal[fileIndex].Clear();
}

// This is the order in which m_PathRemap is kept. The insertion and both searches must use it, or
// the binary search would miss entries.
static bool PathRemapLess(const std::pair<core::string, core::string>& entry, const core::string& path)
{
    return CompareCaseInsensitive(entry.first.c_str(), path.c_str()) < 0;
}

void PersistentManager::SetPathRemap(const core::string& path, const core::string& target)
{
    // Finds the entry or, failing that, the place where a new one keeps the list sorted. An empty
    // target removes the entry, and removing an unknown path does nothing.
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, PathRemapLess);
    const bool exists = it != m_PathRemap.end() && CompareCaseInsensitive(it->first.c_str(), path.c_str()) == 0;
    if (target.empty())
    {
        if (exists)
            m_PathRemap.erase(it);
        return;
    }
    if (!exists)
        m_PathRemap.insert(it, PathRemap(path, target));
}

core::string PersistentManager::RemapToAbsolutePath(const core::string& path)
{
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, PathRemapLess);
    if (it != m_PathRemap.end() && CompareCaseInsensitive(it->first.c_str(), path.c_str()) == 0)
        return it->second;
    // Paths without a remap entry are resolved by the general path rules.
    return PathToAbsolute(path);
}

// References.

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int32_t instanceID,
                                                               SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_MainLock);
    return m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
}

bool PersistentManager::GetObjectFileAndLocalID(int32_t instanceID, core::string& path, int64_t& localID)
{
    SerializedObjectIdentifier identifier{};
    if (!InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return false;
    path = PathIDToPathNameInternal(identifier.serializedFileIndex);
    localID = identifier.localIdentifierInFile;
    return true;
}

// Builds a suffix for log messages, hence the leading space: object 12 of level0 gives " (object
// 12 of the file 'level0')". Without a manager or a mapping it is empty, so it can be appended
// unconditionally.
core::string DescribeObjectFile(int32_t instanceID)
{
    core::string file;
    int64_t localID = 0;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr || !manager->GetObjectFileAndLocalID(instanceID, file, localID))
        return core::string();
    return FormatString(" (object %lld of the file '%s')", static_cast<long long>(localID), file.c_str());
}

int32_t PersistentManager::SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_MainLock);
    return m_Remapper->GetOrCreateInstanceID(identifier);
}

// Turns a reference as stored in a file into an instance ID. In file 4, the pair (2, 100) looks up
// local number 2 in that file's map; if this gives global index 7, the ID stands for object 100 of
// file 7. The pair (0, 100) stays in file 4.
int32_t
PersistentManager::LocalSerializedObjectIdentifierToInstanceIDInFile(int32_t fileIndex,
                                                                     const LocalSerializedObjectIdentifier& local)
{
    // Local ID 0 is the null reference, whatever file number comes with it.
    if (local.localIdentifierInFile == 0)
        return 0;
    Mutex::AutoLock lock(m_MainLock);
    int32_t globalIndex = fileIndex;
    if (local.localSerializedFileIndex != 0)
    {
        // A number without an entry, such as that of a refused external, gives the null ID instead
        // of a guess at some file.
        if (fileIndex < 0 || size_t(fileIndex) >= m_LocalToGlobal.size() ||
            !m_LocalToGlobal[fileIndex].Find(local.localSerializedFileIndex, globalIndex))
            return 0;
    }
    return m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier{globalIndex, local.localIdentifierInFile});
}

// Stored references make sense only relative to the file they were read from, so this depends on
// m_FileBeingRead being set during the read.
int32_t PersistentManager::LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& local)
{
    return LocalSerializedObjectIdentifierToInstanceIDInFile(m_FileBeingRead, local);
}

// The reverse direction, relative to the file being written. A target in that same file gets
// number 0, and one in another file gets its external number, which is added to the file when
// first needed.
LocalSerializedObjectIdentifier PersistentManager::InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    SerializedObjectIdentifier identifier{};
    // Without a file being written there is nothing to be relative to.
    if (instanceID == 0 || m_FileBeingWritten == -1 ||
        !m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return LocalSerializedObjectIdentifier{0, 0};
    const int32_t written = m_FileBeingWritten;
    int32_t local = 0;
    if (!m_GlobalToLocal[written].Find(identifier.serializedFileIndex, local))
    {
        SerializedFile* file = m_Streams[written].stream;
        if (file == nullptr)
            return LocalSerializedObjectIdentifier{0, 0};
        file->AddExternalRef(PathIDToFileIdentifierInternal(identifier.serializedFileIndex));
        // External numbers start at 1, so after the append the list size is the number of the new
        // entry: with two externals already listed, the new one becomes 3.
        local = int32_t(file->GetExternalRefs().size());
        // Recording the number in both maps lets the next reference to the same file reuse it
        // instead of adding the external again.
        m_GlobalToLocal[written].Set(identifier.serializedFileIndex, local);
        m_LocalToGlobal[written].Set(local, identifier.serializedFileIndex);
    }
    return LocalSerializedObjectIdentifier{local, identifier.localIdentifierInFile};
}
