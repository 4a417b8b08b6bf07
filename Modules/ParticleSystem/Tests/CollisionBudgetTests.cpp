// The frame's world-collision budget by quality: every frame at high quality, one frame in five at
// low quality, from the current quality level's particle raycast budget.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/TestSupport/ParticleTestWorld.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
void RegisterQualityClasses()
{
    RegisterGameManagerClasses();
    RegisterQualitySettingsClass();
}

class CollisionBudgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World = new ParticleTestWorld(ParticleTestWorld::kSystemsOnly, &RegisterQualityClasses);
        m_Quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetClassTypeRecord(),
                                                                  QualitySettings::GetClassTypeRecord(), 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
        m_Quality->SetDefaultValues();
        SetManagerInTable(kQualitySettingsSlot, m_Quality);
    }
    void TearDown() override
    {
        SetManagerInTable(kQualitySettingsSlot, nullptr);
        DestroyObjectImmediate(m_Quality, true);
        delete m_World;
    }

    // A playing system of `count` particles colliding with the world at the quality.
    static ParticleSystem* WorldCollider(int32_t quality, size_t count)
    {
        ParticleSystem* system = ParticleTestWorld::NewSystemOnGameObject();
        CollisionModule& collision = system->GetModules().collision;
        collision.enabled = true;
        collision.type = kParticleCollisionWorld;
        collision.quality = quality;
        system->GetParticleBuffer().Reserve(32);
        system->GetParticleBuffer().Resize(count);
        return system;
    }

    ParticleTestWorld* m_World = nullptr;
    QualitySettings* m_Quality = nullptr;
};
} // namespace

TEST_F(CollisionBudgetTest, LowQualityQueriesOneFrameInFive)
{
    ParticleSystem* high = WorldCollider(0, 10);
    ParticleSystem* low = WorldCollider(2, 10);
    const int32_t pool = m_Quality->GetCurrent().particleRaycastBudget;
    ASSERT_GT(pool, 10);
    std::vector<int32_t> highBudgets, lowBudgets;
    for (int frame = 0; frame < 10; ++frame)
    {
        ParticleSystem::DistributeCollisionBudget();
        highBudgets.push_back(high->GetCollisionBudget());
        lowBudgets.push_back(low->GetCollisionBudget());
    }
    EXPECT_EQ(highBudgets, std::vector<int32_t>(10, 10));
    // The quality is new in the first frame: the countdown starts at 4, so frames 5 and 10 query.
    EXPECT_EQ(lowBudgets, (std::vector<int32_t>{0, 0, 0, 0, 10, 0, 0, 0, 0, 10}));
    DestroyObjectImmediate(high, true);
    DestroyObjectImmediate(low, true);
}
