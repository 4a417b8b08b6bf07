#pragma once
// The bases of the engine's singletons: project-wide managers come from
// "globalgamemanagers", per-scene managers from each scene, and every subsystem
// reaches them through a fixed slot of the manager table.
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class GameManager : public Object
{
    DECLARE_OBJECT_CLASS(GameManager)
public:
    // Manager operations, in their fixed order after Object's.
    virtual bool ReservedQuery() { return true; }
    // The network managers close their connections here.
    virtual void NetworkShutdown() {}
    virtual void NetworkUpdate() {}

    // A destroyed manager leaves every table slot that points to it.
    void CleanupBeforeDestroy() override;

protected:
    GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label) { (void)mode; }
    ~GameManager() override = default;
};

// Both concrete-manager bases serialize as a "Base" root of the class name with
// no fields of their own; subclasses call their Transfer first.
class GlobalGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The class name of the type record.
    const char* GetName() const override;

protected:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    ~GlobalGameManager() override = default;
};

class LevelGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    const char* GetName() const override;

protected:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    ~LevelGameManager() override = default;
};

// Registers the three classes on the process-wide type registry (tests call it directly).
void RegisterGameManagerClasses();
