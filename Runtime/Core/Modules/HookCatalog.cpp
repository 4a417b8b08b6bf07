// The process's catalogue of services tables and the check of its required entries.
#include "Runtime/Core/Modules/HookCatalog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"

// Keeps a linked list of the hook tables alive in the process and reports which of their entries
// are not installed. Tables link themselves in front of this head and unlink on destruction. The
// check and the printout both walk the list and ask each entry's own test, so the answer reflects
// the moment of the call. The head has a constant initial value, so it is ready before
// constructors of static tables in other files run.
static HookTable* s_FirstTable = nullptr;

HookTable::HookTable(const char* name, const HookEntry* entries, size_t count)
    : m_Name(name), m_Entries(entries), m_Count(count), m_Next(s_FirstTable)
{
    s_FirstTable = this;
}

HookTable::~HookTable()
{
    // Walks the links rather than the tables, so the head and a middle link are rewritten alike
    // and tables may go in any order.
    for (HookTable** link = &s_FirstTable; *link != nullptr; link = &(*link)->m_Next)
        if (*link == this)
        {
            *link = m_Next;
            return;
        }
}

const HookTable* HookTable::First()
{
    return s_FirstTable;
}

static void AppendName(core::string& list, const HookTable& table, const HookEntry& entry)
{
    if (!list.empty())
        list += ", ";
    list += table.Name();
    list += ".";
    list += entry.name;
}

// Appends to both strings without clearing them; the count covers the required entries alone.
size_t FindAbsentHooks(uint32_t configuration, core::string& missingRequired, core::string& absentOptional)
{
    size_t missing = 0;
    for (const HookTable* table = HookTable::First(); table != nullptr; table = table->Next())
        for (size_t i = 0; i < table->Count(); ++i)
        {
            const HookEntry& entry = table->Entries()[i];
            if (entry.isInstalled())
                continue;
            // One shared bit is enough: requiredIn 2 counts as optional for configuration 1 but as
            // required for 3. A requirement of 0 never matches.
            if ((entry.requiredIn & configuration) != 0)
            {
                AppendName(missingRequired, *table, entry);
                ++missing;
            }
            else
            {
                AppendName(absentOptional, *table, entry);
            }
        }
    return missing;
}

bool CheckRequiredHooks(uint32_t configuration)
{
    core::string missing, optional;
    const size_t count = FindAbsentHooks(configuration, missing, optional);
    if (count == 0)
        return true;
    core::string message("Start-up stopped: the required ");
    message += count == 1 ? "hook " : "hooks ";
    message += missing;
    message += count == 1 ? " is not installed." : " are not installed.";
    ErrorString(message.c_str());
    return false;
}

void PrintAbsentOptionalHooks(uint32_t configuration)
{
    std::vector<const HookTable*> tables;
    for (const HookTable* table = HookTable::First(); table != nullptr; table = table->Next())
        tables.push_back(table);
    // List order follows construction, which is not fixed across files; sorting by name makes the
    // output repeatable.
    std::sort(tables.begin(), tables.end(),
              [](const HookTable* a, const HookTable* b) { return std::strcmp(a->Name(), b->Name()) < 0; });
    PrintConsole("Optional hooks not installed (their steps are skipped):\n");
    for (const HookTable* table : tables)
    {
        core::string names;
        for (size_t i = 0; i < table->Count(); ++i)
        {
            const HookEntry& entry = table->Entries()[i];
            if (entry.isInstalled() || (entry.requiredIn & configuration) != 0)
                continue;
            if (!names.empty())
                names += ", ";
            names += entry.name;
        }
        if (!names.empty())
            PrintConsole("  %s: %s\n", table->Name(), names.c_str());
    }
}
