// The particle system tests' fixture over the shared particle world, and a recorder of log messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemManager.h"
#include "Modules/ParticleSystem/TestSupport/ParticleTestWorld.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"

// A particle as the module tests place it: its position and velocity, its age (percent of its life),
// lifetime and random seed; no animated velocity, birth size 1.
struct PlacedParticle
{
    Vector3f position;
    Vector3f velocity;
    float age;
    // Must not be 0, since FillParticles stores its reciprocal.
    float lifetime;
    uint32_t seed;
};

// Sets the buffer's particle count to the list's size and writes particle i of the list to index i
// of each stream it fills. Of the size, only the x stream is written.
inline void FillParticles(ParticleBuffer& buffer, const std::vector<PlacedParticle>& particles)
{
    buffer.Reserve(32);
    buffer.Resize(particles.size());
    for (size_t i = 0; i < particles.size(); ++i)
    {
        const PlacedParticle& p = particles[i];
        buffer.position.x[i] = p.position.x;
        buffer.position.y[i] = p.position.y;
        buffer.position.z[i] = p.position.z;
        buffer.velocity.x[i] = p.velocity.x;
        buffer.velocity.y[i] = p.velocity.y;
        buffer.velocity.z[i] = p.velocity.z;
        buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
        buffer.agePercent[i] = p.age;
        // The buffer keeps the reciprocal of the lifetime: a particle placed with lifetime 4
        // stores 0.25.
        buffer.inverseStartLifetime[i] = 1.0f / p.lifetime;
        buffer.randomSeed[i] = p.seed;
        buffer.size.x[i] = 1.0f;
    }
}

// The messages logged while it lives, kept from the console.
class ParticleLogRecorder
{
public:
    // The current hook is read in the initialiser, before the body replaces it. Registration hands
    // out this object's address, so a recorder has to stay where it was built until its destructor
    // runs.
    ParticleLogRecorder() : m_PreviousHook(GetConsoleHook())
    {
        GetLogHandlerCallbacks().Register(nullptr, &ParticleLogRecorder::Record, this);
        SetConsoleHook(&ParticleLogRecorder::Swallow);
    }
    // Puts back the hook found at construction, so nested recorders must end in reverse order.
    // Unregister takes the same function and object pair that was registered.
    ~ParticleLogRecorder()
    {
        SetConsoleHook(m_PreviousHook);
        GetLogHandlerCallbacks().Unregister(&ParticleLogRecorder::Record, this);
    }
    // Counts whole messages equal to the text, repeats included: with "a", "a" and "ab" recorded,
    // "a" gives 2.
    size_t Count(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : lines)
            n += line == text ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;

private:
    // Static, as the callback is a plain function; self is the pointer given to Register. The log
    // type is ignored, so messages are kept whatever their severity.
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        static_cast<ParticleLogRecorder*>(self)->lines.push_back(record.message);
    }
    static bool Swallow(int, const char*, va_list) { return false; }
    ConsoleHookFunc m_PreviousHook;
};

// The test framework builds a new fixture for each test, so SetUp and TearDown give every test its
// own world.
class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { m_World = new ParticleTestWorld(); }
    void TearDown() override { delete m_World; }

    static ParticleSystem* NewSystem() { return ParticleTestWorld::NewSystem(); }
    static ParticleSystem* NewSystemOnGameObject(bool active = true)
    {
        return ParticleTestWorld::NewSystemOnGameObject(active);
    }

    // The system must sit on a game object, as one from NewSystemOnGameObject does; the cast
    // itself checks nothing.
    static Transform* TransformOf(ParticleSystem& system)
    {
        return static_cast<Transform*>(system.GetGameObject().GetTransformComponent());
    }

    static void Destroy(Object* object) { DestroyObjectImmediate(object, true); }

private:
    // Owned: created in SetUp, deleted in TearDown.
    ParticleTestWorld* m_World = nullptr;
};
