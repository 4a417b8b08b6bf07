// The sprite ID pool, made at runtime initialisation and freed at cleanup.
#include "Runtime/Graphics/Sprite/SpriteIDGenerator.h"

#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
struct SpriteIDPool : IndexPool
{
    SpriteIDPool() : IndexPool(kMemSprites) {}
};

RuntimeStatic<SpriteIDPool> s_SpriteIDGenerator("Sprite", "SpriteIDGenerator", RuntimeStaticBase::kCreateAtInitialize);
} // namespace

IndexPool& GetSpriteIDGenerator()
{
    // Tests and tools that never run the start-up still load sprites.
    return *s_SpriteIDGenerator.GetOrCreate();
}
