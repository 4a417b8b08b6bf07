// Counting and freeing of the realtime GI light falloff table.
#include "Runtime/Graphics/Lighting/Lights/LightFalloffTable.h"

#include "Runtime/Core/Memory/MemoryManager.h"

// Creates the table with one reference and destroys it, values first, when the last reference
// goes.
OrvixInputLightFalloffTable* OrvixInputLightFalloffTable::Create(float* values)
{
    return EngineNew<OrvixInputLightFalloffTable>(kMemGI, values);
}

void OrvixInputLightFalloffTable::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder.
    if (m_RefCount.fetch_sub(1) != 1)
        return;
    ReleaseValues();
    EngineDelete(this, kMemGI);
}

void OrvixInputLightFalloffTable::ReleaseValues()
{
    ENGINE_FREE(kMemGI, m_Values);
    m_Values = nullptr;
}
