#pragma once
// Tests: a platform clock the test sets by hand, and producing the player's
// managers on a fresh object registry.
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Platform/PlatformTime.h"

// Installs itself as the platform clock for its lifetime.
class ManualPlatformClock
{
public:
    explicit ManualPlatformClock(double start = 100.0) : m_Previous(SetElapsedTimeSource(&Read)) { s_Now = start; }
    ~ManualPlatformClock() { SetElapsedTimeSource(m_Previous); }
    void Advance(double seconds) { s_Now += seconds; }
    double Now() const { return s_Now; }

private:
    static double Read() { return s_Now; }
    static inline double s_Now = 0.0;
    ElapsedTimeSource m_Previous;
};

template <class T> T* ProduceManager()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Registers the manager bases and the given classes, then numbers the tree.
template <class... Registrations> void RegisterManagerClasses(Registrations... registrations)
{
    RegisterGameManagerClasses();
    (registrations(), ...);
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}
