#pragma once
// What the 3D physics fuzzer and its seed writer share: an object registry with the manager's
// classes and the kit started, and managers made the way loading makes them.
class PhysicsManager;

class PhysicsFuzzScope
{
public:
    PhysicsFuzzScope();
    ~PhysicsFuzzScope();
    PhysicsFuzzScope(const PhysicsFuzzScope&) = delete;
    PhysicsFuzzScope& operator=(const PhysicsFuzzScope&) = delete;

    // Installed in the manager table, so the filter shader reads it.
    PhysicsManager* NewManager();
    void Destroy(PhysicsManager* manager);
};
