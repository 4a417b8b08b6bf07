// Broad phase: move buffer, pair discovery and pair ordering.
#include "Modules/Physics2D/Solver/Collision/b2BroadPhase.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Modules/Physics2D/Solver/Common/b2Settings.h"
#include "Modules/Physics2D/Solver/Dynamics/b2SolverStages.h"
#include "Runtime/Core/Jobs/JobSystem.h"

// Collects the proxies that were created, moved or touched and, once per UpdatePairs, turns their
// fat box overlaps into candidate pairs. UpdatePairs marks the buffered proxies in m_Queried,
// finds pairs by one query per proxy or by one walk over the tree, on this thread or as jobs, then
// clears the marks and the move buffer. Whichever way they were found, the pairs end up in
// m_PairBuffer, where sorting makes their order repeatable and lets duplicates be dropped before
// AddPair is called. The jobs only read the tree and the marks, and each writes to a pair list of
// its own.
static const int32_t kInitialBufferCapacity = 16;

// Doubles a full buffer of count elements, keeping its contents.
static void* GrowBuffer(void* buffer, int32_t* capacity, int32_t count, size_t elementSize)
{
    *capacity *= 2;
    void* grown = b2Alloc(*capacity * static_cast<int32_t>(elementSize));
    // A plain byte copy, so the elements must be trivially copyable. The slots past count stay
    // uninitialised.
    memcpy(grown, buffer, count * elementSize);
    // The old block is gone after this, so callers must store the returned pointer over their own.
    b2Free(buffer);
    return grown;
}

b2BroadPhase::b2BroadPhase()
{
    m_ProxyCount = 0;

    // The capacity must start above zero, since GrowBuffer doubles it and zero would stay zero.
    m_PairCapacity = kInitialBufferCapacity;
    m_PairCount = 0;
    m_PairBuffer = static_cast<b2Pair*>(b2Alloc(m_PairCapacity * static_cast<int32_t>(sizeof(b2Pair))));

    m_MoveCapacity = kInitialBufferCapacity;
    m_MoveCount = 0;
    m_MoveBuffer = static_cast<int32_t*>(b2Alloc(m_MoveCapacity * static_cast<int32_t>(sizeof(int32_t))));

    m_QueryProxyId = e_nullProxy;
}

b2BroadPhase::~b2BroadPhase()
{
    b2Free(m_MoveBuffer);
    b2Free(m_PairBuffer);
}

int32_t b2BroadPhase::CreateProxy(const b2AABB& aabb, void* userData)
{
    int32_t proxyId = m_Tree.CreateProxy(aabb, userData);
    ++m_ProxyCount;
    // A new proxy counts as moved, so the next UpdatePairs looks for its first pairs.
    BufferMove(proxyId);
    return proxyId;
}

void b2BroadPhase::DestroyProxy(int32_t proxyId)
{
    // An unknown id must change neither the proxy count nor the move buffer.
    if (!m_Tree.IsProxy(proxyId))
    {
        m_Tree.DestroyProxy(proxyId); // logs
        return;
    }
    // The buffer must let go of the id before the tree frees it, or the next UpdatePairs would
    // look up a proxy that no longer exists.
    UnBufferMove(proxyId);
    --m_ProxyCount;
    m_Tree.DestroyProxy(proxyId);
}

void b2BroadPhase::MoveProxy(int32_t proxyId, const b2AABB& aabb, const b2Vec2& displacement)
{
    if (m_Tree.MoveProxy(proxyId, aabb, displacement))
        BufferMove(proxyId);
}

void b2BroadPhase::TouchProxy(int32_t proxyId)
{
    if (m_Tree.IsProxy(proxyId))
        BufferMove(proxyId);
}

bool b2BroadPhase::TestOverlap(int32_t proxyIdA, int32_t proxyIdB) const
{
    // A proxy held out of the tree overlaps nothing.
    if (!m_Tree.IsProxyInTree(proxyIdA) || !m_Tree.IsProxyInTree(proxyIdB))
        return false;
    // Fat boxes are compared, so true means only that the pair is still a candidate, not that the
    // shapes touch.
    return b2TestOverlap(m_Tree.GetFatAABB(proxyIdA), m_Tree.GetFatAABB(proxyIdB));
}

// Does not look for an earlier entry of the same proxy. A proxy can therefore be buffered several
// times, and UpdatePairs drops the repeated pairs that result.
void b2BroadPhase::BufferMove(int32_t proxyId)
{
    if (m_MoveCount == m_MoveCapacity)
        m_MoveBuffer = static_cast<int32_t*>(GrowBuffer(m_MoveBuffer, &m_MoveCapacity, m_MoveCount, sizeof(int32_t)));
    m_MoveBuffer[m_MoveCount] = proxyId;
    ++m_MoveCount;
}

// Overwrites entries instead of closing the gap, so m_MoveCount still counts them and each reader
// of the buffer has to skip e_nullProxy. The loop runs to the end because the id may be buffered
// more than once.
void b2BroadPhase::UnBufferMove(int32_t proxyId)
{
    for (int32_t i = 0; i < m_MoveCount; ++i)
    {
        if (m_MoveBuffer[i] == proxyId)
            m_MoveBuffer[i] = e_nullProxy;
    }
}

// Takes one hit of the query that UpdatePairs runs on its own thread; m_QueryProxyId must hold the
// proxy being queried. Returning true keeps the query going.
bool b2BroadPhase::QueryCallback(int32_t proxyId)
{
    // The moved proxy finds itself; that is no pair.
    if (proxyId == m_QueryProxyId)
        return true;

    if (m_PairCount == m_PairCapacity)
        m_PairBuffer = static_cast<b2Pair*>(GrowBuffer(m_PairBuffer, &m_PairCapacity, m_PairCount, sizeof(b2Pair)));

    // With the smaller id first, a pair looks the same from either side: proxy 7 finding 3 and
    // proxy 3 finding 7 both store (3, 7). Sorting then puts the copies next to each other.
    m_PairBuffer[m_PairCount].proxyIdA = b2Min(proxyId, m_QueryProxyId);
    m_PairBuffer[m_PairCount].proxyIdB = b2Max(proxyId, m_QueryProxyId);
    ++m_PairCount;
    return true;
}

// Shared by all query jobs and only read by them. It lives on the stack of UpdatePairs, so it must
// outlast the last job.
struct b2BroadPhase::QueryJobs
{
    b2BroadPhase* broadPhase;
    const b2PairCallback* filter;
    int32_t jobCount;
};

void b2BroadPhase::QueryJob(void* userData, unsigned index)
{
    const QueryJobs& jobs = *static_cast<const QueryJobs*>(userData);
    b2BroadPhase& broadPhase = *jobs.broadPhase;
    // Widened to 64 bits because the products below can exceed 32 bits.
    const int64_t moveCount = broadPhase.m_MoveCount;
    // Each job's end is computed like the next job's start, so the runs cover the buffer without
    // gaps or overlaps. With 300 moves and 4 jobs they are 0 to 75, 75 to 150, 150 to 225 and 225
    // to 300.
    const int32_t first = static_cast<int32_t>(moveCount * index / jobs.jobCount);
    const int32_t last = static_cast<int32_t>(moveCount * (index + 1) / jobs.jobCount);
    // No lock is needed: the job touches only its own list, and RunPairJobs has sized the outer
    // vector before the jobs start.
    std::vector<b2Pair>& pairs = broadPhase.m_JobPairs[index];
    pairs.clear();
    broadPhase.QueryMoved(first, last, pairs, jobs.filter);
}

void b2BroadPhase::QueryMoved(int32_t first, int32_t last, std::vector<b2Pair>& pairs,
                              const b2PairCallback* filter) const
{
    const uint8_t* queried = m_Queried.data();
    for (int32_t i = first; i < last; ++i)
    {
        const int32_t queryProxyId = m_MoveBuffer[i];
        if (queryProxyId == e_nullProxy || !m_Tree.IsProxyInTree(queryProxyId))
            continue;

        // The same rules as the query callback: not the proxy itself, a pair of two queried
        // proxies from the larger id's query only.
        const b2AABB fatAABB = m_Tree.GetFatAABB(queryProxyId);
        void* const queryUserData = m_Tree.GetUserData(queryProxyId);
        m_Tree.QueryLeaves(fatAABB, [this, queryProxyId, queryUserData, queried, filter, &pairs](int32_t proxyId) {
            // If 3 and 7 both moved, the query of 3 skips 7 and the query of 7 reports the pair.
            // If only 3 moved, 7 is unmarked and the query of 3 has to report it.
            if (proxyId == queryProxyId || (proxyId > queryProxyId && queried[proxyId] != 0))
                return true;
            const int32_t idA = b2Min(proxyId, queryProxyId);
            const int32_t idB = b2Max(proxyId, queryProxyId);
            // Asked in the pair's own order, as AddPair will be.
            if (filter != nullptr)
            {
                void* const userData = m_Tree.GetUserData(proxyId);
                const bool queryIsA = idA == queryProxyId;
                // The filter only saves work. The searches on the calling thread do not ask it, so
                // AddPair must still cope with pairs it would reject.
                if (filter->RejectsPair(queryIsA ? queryUserData : userData, queryIsA ? userData : queryUserData))
                    return true;
            }
            pairs.push_back({idA, idB});
            return true;
        });
    }
}

void b2BroadPhase::AddToPairBuffer(const b2Pair& pair)
{
    if (m_PairCount == m_PairCapacity)
        m_PairBuffer = static_cast<b2Pair*>(GrowBuffer(m_PairBuffer, &m_PairCapacity, m_PairCount, sizeof(b2Pair)));
    m_PairBuffer[m_PairCount++] = pair;
}

// Orders by the first id, then by the second: (2, 9) comes before (3, 4), which comes before (3,
// 5).
static bool PairLessThan(const b2Pair& pair1, const b2Pair& pair2)
{
    if (pair1.proxyIdA != pair2.proxyIdA)
        return pair1.proxyIdA < pair2.proxyIdA;
    return pair1.proxyIdB < pair2.proxyIdB;
}

namespace
{
// One setting for the whole process. Relaxed access is enough because no other data is published
// through it.
std::atomic<int32_t> g_PairSearch{b2BroadPhase::e_pairSearchAuto};
} // namespace

b2BroadPhase::PairSearch b2BroadPhase::SetPairSearch(PairSearch search)
{
    return static_cast<PairSearch>(g_PairSearch.exchange(search, std::memory_order_relaxed));
}

bool b2BroadPhase::UsesPairWalk() const
{
    switch (g_PairSearch.load(std::memory_order_relaxed))
    {
    case e_pairSearchQueries:
        return false;
    case e_pairSearchWalk:
        return true;
    default:
        // At one quarter, 1000 proxies need 250 buffered moves for the walk; 249 give 996 and the
        // queries are used. Repeated and emptied buffer entries count as moves here.
        return 4 * static_cast<int64_t>(m_MoveCount) >= kPairWalkMinMovedQuarters * static_cast<int64_t>(m_ProxyCount);
    }
}

int32_t b2BroadPhase::PairJobCount(int32_t workers) const
{
    // With 3 workers and 1000 moves, the limits are 64, 16 and 1000 / 64 = 15, so 15 jobs run.
    // Below 64 moves the result would be 0; callers ask only from kParallelQueryMinMoves on, which
    // gives at least 4.
    return b2Min(kMaxQueryJobs, b2Min(4 * (workers + 1), m_MoveCount / kMinMovesPerJob));
}

void b2BroadPhase::RunPairJobs(void (*job)(void*, unsigned), void* jobs, int32_t jobCount)
{
    // The list only grows, so the jobs' buffers keep their memory between updates. Lists beyond
    // jobCount may hold old pairs, but the loop below does not read them.
    if (static_cast<int32_t>(m_JobPairs.size()) < jobCount)
        m_JobPairs.resize(static_cast<size_t>(jobCount));
    // All jobs must be finished when this returns, as their lists are read straight afterwards.
    b2SolverStageRunner::ForEach(job, jobs, jobCount);
    for (int32_t j = 0; j < jobCount; ++j)
    {
        for (const b2Pair& pair : m_JobPairs[static_cast<size_t>(j)])
            AddToPairBuffer(pair);
    }
}

struct b2BroadPhase::WalkJobs
{
    b2BroadPhase* broadPhase;
    const b2PairCallback* filter;
    int32_t jobCount;
    // Counts seeds, not ids: each seed takes two entries of m_WalkSeeds.
    int32_t seedCount;
};

void b2BroadPhase::WalkJob(void* userData, unsigned index)
{
    const WalkJobs& jobs = *static_cast<const WalkJobs*>(userData);
    const b2BroadPhase& broadPhase = *jobs.broadPhase;
    const int64_t seedCount = jobs.seedCount;
    // There may be fewer seeds than jobs. With 3 seeds and 4 jobs, job 0 gets the empty run 0 to 0
    // and the others one seed each.
    const int32_t first = static_cast<int32_t>(seedCount * index / jobs.jobCount);
    const int32_t last = static_cast<int32_t>(seedCount * (index + 1) / jobs.jobCount);
    std::vector<b2Pair>& pairs = jobs.broadPhase->m_JobPairs[index];
    // Needed even when the run is empty, or RunPairJobs would join this list's pairs from an
    // earlier update again.
    pairs.clear();
    const b2DynamicTree& tree = broadPhase.m_Tree;
    const b2PairCallback* filter = jobs.filter;
    tree.QueryMarkedPairs(broadPhase.m_Queried.data(), broadPhase.m_WalkSeeds.data() + 2 * first, last - first,
                          [&tree, filter, &pairs](int32_t proxyIdA, int32_t proxyIdB) {
                              const int32_t idA = b2Min(proxyIdA, proxyIdB);
                              const int32_t idB = b2Max(proxyIdA, proxyIdB);
                              // Asked in the pair's own order, as AddPair will be.
                              if (filter != nullptr && filter->RejectsPair(tree.GetUserData(idA), tree.GetUserData(idB)))
                                  return;
                              pairs.push_back({idA, idB});
                          });
}

void b2BroadPhase::WalkMovedPairs(const b2PairCallback* filter, int32_t workers)
{
    // The marks are indexed by tree node, with proxies and their ancestors in the same array.
    // UpdatePairs has already marked the proxies and sized the array to the node capacity.
    uint8_t* marks = m_Queried.data();
    for (int32_t i = 0; i < m_MoveCount; ++i)
    {
        const int32_t proxyId = m_MoveBuffer[i];
        if (proxyId != e_nullProxy && m_Tree.IsProxyInTree(proxyId))
            m_Tree.MarkAncestors(marks, proxyId);
    }
    auto addPair = [this](int32_t proxyIdA, int32_t proxyIdB) {
        b2Pair pair;
        pair.proxyIdA = b2Min(proxyIdA, proxyIdB);
        pair.proxyIdB = b2Max(proxyIdA, proxyIdB);
        AddToPairBuffer(pair);
    };
    if (workers > 0)
    {
        // The walk split into parts on this thread, the parts as jobs; the pairs are sorted
        // afterwards, so the order in which the parts found them does not matter.
        const int32_t jobCount = PairJobCount(workers);
        // Pairs handed to addPair during the split go straight into the shared pair buffer, which
        // is fine because no job is running yet.
        m_Tree.SplitMarkedPairs(marks, kWalkSeedsPerJob * jobCount, m_WalkSeeds, addPair);
        WalkJobs jobs = {this, filter, jobCount, static_cast<int32_t>(m_WalkSeeds.size() / 2)};
        RunPairJobs(&b2BroadPhase::WalkJob, &jobs, jobCount);
    }
    else
    {
        m_Tree.QueryMarkedPairs(marks, addPair);
    }
    // UpdatePairs later clears only the proxies' own marks, so the ancestors' marks must go here,
    // under the same condition that set them. Left behind, they would mislead the next walk.
    for (int32_t i = 0; i < m_MoveCount; ++i)
    {
        const int32_t proxyId = m_MoveBuffer[i];
        if (proxyId != e_nullProxy && m_Tree.IsProxyInTree(proxyId))
            m_Tree.ClearAncestors(marks, proxyId);
    }
}

void b2BroadPhase::UpdatePairs(b2PairCallback* callback)
{
    m_PairCount = 0;

    // Two proxies that are both queried find each other twice; the pair is taken from the
    // query of the larger id only (the pairs are sorted and made unique below either way).
    if (m_Queried.size() < static_cast<size_t>(m_Tree.GetNodeCapacity()))
        m_Queried.resize(static_cast<size_t>(m_Tree.GetNodeCapacity()), 0);
    for (int32_t i = 0; i < m_MoveCount; ++i)
    {
        const int32_t proxyId = m_MoveBuffer[i];
        if (proxyId != e_nullProxy && m_Tree.IsProxyInTree(proxyId))
            m_Queried[static_cast<size_t>(proxyId)] = 1;
    }

    const int32_t workers = b2SolverStageRunner::WorkerCount();
    if (UsesPairWalk())
    {
        // Passing 0 workers makes the walk run whole on this thread, as it does for fewer than 256
        // buffered moves.
        WalkMovedPairs(callback, workers > 0 && m_MoveCount >= kParallelQueryMinMoves ? workers : 0);
    }
    else if (workers > 0 && m_MoveCount >= kParallelQueryMinMoves)
    {
        // The queries only read the tree; the joined pairs are sorted below, so the order in
        // which the jobs found them does not matter.
        const int32_t jobCount = PairJobCount(workers);
        QueryJobs jobs = {this, callback, jobCount};
        RunPairJobs(&b2BroadPhase::QueryJob, &jobs, jobCount);
    }
    else
    {
        const uint8_t* queried = m_Queried.data();
        for (int32_t i = 0; i < m_MoveCount; ++i)
        {
            // Kept in a member because QueryCallback reads the querying proxy from there.
            m_QueryProxyId = m_MoveBuffer[i];
            if (m_QueryProxyId == e_nullProxy || !m_Tree.IsProxyInTree(m_QueryProxyId))
                continue;

            // Copy: the query must not read through a reference into the node pool.
            const b2AABB fatAABB = m_Tree.GetFatAABB(m_QueryProxyId);
            m_Tree.QueryLeaves(fatAABB, [this, queried](int32_t proxyId) {
                if (proxyId > m_QueryProxyId && queried[proxyId] != 0)
                    return true;
                return b2BroadPhase::QueryCallback(proxyId);
            });
        }
    }
    // The marks are found again through the move buffer, so this has to run before m_MoveCount is
    // reset.
    for (int32_t i = 0; i < m_MoveCount; ++i)
    {
        if (m_MoveBuffer[i] != e_nullProxy)
            m_Queried[static_cast<size_t>(m_MoveBuffer[i])] = 0;
    }
    // Reset before the callbacks run, so a move buffered from within AddPair stays for the next
    // update.
    m_MoveCount = 0;

    // Sorted pairs make the order of new contacts independent of the query order.
    // Through a lambda, which the sort inlines; a function pointer it calls for every comparison.
    std::sort(m_PairBuffer, m_PairBuffer + m_PairCount,
              [](const b2Pair& pair1, const b2Pair& pair2) { return PairLessThan(pair1, pair2); });

    int32_t i = 0;
    while (i < m_PairCount)
    {
        const b2Pair primaryPair = m_PairBuffer[i];
        // User data is looked up only when a pair's turn comes, so the proxies of pairs still
        // waiting must not be destroyed by an earlier AddPair.
        void* userDataA = m_Tree.GetUserData(primaryPair.proxyIdA);
        void* userDataB = m_Tree.GetUserData(primaryPair.proxyIdB);
        callback->AddPair(userDataA, userDataB);
        // A proxy buffered twice is also queried twice. From (3, 7), (3, 7), (3, 9), the loop
        // below skips the second entry and AddPair is called twice in all.
        ++i;

        // Both proxies moved: the pair was found twice.
        while (i < m_PairCount && m_PairBuffer[i].proxyIdA == primaryPair.proxyIdA &&
               m_PairBuffer[i].proxyIdB == primaryPair.proxyIdB)
            ++i;
    }
}
