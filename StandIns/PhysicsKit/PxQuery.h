#pragma once
// The kit's scene queries: hit records, hit callbacks with their touch buffers, query flags and the
// filter callback that is asked before (pre) and after (post) a shape's exact test.
#include "StandIns/PhysicsKit/PxTypes.h"

namespace physx
{
class PxRigidActor;
class PxShape;

struct PxHitFlag
{
    enum Enum
    {
        ePOSITION = 1,
        eNORMAL = 2,
        eDISTANCE = 4,
        eUV = 8,
        eASSUME_NO_INITIAL_OVERLAP = 16,
        eMESH_MULTIPLE = 32,
        eMESH_ANY = 64,
        eMESH_BOTH_SIDES = 128,
        ePRECISE_SWEEP = 256,
        eMTD = 512,
        eDEFAULT = ePOSITION | eNORMAL | eDISTANCE
    };
};
typedef PxU16 PxHitFlags;

struct PxQueryFlag
{
    enum Enum
    {
        eSTATIC = 1,
        eDYNAMIC = 2,
        ePREFILTER = 4,
        ePOSTFILTER = 8,
        eANY_HIT = 16,
        eNO_BLOCK = 32
    };
};
typedef PxU16 PxQueryFlags;

struct PxQueryHitType
{
    enum Enum
    {
        eNONE = 0,
        eTOUCH = 1,
        eBLOCK = 2
    };
};

struct PxQueryHit
{
    PxRigidActor* actor = nullptr;
    PxShape* shape = nullptr;
    // The cooked triangle of a mesh hit; 0xFFFFFFFF for other shapes.
    PxU32 faceIndex = 0xFFFFFFFFu;
};

struct PxLocationHit : PxQueryHit
{
    PxHitFlags flags = 0;
    PxVec3 position;
    PxVec3 normal;
    PxReal distance = 0.0f;
};

struct PxRaycastHit : PxLocationHit
{
    // Barycentric coordinates on a mesh triangle: position = (1 - u - v) p0 + u p1 + v p2.
    PxReal u = 0.0f, v = 0.0f;
};

struct PxOverlapHit : PxQueryHit
{
};

struct PxQueryFilterData
{
    PxQueryFilterData() : flags(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC) {}
    PxQueryFilterData(const PxFilterData& d, PxQueryFlags f) : data(d), flags(f) {}
    explicit PxQueryFilterData(PxQueryFlags f) : flags(f) {}
    PxFilterData data;
    PxQueryFlags flags;
};

class PxQueryFilterCallback
{
public:
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape,
                                           const PxRigidActor* actor, PxHitFlags& queryFlags) = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;
    virtual ~PxQueryFilterCallback() {}
};

// The closest blocking hit goes to block; touches fill the buffer, which is handed to
// processTouches whenever it is full and once at the end (returning false ends the query).
template <class Hit> class PxHitCallback
{
public:
    PxHitCallback(Hit* touchBuffer, PxU32 touchCount)
        : hasBlock(false), touches(touchBuffer), maxNbTouches(touchCount), nbTouches(0)
    {
    }
    virtual bool processTouches(const Hit* buffer, PxU32 count) = 0;
    virtual void finalizeQuery() {}
    virtual ~PxHitCallback() {}
    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }

    Hit block;
    bool hasBlock;
    Hit* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches;
};

template <class Hit> class PxHitBuffer : public PxHitCallback<Hit>
{
public:
    PxHitBuffer(Hit* touchBuffer = nullptr, PxU32 touchCount = 0) : PxHitCallback<Hit>(touchBuffer, touchCount) {}
    bool processTouches(const Hit*, PxU32) override { return false; }
};

typedef PxHitCallback<PxRaycastHit> PxRaycastCallback;
typedef PxHitCallback<PxOverlapHit> PxOverlapCallback;
typedef PxHitBuffer<PxRaycastHit> PxRaycastBuffer;
typedef PxHitBuffer<PxOverlapHit> PxOverlapBuffer;
} // namespace physx
