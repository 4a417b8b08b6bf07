// Feeds arbitrary bytes to the 3D physics settings readers, then uses what was read the way the
// kit does: the layer test over every pair (and beyond the 32 layers), the simulation filter over
// layer words, the awake that pushes gravity to the scene, and the writer.
#include <cstddef>
#include <cstdint>

#include "Modules/Physics/Fuzz/PhysicsFuzzSupport.h"
#include "Modules/Physics/PhysicsFilterShader.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static PhysicsFuzzScope* scope = new PhysicsFuzzScope();
    SilencePhysicsFuzzLog();
    // Bit 0: safe reader; bit 1: the other byte order.
    const uint8_t mode = data[0];
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    PhysicsManager* manager = scope->NewManager();
    ReadObjectBytes(*manager, data + 1, size - 1, (mode & 1) != 0, flags);
    manager->AwakeAfterLoad(0);
    int ignored = 0;
    for (int32_t a = -1; a <= 33; ++a)
        for (int32_t b = -1; b <= 33; b += 5)
            ignored += manager->GetIgnoreLayerCollision(a, b) ? 1 : 0;
    for (uint32_t layer = 0; layer < 40; ++layer)
    {
        physx::PxPairFlags pairFlags = 0;
        PhysicsSimulationFilterShader(0, physx::PxFilterData(layer, 0, 0, 0), 0x20,
                                      physx::PxFilterData(layer * 7 % 32, 0, 0x5, 0), pairFlags, nullptr, 0);
    }
    dynamic_array<uint8_t> written = WriteObjectBytes(*manager, flags);
    (void)written;
    (void)ignored;
    scope->Destroy(manager);
    return 0;
}
