// Writes the 3D physics settings fuzzer's seed corpus with the manager's writer: the defaults,
// changed settings with a layer pair ignored, each under both readers and both byte orders.
// Usage: PhysicsManagerReadSeeds <folder>.
#include <cstdint>
#include <cstdio>
#include <string>

#include "Modules/Physics/Fuzz/PhysicsFuzzSupport.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    PhysicsFuzzScope scope;
    PhysicsManager* defaults = scope.NewManager();
    PhysicsManager* changed = scope.NewManager();
    changed->SetIgnoreLayerCollision(3, 9, true);
    changed->SetDefaultContactOffset(0.05f);
    int index = 0;
    for (PhysicsManager* manager : {defaults, changed})
        for (uint8_t mode = 0; mode < 4; ++mode)
        {
            const uint32_t flags = (mode & 2) ? 0x200u : 0u;
            const dynamic_array<uint8_t> bytes = WriteObjectBytes(*manager, flags);
            std::string seed(1, static_cast<char>(mode));
            seed.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            WriteSeed(folder, "seed" + std::to_string(index++), seed);
        }
    scope.Destroy(changed);
    scope.Destroy(defaults);
    return 0;
}
