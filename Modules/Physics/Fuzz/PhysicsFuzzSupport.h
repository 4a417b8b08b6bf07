#pragma once
// What the 3D physics fuzzer and its seed writer share: an object registry with the manager's
// classes and the kit started, and managers made the way loading makes them.
class PhysicsManager;

// Keeps the readers' refusals off the console while fuzzing.
void SilencePhysicsFuzzLog();

class PhysicsFuzzScope
{
public:
    // The extra registration (when given) adds classes before the registry numbers them.
    explicit PhysicsFuzzScope(void (*registerExtraClasses)() = nullptr);
    ~PhysicsFuzzScope();
    PhysicsFuzzScope(const PhysicsFuzzScope&) = delete;
    PhysicsFuzzScope& operator=(const PhysicsFuzzScope&) = delete;

    // Installed in the manager table, so the filter shader reads it.
    PhysicsManager* NewManager();
    void Destroy(PhysicsManager* manager);
};
