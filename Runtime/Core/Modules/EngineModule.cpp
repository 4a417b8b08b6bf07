// The module registrar's record of earlier slot values and the host that gives them back.
#include "Runtime/Core/Modules/EngineModule.h"

#include "Runtime/Core/Log/LogMessage.h"

// Records what each slot held before a module changed it and undoes the changes on removal.
// Registrations append to one list of saved bytes and removal steps, which Remove replays
// backwards. This pointer lets one host at a time install.
static const ModuleHost* s_InstalledHost = nullptr;

void ModuleRegistrar::Save(void* slot, size_t size)
{
    SavedSlot saved = {};
    saved.slot = slot;
    saved.size = size;
    // Has to run before the slot is written, or the new value would be saved as the old one.
    std::memcpy(saved.bytes, slot, size);
    m_Saved.push_back(saved);
}

void ModuleRegistrar::AtRemoval(ModuleStep step)
{
    SavedSlot saved = {};
    saved.removal = step;
    m_Saved.push_back(saved);
}

ModuleHost::~ModuleHost()
{
    Remove();
}

bool ModuleHost::Install(EngineModuleList modules)
{
    if (s_InstalledHost != nullptr && s_InstalledHost != this)
    {
        ErrorString("Modules were not installed: another set of modules is installed.");
        return false;
    }
    s_InstalledHost = this;
    for (size_t i = 0; i < modules.count; ++i)
    {
        m_CurrentLibrary = modules.modules[i].library;
        modules.modules[i].registration(*this);
    }
    m_CurrentLibrary = "";
    return true;
}

void ModuleHost::Remove()
{
    // Backwards, so a slot set from A to B to C gets B and then A back.
    for (size_t i = m_Saved.size(); i-- > 0;)
    {
        const SavedSlot& saved = m_Saved[i];
        if (saved.slot != nullptr)
            std::memcpy(saved.slot, saved.bytes, saved.size);
        else
            saved.removal();
    }
    m_Saved.clear();
    m_RegistrationSteps.clear();
    m_StartupSteps.clear();
    m_ShutdownSteps.clear();
    if (s_InstalledHost == this)
        s_InstalledHost = nullptr;
}

const ModuleHost* ModuleHost::Installed()
{
    return s_InstalledHost;
}
