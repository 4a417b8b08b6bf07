#pragma once
// The kit's tasks: reference-counted light tasks with continuations, the task manager that hands a
// task whose count reaches zero to the CPU dispatcher, and the dispatcher interface the user gives.
#include <atomic>

#include "StandIns/PhysicsKit/PxTypes.h"

namespace physx
{
class PxBaseTask;

class PxCpuDispatcher
{
public:
    virtual ~PxCpuDispatcher() {}
    // The dispatcher runs the task once (run, then release), on any thread.
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
};

class PxTaskManager
{
public:
    explicit PxTaskManager(PxCpuDispatcher* dispatcher) : m_Dispatcher(dispatcher) {}
    PxCpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }
    // Without a dispatcher the task runs and is released on the calling thread.
    void dispatch(PxBaseTask& task);

private:
    PxCpuDispatcher* m_Dispatcher;
};

class PxBaseTask
{
public:
    virtual ~PxBaseTask() {}
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void addReference() = 0;
    virtual void removeReference() = 0;
    virtual PxI32 getReference() const = 0;
    virtual void release() = 0;
    PxTaskManager* getTaskManager() const { return mTm; }

protected:
    PxTaskManager* mTm = nullptr;
};

// A task that runs when its count drops to zero and then drops one reference of its continuation.
class PxLightCpuTask : public PxBaseTask
{
public:
    PxLightCpuTask() : mCont(nullptr), mRefCount(0) {}

    void setContinuation(PxTaskManager& manager, PxBaseTask* continuation)
    {
        mRefCount = 1;
        mCont = continuation;
        mTm = &manager;
        if (mCont != nullptr)
            mCont->addReference();
    }
    PxBaseTask* getContinuation() const { return mCont; }

    void addReference() override { ++mRefCount; }
    void removeReference() override
    {
        if (--mRefCount == 0 && mTm != nullptr)
            mTm->dispatch(*this);
    }
    PxI32 getReference() const override { return mRefCount.load(); }
    void release() override
    {
        if (mCont != nullptr)
            mCont->removeReference();
    }

protected:
    PxBaseTask* mCont;
    std::atomic<PxI32> mRefCount;
};
} // namespace physx
