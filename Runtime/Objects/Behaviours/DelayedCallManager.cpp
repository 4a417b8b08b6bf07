// DelayedCallManager (class ID 98, manager-table slot 8): the queue of timed calls.
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"

#include <algorithm>

#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

ObjectTypeInfo DelayedCallManager::s_TypeRecord;

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Queue(), m_Cursors(nullptr), m_PassCounter(0)
{
}

DelayedCallManager::~DelayedCallManager() = default;

// Live objects only: nothing is loaded for a delayed call.
static Object* FindLiveObject(int32_t instanceID)
{
    // ID 0 stands for no object, so the map is not asked.
    if (instanceID == 0)
        return nullptr;
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? map->Find(instanceID) : nullptr;
}

// Cursors are locals of the running walks, chained from the innermost outwards. A delayed function
// may itself start a walk, and the chain lets an erase in the inner one reach the positions of the
// outer ones.
void DelayedCallManager::PushCursor(Cursor& cursor, Iterator position)
{
    cursor.position = position;
    cursor.outer = m_Cursors;
    m_Cursors = &cursor;
}

void DelayedCallManager::PopCursor(Cursor& cursor)
{
    // Works only in reverse order of pushing: the cursor passed must be the innermost one.
    m_Cursors = cursor.outer;
}

// Entries must be removed through here while any walk is running. If an outer walk is to continue
// at B and a called function cancels B, that walk is moved on to the entry after B.
DelayedCallManager::Iterator DelayedCallManager::Erase(Iterator entry)
{
    Iterator next = m_Queue.erase(entry);
    for (Cursor* cursor = m_Cursors; cursor != nullptr; cursor = cursor->outer)
    {
        if (cursor->position == entry)
            cursor->position = next;
    }
    return next;
}

void DelayedCallManager::CallDelayed(DelayedCallFunction function, int32_t objectID, void* userData,
                                     DelayedCallCleanupFunction cleanup, int32_t mode, float delay, float repeatRate)
{
    const FrameClock& clock = GetFrameClock();
    double base;
    // A call that may run in either kind of update counts its delay from whichever clock is
    // behind.
    if ((mode & kRunFixedFrameRate) && (mode & kRunDynamicFrameRate))
        base = std::min(clock.GetFixedTime(), clock.GetFrameTime());
    else if (mode & kRunFixedFrameRate)
        base = clock.GetFixedTime();
    else if (mode & kRunDynamicFrameRate)
        base = clock.GetFrameTime();
    else
        base = clock.GetCurTime();

    DelayedCall call;
    call.time = base + static_cast<double>(delay);
    // Queued in frame 10, a waiting call gets 11 and is passed over for the rest of frame 10. The
    // -1 never holds a call back.
    call.firstFrame = (mode & kWaitForNextFrame) ? clock.GetFrameCount() + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.function = function;
    call.cleanup = cleanup;
    call.objectID = objectID;
    call.mode = mode;
    // A call queued from inside pass 7 carries stamp 7 and is skipped by that pass even with no
    // delay; pass 8 may run it.
    call.stamp = m_PassCounter;
    // A multiset inserts behind every entry of equal time: queueing order is kept.
    m_Queue.insert(call);
}

void DelayedCallManager::Update(int32_t mask)
{
    const FrameClock& clock = GetFrameClock();
    const double now = clock.GetCurTime();
    const int32_t frame = clock.GetFrameCount();
    // Raised before the walk, so calls queued earlier have a lower stamp and are eligible.
    ++m_PassCounter;

    Cursor next;
    PushCursor(next, m_Queue.begin());
    // The queue is ordered by time, so the first entry that is not yet due ends the pass.
    while (next.position != m_Queue.end() && next.position->time <= now)
    {
        const Iterator entry = next.position;
        // Moved on before anything else, since the entry may be erased below. Skipped entries
        // simply stay queued.
        ++next.position;
        if ((entry->mode & mask) == 0 || entry->stamp == m_PassCounter || entry->firstFrame > frame)
            continue;

        // A copy, because the entry is erased before its function runs.
        const DelayedCall call = *entry;
        Object* object = FindLiveObject(call.objectID);
        if (object != nullptr && call.repeat)
        {
            DelayedCall again = call;
            // Counted from the planned time and not from now, so lateness does not add up: a call
            // due at 1.0 with rate 0.5 that runs at 1.2 is queued again for 1.5.
            again.time = call.time + static_cast<double>(call.repeatRate);
            if (call.mode & kWaitForNextFrame)
                again.firstFrame = frame + 1;
            // A rate too small to move the time on would let equal-time repeating
            // calls chase each other through this pass for ever.
            if (!(again.time > call.time))
                again.stamp = m_PassCounter;
            // Queued before the function is called, so the function can cancel its own repetition.
            // The clean-up is not run here because the repetition still uses the same user data.
            m_Queue.insert(again);
            Erase(entry);
            call.function(object, call.userData);
        }
        else if (object != nullptr)
        {
            Erase(entry);
            // After a single call the clean-up runs only if the function returns 1; with any other
            // result the user data is left alone.
            const int result = call.function(object, call.userData);
            if (call.cleanup != nullptr && result == 1)
                call.cleanup(call.userData);
        }
        else
        {
            // The object is gone, so the function is never called and a repeating call ends here
            // too. The user data is still cleaned up.
            Erase(entry);
            if (call.cleanup != nullptr)
                call.cleanup(call.userData);
        }
    }
    PopCursor(next);
}

template <typename Match> void DelayedCallManager::CancelMatching(int32_t objectID, const Match& match)
{
    Cursor walk;
    PushCursor(walk, m_Queue.begin());
    while (walk.position != m_Queue.end())
    {
        const Iterator entry = walk.position;
        ++walk.position;
        if (entry->objectID != objectID || !match(*entry))
            continue;
        // Read before the erase and called after it, so a clean-up that cancels or queues calls
        // itself finds the entry already gone.
        const DelayedCallCleanupFunction cleanup = entry->cleanup;
        void* const userData = entry->userData;
        Erase(entry);
        if (cleanup != nullptr)
            cleanup(userData);
    }
    PopCursor(walk);
}

void DelayedCallManager::CancelCallDelayed(int32_t objectID, DelayedCallFunction function,
                                           DelayedCallCancelPredicate predicate, void* userData)
{
    // Without a predicate every call of this function on the object is cancelled. A predicate gets
    // the queued user data first and the caller's second.
    CancelMatching(
        objectID, [&](const DelayedCall& call)
        { return call.function == function && (predicate == nullptr || predicate(call.userData, userData) != 0); });
}

void DelayedCallManager::CancelCallDelayed2(int32_t objectID, DelayedCallFunction functionA,
                                            DelayedCallFunction functionB)
{
    CancelMatching(objectID,
                   [&](const DelayedCall& call) { return call.function == functionA || call.function == functionB; });
}

void DelayedCallManager::ClearAll()
{
    // The functions may destroy objects whose own clean-up cancels calls; they
    // work on the emptied queue while this walk owns the entries.
    Queue entries(std::move(m_Queue));
    // A moved-from container may hold anything, so it is emptied explicitly.
    m_Queue.clear();
    // When a delayed function leads here, the walks further out still point at entries that have
    // moved away. Placing them at the end makes their loops stop.
    for (Cursor* cursor = m_Cursors; cursor != nullptr; cursor = cursor->outer)
        cursor->position = m_Queue.end();

    // All flagged functions run before any clean-up, so user data is still valid for each of them.
    // Their results are ignored.
    for (const DelayedCall& call : entries)
    {
        if ((call.mode & kCallOnClearAll) == 0)
            continue;
        if (Object* object = FindLiveObject(call.objectID))
            call.function(object, call.userData);
    }
    // Every entry is cleaned up, whether or not its function ran or its object still lives.
    for (const DelayedCall& call : entries)
    {
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
}

// Searches the whole queue, whatever the due time. A repeating function that asks about itself
// while running finds its next repetition.
bool DelayedCallManager::HasDelayedCall(int32_t objectID, DelayedCallFunction function) const
{
    for (const DelayedCall& call : m_Queue)
    {
        if (call.objectID == objectID && call.function == function)
            return true;
    }
    return false;
}

void DelayedCallManager::CleanupBeforeDestroy()
{
    // Must come before the base class clean-up, as the flagged functions and clean-ups run from
    // here; the destructor calls none of them.
    ClearAll();
    GlobalGameManager::CleanupBeforeDestroy();
}

Object* CreateDelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<DelayedCallManager>(label, mode);
}

DelayedCallManager* GetDelayedCallManager()
{
    return dynamic_object_cast<DelayedCallManager>(GetManagerFromTable(kDelayedCallManagerSlot));
}

void CallDelayed(DelayedCallFunction function, int32_t objectID, void* userData, DelayedCallCleanupFunction cleanup,
                 int32_t mode, float delay, float repeatRate)
{
    // With no manager the call is dropped, but the clean-up still runs so that the caller's user
    // data is released.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CallDelayed(function, objectID, userData, cleanup, mode, delay, repeatRate);
    else if (cleanup != nullptr)
        cleanup(userData);
}

void CancelCallDelayed(int32_t objectID, DelayedCallFunction function, DelayedCallCancelPredicate predicate,
                       void* userData)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(objectID, function, predicate, userData);
}

void CancelCallDelayed2(int32_t objectID, DelayedCallFunction functionA, DelayedCallFunction functionB)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed2(objectID, functionA, functionB);
}

int DestroyObjectAfterDelay(Object* object, void* userData)
{
    (void)userData;
    DestroyObjectImmediate(object, false);
    // Not 1, so no clean-up would follow; ScheduleObjectDestruction passes none either.
    return 0;
}

void ScheduleObjectDestruction(Object* object, float delay)
{
    // Only the ID is queued, so an object destroyed earlier is just not found when the time comes.
    // A null object becomes ID 0, which is dropped in the same way.
    CallDelayed(&DestroyObjectAfterDelay, object != nullptr ? object->GetInstanceID() : 0, nullptr, nullptr,
                kDestroyObjectMode, delay, 0.0f);
}

void RegisterDelayedCallManagerClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        DelayedCallManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "DelayedCallManager", "",
        kClassIDDelayedCallManager, sizeof(DelayedCallManager), &CreateDelayedCallManager, false));
}

static ClassRegistrar s_DelayedCallManagerRegistrar(&RegisterDelayedCallManagerClass);
