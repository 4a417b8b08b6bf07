#pragma once
// Broad phase: the dynamic tree plus a buffer of proxies that moved since the last
// update; UpdatePairs turns their overlaps into new candidate pairs, reported once
// each in ascending (proxyIdA, proxyIdB) order.
#include <cstdint>
#include <vector>

#include "Modules/Physics2D/Solver/Collision/b2DynamicTree.h"

struct b2Pair
{
    int32_t proxyIdA; // the smaller id
    int32_t proxyIdB;
};

// Receives the new pairs (the contact manager).
class b2PairCallback
{
public:
    virtual ~b2PairCallback() = default;
    virtual void AddPair(void* proxyUserDataA, void* proxyUserDataB) = 0;
    // True when AddPair is sure to take no pair of these proxies, seen from any thread
    // while the pair search runs (which changes nothing AddPair reads); the search on
    // job workers leaves such pairs out. False where unsure.
    virtual bool RejectsPair(void* proxyUserDataA, void* proxyUserDataB) const
    {
        (void)proxyUserDataA;
        (void)proxyUserDataB;
        return false;
    }
};

class b2BroadPhase : private b2TreeQueryCallback
{
public:
    enum
    {
        e_nullProxy = -1
    };

    b2BroadPhase();
    ~b2BroadPhase() override;
    b2BroadPhase(const b2BroadPhase&) = delete;
    b2BroadPhase& operator=(const b2BroadPhase&) = delete;

    int32_t CreateProxy(const b2AABB& aabb, void* userData);
    void DestroyProxy(int32_t proxyId);
    // Moves the proxy; pairs are looked for again when it left its fat box.
    void MoveProxy(int32_t proxyId, const b2AABB& aabb, const b2Vec2& displacement);
    // Looks for the proxy's pairs again at the next update.
    void TouchProxy(int32_t proxyId);
    // Forgets every pending move (the contact manager's destroy-all).
    void ClearMoveBuffer() { m_MoveCount = 0; }

    const b2AABB& GetFatAABB(int32_t proxyId) const { return m_Tree.GetFatAABB(proxyId); }
    void* GetUserData(int32_t proxyId) const { return m_Tree.GetUserData(proxyId); }
    bool TestOverlap(int32_t proxyIdA, int32_t proxyIdB) const;
    int32_t GetProxyCount() const { return m_ProxyCount; }
    int32_t GetMoveCount() const { return m_MoveCount; }
    const int32_t* GetMoveBuffer() const { return m_MoveBuffer; }

    void UpdatePairs(b2PairCallback* callback);
    // How the pair search finds the pairs: one query per moved proxy, or one walk over the
    // tree's overlapping pairs of nodes once enough proxies moved (the default, for every
    // broad phase). Both find the same pairs; tests compare them. Returns the previous setting.
    enum PairSearch
    {
        e_pairSearchAuto,
        e_pairSearchQueries,
        e_pairSearchWalk
    };
    static PairSearch SetPairSearch(PairSearch search);
    void Query(b2TreeQueryCallback* callback, const b2AABB& aabb) const { m_Tree.Query(callback, aabb); }
    void RayCast(b2TreeRayCastCallback* callback, const b2RayCastInput& input) const
    {
        m_Tree.RayCast(callback, input);
    }

    int32_t GetTreeHeight() const { return m_Tree.GetHeight(); }
    int32_t GetTreeBalance() const { return m_Tree.GetMaxBalance(); }
    float GetTreeQuality() const { return m_Tree.GetAreaRatio(); }
    const b2DynamicTree& GetTree() const { return m_Tree; }

private:
    void BufferMove(int32_t proxyId);
    void UnBufferMove(int32_t proxyId);
    bool QueryCallback(int32_t proxyId) override;

    b2DynamicTree m_Tree;
    int32_t m_ProxyCount;

    int32_t* m_MoveBuffer;
    int32_t m_MoveCapacity;
    int32_t m_MoveCount;

    b2Pair* m_PairBuffer;
    int32_t m_PairCapacity;
    int32_t m_PairCount;

    int32_t m_QueryProxyId;
    // Per proxy id, whether the pair search queries it this pass (all clear outside it).
    std::vector<uint8_t> m_Queried;

    // The pair search on job workers: each job queries a run of the move buffer into a
    // buffer of its own, and the buffers are joined before the pairs are sorted.
    struct QueryJobs;
    static void QueryJob(void* userData, unsigned index);
    void AddToPairBuffer(const b2Pair& pair);
    // From this many buffered moves on, the pair search runs on the job workers, each job
    // with at least kMinMovesPerJob of them.
    static constexpr int32_t kParallelQueryMinMoves = 256;
    static constexpr int32_t kMinMovesPerJob = 64;
    static constexpr int32_t kMaxQueryJobs = 64;
    // The walk covers the whole tree, the queries only the moved proxies' parts of it: the
    // walk is taken from this share of moved proxies on (in quarters of all proxies).
    static constexpr int32_t kPairWalkMinMovedQuarters = 1;
    // The number of pair-search jobs for the buffered moves, and the jobs run, each into its
    // buffer of m_JobPairs, which are then joined into the pair buffer.
    int32_t PairJobCount(int32_t workers) const;
    void RunPairJobs(void (*job)(void*, unsigned), void* jobs, int32_t jobCount);
    static constexpr int32_t kWalkSeedsPerJob = 8;
    bool UsesPairWalk() const;
    // The pairs of the moved proxies (marked in m_Queried) in one walk over the tree, split
    // into jobs when there are workers; the jobs leave out pairs the filter rejects.
    void WalkMovedPairs(const b2PairCallback* filter, int32_t workers);
    struct WalkJobs;
    static void WalkJob(void* userData, unsigned index);
    std::vector<int32_t> m_WalkSeeds;
    // The pairs of the moved proxies first..last, into pairs, less those the callback
    // (when given) rejects.
    void QueryMoved(int32_t first, int32_t last, std::vector<b2Pair>& pairs, const b2PairCallback* filter) const;
    std::vector<std::vector<b2Pair>> m_JobPairs;
};
