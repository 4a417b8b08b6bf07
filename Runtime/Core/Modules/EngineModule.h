#pragma once
// Modules: each subsystem that plugs into the player has one registration function, which installs
// its loop steps, start-up and shutdown steps, services and hooks through a registrar. The registrar
// keeps what every slot held before, so removing the modules gives each slot back (a process can
// run the player more than once).
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

class ModuleRegistrar;
typedef void (*ModuleRegistration)(ModuleRegistrar& registrar);
typedef void (*ModuleStep)();

struct EngineModule
{
    // The library that declares the module, for messages.
    const char* library;
    ModuleRegistration registration;
};

// A list of modules in installation order (the build writes the player's, in library order).
struct EngineModuleList
{
    const EngineModule* modules = nullptr;
    size_t count = 0;
};

class ModuleRegistrar
{
public:
    // Installs the value; the slot's earlier value comes back when the modules are removed.
    template <typename T> void Set(T& slot, std::type_identity_t<T> value)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(SavedSlot::bytes),
                      "a registrar slot holds a function pointer or a small plain value");
        Save(&slot, sizeof(T));
        slot = value;
    }
    // For a slot that an install function of the module fills: its current value comes back when
    // the modules are removed.
    template <typename T> void Keep(T& slot)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(SavedSlot::bytes),
                      "a registrar slot holds a function pointer or a small plain value");
        Save(&slot, sizeof(T));
    }
    // For what a setter installs: run when the modules are removed, after the slots of the modules
    // installed later were given back.
    void AtRemoval(ModuleStep step);

    // Run once per engine start when the engine registers its modules, before any start-up step.
    void AddRegistrationStep(ModuleStep step) { m_RegistrationSteps.push_back(step); }
    // Run when the engine initialises its modules and, in reverse order, when it cleans them up.
    void AddStartupStep(ModuleStep step) { m_StartupSteps.push_back(step); }
    void AddShutdownStep(ModuleStep step) { m_ShutdownSteps.push_back(step); }

    // The library of the module being registered ("" outside a registration).
    const char* CurrentLibrary() const { return m_CurrentLibrary; }

    const std::vector<ModuleStep>& RegistrationSteps() const { return m_RegistrationSteps; }
    const std::vector<ModuleStep>& StartupSteps() const { return m_StartupSteps; }
    const std::vector<ModuleStep>& ShutdownSteps() const { return m_ShutdownSteps; }

protected:
    ModuleRegistrar() = default;
    ~ModuleRegistrar() = default;

    // A slot's earlier bytes, or (slot null) a removal step.
    struct SavedSlot
    {
        void* slot;
        size_t size;
        ModuleStep removal;
        alignas(std::max_align_t) unsigned char bytes[16];
    };
    void Save(void* slot, size_t size);

    std::vector<SavedSlot> m_Saved;
    std::vector<ModuleStep> m_RegistrationSteps;
    std::vector<ModuleStep> m_StartupSteps;
    std::vector<ModuleStep> m_ShutdownSteps;
    const char* m_CurrentLibrary = "";
};

// Owns one installation of modules: the composition root makes it, installs its lists, and removes
// them (or destroys it) at the end of the run. One host at a time has its modules installed; the
// engine's module registration asks it for their steps.
class ModuleHost : public ModuleRegistrar
{
public:
    ModuleHost() = default;
    ~ModuleHost();
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    // Calls each module's registration in list order. False (logged) when another host has its
    // modules installed.
    bool Install(EngineModuleList modules);
    // Gives every slot back, newest first, and forgets the steps.
    void Remove();

    // The host whose modules are installed; null when none.
    static const ModuleHost* Installed();
};
