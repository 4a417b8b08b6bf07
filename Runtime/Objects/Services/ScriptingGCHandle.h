#pragma once
// GC handles on managed objects, as native objects hold their managed wrappers.
// The scripting bridge installs the backend that makes and frees handles; until
// then no handle can be taken and acquiring one is reported and leaves it empty.
#include <cstdint>

// A managed object: a 16-byte header (class, monitor), then its instance fields.
struct KestromObject;

enum
{
    // A wrapper's first instance field holds the native object pointer.
    kManagedWrapperNativePointerOffset = 16,
};

enum ScriptingGCHandleWeakness : int32_t
{
    kGCHandleNone = 0,
    kGCHandleWeak = 1,
    kGCHandleStrong = 2,
};

class ScriptingGCHandleBackend
{
public:
    virtual ~ScriptingGCHandleBackend() {}
    // A handle other than -1.
    virtual int64_t NewHandle(KestromObject* object, bool weak) = 0;
    // Null for a collected weak target.
    virtual KestromObject* GetTarget(int64_t handle) = 0;
    virtual void FreeHandle(int64_t handle) = 0;
};

ScriptingGCHandleBackend* GetScriptingGCHandleBackend();
// Returns the previous one.
ScriptingGCHandleBackend* SetScriptingGCHandleBackend(ScriptingGCHandleBackend* backend);

struct ScriptingGCHandle
{
    int64_t m_Handle = -1;
    int32_t m_Weakness = kGCHandleNone;
    // Valid while the handle is strong.
    KestromObject* m_CachedTarget = nullptr;

    bool HasHandle() const { return m_Handle != -1; }

    // Weakness 1 takes a weak handle and caches nothing; any other a strong one
    // with the pointer cached. A null object leaves the handle empty.
    void Acquire(KestromObject* object, int32_t weakness);
    void AcquireStrong(KestromObject* object) { Acquire(object, kGCHandleStrong); }
    // The cached pointer of a strong handle, else the handle's target.
    KestromObject* Resolve() const;
    void ReleaseAndClear();

    static KestromObject* ResolveHandle(int64_t handle);
};
