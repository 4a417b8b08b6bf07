/*
 * Builds the foundation, the physics object and the material before each test and releases the
 * physics object and then the foundation after it. The allocator, the error callback and the
 * dispatcher are members of the fixture, so a test can read live allocations, reported errors and
 * task names at any moment. The helpers fill a scene made by MakeScene, and Step then drives it
 * through simulate and fetchResults in pairs.
 */
#pragma once
// The kit stand-in tests' fixture: a foundation over a counting allocator, a physics object and a
// material, scenes whose tasks run at once on the stepping thread, and a few bodies to put in them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "StandIns/PhysicsKit/PxPhysics.h"

namespace physx
{
class CountingAllocator : public PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++m_Live;
        ++m_Total;
        // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20
        // becomes 32 and 16 stays 16.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* ptr) override
    {
        --m_Live;
        std::free(ptr);
    }
    // Allocations less deallocations, counted in calls and not in bytes, so 0 means that
    // everything came back.
    int m_Live = 0;
    int m_Total = 0;
};

class RecordingErrors : public PxErrorCallback
{
public:
    void reportError(PxErrorCode::Enum code, const char* message, const char*, int) override
    {
        m_Codes.push_back(code);
        // The text is copied into a string and can be read after the reporting call has ended.
        m_Messages.push_back(message);
    }
    std::vector<int> m_Codes;
    std::vector<std::string> m_Messages;
};

// Runs every task at once on the submitting thread and counts them.
class InlineDispatcher : public PxCpuDispatcher
{
public:
    void submitTask(PxBaseTask& task) override
    {
        // Noted before run and release, since either may submit a further task; the names thus
        // stay in order of submission.
        m_Names.push_back(task.getName());
        task.run();
        task.release();
    }
    PxU32 getWorkerCount() const override { return 1; }
    std::vector<std::string> m_Names;
};

inline PxFilterFlags CollideAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                                PxPairFlags& flags, const void*, PxU32)
{
    flags = PxPairFlag::eCONTACT_DEFAULT | PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST |
            PxPairFlag::eNOTIFY_CONTACT_POINTS;
    return PxFilterFlag::eDEFAULT;
}

class PhysicsKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Foundation = PxCreateFoundation(PX_PHYSICS_VERSION, m_Allocator, m_Errors);
        ASSERT_NE(m_Foundation, nullptr);
        m_Physics = PxCreatePhysics(PX_PHYSICS_VERSION, *m_Foundation, PxTolerancesScale());
        ASSERT_NE(m_Physics, nullptr);
        m_Material = m_Physics->createMaterial(0.6f, 0.6f, 0.0f);
    }
    void TearDown() override
    {
        // A test may release the physics object itself, but must then set the pointer to null, or
        // it would be released twice.
        if (m_Physics != nullptr)
            m_Physics->release();
        m_Foundation->release();
    }

    PxScene* MakeScene(PxSimulationFilterShader shader = &CollideAll)
    {
        PxSceneDesc desc(m_Physics->getTolerancesScale());
        desc.gravity = PxVec3(0.0f, -9.81f, 0.0f);
        desc.filterShader = shader;
        desc.cpuDispatcher = &m_Dispatcher;
        return m_Physics->createScene(desc);
    }

    PxRigidDynamic* AddBox(PxScene& scene, const PxVec3& position, PxU32 word0 = 0)
    {
        PxRigidDynamic* body = m_Physics->createRigidDynamic(PxTransform(position));
        PxShape* shape = m_Physics->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *m_Material);
        shape->setSimulationFilterData(PxFilterData(word0, 0, 0, 0));
        body->attachShape(*shape);
        // This comes after attachShape because the inertia is worked out from the shapes on the
        // body.
        PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
        scene.addActor(*body);
        return body;
    }

    void AddGround(PxScene& scene, PxU32 word0 = 0)
    {
        // The plane faces +X in its actor; a quarter turn about Z makes it face +Y.
        PxRigidStatic* ground =
            m_Physics->createRigidStatic(PxTransform(PxVec3(), PxQuat(0, 0, 0.70710677f, 0.70710677f)));
        PxShape* shape = m_Physics->createShape(PxPlaneGeometry(), *m_Material);
        shape->setSimulationFilterData(PxFilterData(word0, 0, 0, 0));
        ground->attachShape(*shape);
        scene.addActor(*ground);
    }

    // Each step is 0.02 s, so 50 steps make one second. A failed ASSERT leaves only this function,
    // and the calling test goes on.
    static void Step(PxScene& scene, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            ASSERT_TRUE(scene.simulate(0.02f));
            ASSERT_TRUE(scene.fetchResults(true));
        }
    }

    // The foundation and the scenes use these three objects in place, so they must outlive both.
    CountingAllocator m_Allocator;
    RecordingErrors m_Errors;
    InlineDispatcher m_Dispatcher;
    PxFoundation* m_Foundation = nullptr;
    PxPhysics* m_Physics = nullptr;
    PxMaterial* m_Material = nullptr;
};
} // namespace physx
