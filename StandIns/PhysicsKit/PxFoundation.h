#pragma once
// The kit's foundation: the allocator and error callbacks it is started with, its error level, and
// the one foundation a process may hold. Bullet's own allocations go through the same allocator.
#include <cstddef>

#include "StandIns/PhysicsKit/PxTypes.h"

// The only kit version this stand-in answers to.
#define PX_PHYSICS_VERSION 0x03030300u

namespace physx
{
struct PxErrorCode
{
    enum Enum
    {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128,
        eMASK_ALL = -1
    };
};

class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() {}
    // Blocks must be 16-byte aligned.
    virtual void* allocate(size_t size, const char* typeName, const char* filename, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() {}
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

class PxFoundation
{
public:
    PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errors);
    void release();

    // Codes outside the mask never reach the error callback.
    void setErrorLevel(PxErrorCode::Enum mask) { m_ErrorLevel = mask; }
    PxErrorCode::Enum getErrorLevel() const { return m_ErrorLevel; }
    PxAllocatorCallback& getAllocatorCallback() const { return m_Allocator; }
    PxErrorCallback& getErrorCallback() const { return m_Errors; }

private:
    ~PxFoundation() = default;

    PxAllocatorCallback& m_Allocator;
    PxErrorCallback& m_Errors;
    PxErrorCode::Enum m_ErrorLevel;
};

// Null (reported) for another version or while a foundation exists.
PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errors);
PxFoundation* PxGetFoundation();
} // namespace physx
