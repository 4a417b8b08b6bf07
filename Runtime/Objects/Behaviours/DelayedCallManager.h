#pragma once
// The global manager of calls scheduled for later: Invoke, first-frame start
// calls, coroutine waits and delayed destruction. Each call belongs to an object
// and runs only while that object is alive; the player loop runs a pass per
// point of the frame with a mask naming that point.
#include <cstdint>
#include <functional>
#include <set>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Objects/Managers/GameManager.h"

// Returns 1 when the clean-up may release the user data.
typedef int (*DelayedCallFunction)(Object* object, void* userData);
typedef void (*DelayedCallCleanupFunction)(void* userData);
// (entry user data, given user data) → 0 keeps the entry.
typedef int (*DelayedCallCancelPredicate)(void* entryUserData, void* userData);

enum DelayedCallMode : int32_t
{
    kRunFixedFrameRate = 1,
    kRunDynamicFrameRate = 2,
    kRunStartupFrame = 4,
    // A gate: the call may run only from the frame after the one it was queued in.
    kWaitForNextFrame = 8,
    kAfterLoadingCompleted = 16,
    kEndOfFrame = 32,
    // ClearAll still calls the function for a live object.
    kCallOnClearAll = 64,
    // Delayed destruction: both update points, and carried out on ClearAll.
    kDestroyObjectMode = kRunFixedFrameRate | kRunDynamicFrameRate | kCallOnClearAll,
};

struct DelayedCall
{
    double time;
    int32_t firstFrame;
    float repeatRate;
    bool repeat;
    void* userData;
    DelayedCallFunction function;
    DelayedCallCleanupFunction cleanup;
    int32_t objectID;
    int32_t mode;
    int32_t stamp;
};

class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager)
public:
    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    // One pass over the due calls of the mask.
    virtual void Update(int32_t mask);

    void CallDelayed(DelayedCallFunction function, int32_t objectID, void* userData, DelayedCallCleanupFunction cleanup,
                     int32_t mode, float delay, float repeatRate);
    void CancelCallDelayed(int32_t objectID, DelayedCallFunction function, DelayedCallCancelPredicate predicate,
                           void* userData);
    void CancelCallDelayed2(int32_t objectID, DelayedCallFunction functionA, DelayedCallFunction functionB);
    // Carries out pending calls of mode 64 for live objects, then runs every clean-up.
    void ClearAll();

    size_t GetQueuedCount() const { return m_Queue.size(); }
    int32_t GetPassCounter() const { return m_PassCounter; }
    bool HasDelayedCall(int32_t objectID, DelayedCallFunction function) const;

protected:
    ~DelayedCallManager() override;

private:
    struct ByTime
    {
        bool operator()(const DelayedCall& a, const DelayedCall& b) const { return a.time < b.time; }
    };
    typedef std::multiset<DelayedCall, ByTime, stl_allocator<DelayedCall, kMemManager>> Queue;
    typedef Queue::iterator Iterator;

    // Walk positions that must stay valid when entries are removed under them:
    // the pass's next entry and the walks of running cancellations.
    struct Cursor
    {
        Iterator position;
        Cursor* outer;
    };

    Iterator Erase(Iterator entry);
    void PushCursor(Cursor& cursor, Iterator position);
    void PopCursor(Cursor& cursor);
    template <typename Match> void CancelMatching(int32_t objectID, const Match& match);

    Queue m_Queue;
    Cursor* m_Cursors;
    int32_t m_PassCounter;
};

// The class's factory: an empty manager.
Object* CreateDelayedCallManager(MemoryLabel label, ObjectCreationMode mode);

// The manager of manager-table slot 8, or null.
DelayedCallManager* GetDelayedCallManager();

// The same operations on that manager. Without a manager a call cannot be
// queued and its clean-up runs at once.
void CallDelayed(DelayedCallFunction function, int32_t objectID, void* userData, DelayedCallCleanupFunction cleanup,
                 int32_t mode, float delay, float repeatRate);
void CancelCallDelayed(int32_t objectID, DelayedCallFunction function, DelayedCallCancelPredicate predicate,
                       void* userData);
void CancelCallDelayed2(int32_t objectID, DelayedCallFunction functionA, DelayedCallFunction functionB);

// Destroys the object at once when the call runs, without removing required components.
int DestroyObjectAfterDelay(Object* object, void* userData);
// A delay of -100 destroys in the next pass.
void ScheduleObjectDestruction(Object* object, float delay);

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterDelayedCallManagerClass();
