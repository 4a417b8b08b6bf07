#pragma once
// The catalogue of services and hooks. A services struct lists its entries once, in a .def file of
// ENGINE_HOOK(return type, name, (parameters), requirement) lines; the struct's members and its
// catalogue entries are both made from that list, so neither can forget an entry. Start-up checks
// that every entry its configuration requires is installed; the others stay "skipped when absent".
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// The configurations a hook can be required in; a run's configuration is a set of these bits.
enum HookRequirement : uint32_t
{
    kHookOptional = 0,
    // Every player run.
    kHookRequiredInPlayer = 1u << 0,
    // A player that runs managed code (the bundle has a managed runtime to start).
    kHookRequiredWithScripting = 1u << 1,
    // Every player run, from the end of the shell's launch on: what launch installs, so the check
    // made once the modules are installed does not ask for it yet.
    kHookRequiredOnceLaunched = 1u << 2,
    // Runs on the Metal device, from the end of launch on (the shell's Metal displays).
    kHookRequiredOnMetal = 1u << 3,
};

struct HookEntry
{
    const char* name;
    uint32_t requiredIn;
    bool (*isInstalled)();
};

// One struct's entries. Tables are static objects of the struct's own file; they link themselves
// into the process's catalogue when constructed and unlink when destroyed.
class HookTable
{
public:
    template <size_t Count>
    HookTable(const char* name, const HookEntry (&entries)[Count]) : HookTable(name, entries, Count)
    {
    }
    HookTable(const char* name, const HookEntry* entries, size_t count);
    ~HookTable();
    HookTable(const HookTable&) = delete;
    HookTable& operator=(const HookTable&) = delete;

    const char* Name() const { return m_Name; }
    const HookEntry* Entries() const { return m_Entries; }
    size_t Count() const { return m_Count; }

    static const HookTable* First();
    const HookTable* Next() const { return m_Next; }

private:
    const char* m_Name;
    const HookEntry* m_Entries;
    size_t m_Count;
    HookTable* m_Next;
};

// The "Table.entry" names, separated by ", ", of the catalogue's entries that are not installed:
// those the configuration requires, and the others. Returns how many required ones are missing.
size_t FindAbsentHooks(uint32_t configuration, core::string& missingRequired, core::string& absentOptional);

// Logs the missing required hooks as the reason start-up stops; true when none is missing.
bool CheckRequiredHooks(uint32_t configuration);

// Prints the entries that are not installed and not required in the configuration, one line per
// table in name order (the player's "-verbose").
void PrintAbsentOptionalHooks(uint32_t configuration);

// Member declaration for a services struct's .def line.
#define ENGINE_HOOK_MEMBER(returnType, name, parameters, requirement) returnType(*name) parameters = nullptr;
// Catalogue entry for the member of the services object `object`.
#define ENGINE_HOOK_CATALOG_ENTRY(object, returnType, name, parameters, requirement)                                   \
    HookEntry{#name, (requirement), [] { return (object).name != nullptr; }},

// For Runtime/Core/Modules/HookTableDefinition.inc: names made from the table's struct name.
#define ENGINE_HOOK_PASTE_TOKENS(a, b) a##b
#define ENGINE_HOOK_PASTE(a, b) ENGINE_HOOK_PASTE_TOKENS(a, b)
#define ENGINE_HOOK_STRING_TOKEN(a) #a
#define ENGINE_HOOK_STRING(a) ENGINE_HOOK_STRING_TOKEN(a)
