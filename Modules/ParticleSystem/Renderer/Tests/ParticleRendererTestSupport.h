// The particle renderer tests' fixture: a recording null device, the object world with particle
// systems and their renderers on active game objects, and the log.
#pragma once

#include <gtest/gtest.h>

#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/TestSupport/DrawRecordingDevice.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"

// Gives each particle renderer test a recording device and a fresh object world, with helpers that
// fill a particle buffer or make renderers, alone or beside a particle system. SetUp resets hooks
// and caps before it installs the device in both device slots, and builds the world last, so
// objects can be produced only after it. TearDown deletes the world while the device is still
// installed, then clears both slots. A derived fixture that keeps objects destroys them before it
// calls this TearDown.
class ParticleRendererTest : public ::testing::Test
{
public:
    // Appends live particles at the positions, with the ages in percent of their lifetimes.
    static void AddParticlesTo(ParticleBuffer& buffer, const std::vector<Vector3f>& positions,
                               const std::vector<float>& ages = {}, float size = 1.0f)
    {
        // Particles already in the buffer stay: with 3 there and 2 positions, the size becomes 5
        // and entries 3 and 4 are written.
        const size_t first = buffer.GetParticleCount();
        buffer.Resize(first + positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const size_t k = first + i;
            buffer.position.x[k] = positions[i].x;
            buffer.position.y[k] = positions[i].y;
            buffer.position.z[k] = positions[i].z;
            buffer.velocity.x[k] = buffer.velocity.y[k] = buffer.velocity.z[k] = 0.0f;
            buffer.animatedVelocity.x[k] = buffer.animatedVelocity.y[k] = buffer.animatedVelocity.z[k] = 0.0f;
            buffer.rotation.z[k] = 0.0f;
            buffer.size.x[k] = size;
            if (buffer.hasSize3D)
                buffer.size.y[k] = buffer.size.z[k] = size;
            buffer.color[k] = 0xFFFFFFFFu;
            // The seed follows the index in the whole buffer, so a second call doesn't repeat the
            // first call's seeds: entry 3 gets 1003.
            buffer.randomSeed[k] = uint32_t(1000 + k);
            // The ages may be fewer than the positions; particles past the end of the list are 10
            // percent old.
            buffer.agePercent[k] = i < ages.size() ? ages[i] : 10.0f;
            buffer.inverseStartLifetime[k] = 1.0f;
        }
    }

protected:
    void SetUp() override
    {
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        ResetMeshDrawCaps();
        SetGfxDevice(&device);
        SetBackendGfxDevice(&device);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        m_World = new ParticleTestWorld(ParticleTestWorld::kWithRenderers, m_ExtraClasses);
    }
    void TearDown() override
    {
        device.EndDynamicGeometryChunk();
        delete m_World;
        m_World = nullptr;
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        ResetMeshDrawCaps();
        ResetGraphicsCaps();
    }

    template <class T> static T* Produce()
    {
        // The cast is unchecked, so the record passed must be T's own, and T must be among the
        // classes registered in SetUp.
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        return object;
    }
    static ParticleSystemRenderer* NewRenderer() { return Produce<ParticleSystemRenderer>(); }
    // A particle system and its renderer on an active game object.
    static ParticleSystemRenderer* NewSystemWithRenderer(const Vector3f& position = Vector3f::zero)
    {
        GameObject* gameObject = Produce<GameObject>();
        Transform* transform = Produce<Transform>();
        gameObject->AddComponentInternal(transform);
        transform->SetPosition(position);
        // The system is in place before the object is activated; the renderer is added afterwards,
        // to an object that is already active.
        gameObject->AddComponentInternal(Produce<ParticleSystem>());
        gameObject->Activate();
        return static_cast<ParticleSystemRenderer*>(
            AddComponent(*gameObject, ParticleSystemRenderer::GetClassTypeRecord(), nullptr));
    }
    DrawRecordingDevice device;
    // A fixture's own classes (textures, sprites), registered with the world's; set before SetUp.
    void (*m_ExtraClasses)() = nullptr;

private:
    ParticleTestWorld* m_World = nullptr;
};
