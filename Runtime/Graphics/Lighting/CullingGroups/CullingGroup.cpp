// Culling groups: the global list, the state jobs and the change reports.
#include "Runtime/Graphics/Lighting/CullingGroups/CullingGroup.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Keeps a list of sphere groups, computes one state byte per sphere in jobs, and reports changed
// bytes through a callback. A cull first destroys the groups waiting in the pending chain, then
// copies what the jobs need from the listed groups into a header and cuts the spheres into ranges
// of nearly equal load. The calling thread waits for the jobs before it compares new bytes with
// previous ones and calls the sink, so scripts run when no job is reading a group. The list, the
// sink and the pending chain are shared globals; of these, just the chain is atomic, as other
// threads may push to it.
dynamic_array<CullingGroup*>* s_Groups = nullptr;
CullingGroupEventSink s_EventSink = nullptr;
// Head of a chain linked through m_PendingNext, so handing a group over allocates nothing.
std::atomic<CullingGroup*> s_PendingDestruction{nullptr};

const int32_t kSpheresPerJobBlock = 256;
const int32_t kMaxCullingGroupJobs = 16;
// A camera's six planes, room for a few extra ones.
const int32_t kMaxCullingGroupPlanes = 12;

// Chosen per group in FillRecord from two questions: does the group target the culled camera, and
// does it have bands?
enum CullingGroupWork : int32_t
{
    kWorkClearVisibility = 0,
    kWorkVisibility = 1,
    kWorkDistanceBands = 2,
    kWorkBoth = 3,
};
} // namespace

// What a job reads of one group; copied on the main thread before the jobs start.
struct CullingGroupJobRecord
{
    // Borrowed, like thresholds and states: the group must not change or die until the cull's
    // fence has been waited for.
    const Sphere* spheres;
    Vector3f referencePoint;
    int32_t bandCount;
    const float* thresholds;
    bool lastBandInvisible;
    uint8_t* states;
    int32_t work;
};

// A run of spheres within one group; one job may hold runs of several groups, and one group may
// span several jobs.
struct CullingGroupRange
{
    int32_t group;
    int32_t start;
    int32_t count;
};

struct CullingGroupJobHeader
{
    dynamic_array<CullingGroupJobRecord> records{kMemTempJobAlloc};
    dynamic_array<CullingGroupRange> ranges{kMemTempJobAlloc};
    // Per job, its first range and one past its last.
    dynamic_array<int32_t> jobRangeStarts{kMemTempJobAlloc};
    // Sized for kMaxCullingGroupPlanes, so the plane count has to be clamped to that before the
    // planes are packed.
    OptimizedPlanes optimizedPlanes[GetOptimizedPlaneGroupCount(kMaxCullingGroupPlanes)];
    int32_t paddedPlaneCount = 0;
};

struct CullingGroupAccess
{
    static int32_t& ListIndex(CullingGroup& group) { return group.m_ListIndex; }
    static int32_t SphereCount(const CullingGroup& group) { return group.m_SphereCount; }
    static CullingGroup*& PendingNext(CullingGroup& group) { return group.m_PendingNext; }

    // Runs on the calling thread, so the reference transform is read here and the jobs see just a
    // copied point.
    static void FillRecord(CullingGroup& group, bool targetsCamera, CullingGroupJobRecord& record)
    {
        const bool bands = group.m_BandCount > 0;
        record.spheres = group.m_Spheres;
        record.states = group.m_States.data();
        record.work =
            targetsCamera ? (bands ? kWorkBoth : kWorkVisibility) : (bands ? kWorkDistanceBands : kWorkClearVisibility);
        record.referencePoint = Vector3f::zero;
        record.bandCount = 0;
        record.thresholds = nullptr;
        // Must stay false without bands: bandCount is then 0, and the job's test "band >=
        // bandCount" would hide every sphere.
        record.lastBandInvisible = false;
        if (bands)
        {
            record.referencePoint = group.GetDistanceReferencePoint();
            record.bandCount = group.m_BandCount;
            record.thresholds = group.m_BandThresholds.data();
            record.lastBandInvisible = !group.m_LastBandVisible;
        }
    }

    static bool EightEqual(const uint8_t* a, const uint8_t* b)
    {
        uint64_t x, y;
        // memcpy lets the bytes be read as 64-bit values at whatever alignment they have.
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        return x == y;
    }

    // Compares the address without dereferencing it, because the group may already have been
    // deleted by the sink.
    static bool IsListedAt(const CullingGroup* group, int32_t index)
    {
        return index < GetCullingGroupCount() && (*s_Groups)[size_t(index)] == group;
    }

    // Sends the changed spheres of the group listed at the index: those visible now first, then the rest.
    // False when a report removed the group (it may be gone).
    static bool SendEvents(CullingGroup& group, int32_t index)
    {
        dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
        for (int pass = 0; pass < 2; ++pass)
        {
            events.clear();
            // Read again in each pass, since the sink may have changed the sphere count during the
            // first one.
            const int32_t count = group.m_SphereCount;
            for (int32_t i = 0; i < count; ++i)
            {
                // Most spheres keep their state: step over unchanged runs eight at a time.
                if ((i & 7) == 0 && i + 8 <= count && EightEqual(&group.m_States[i], &group.m_PreviousStates[i]))
                {
                    // Together with the loop's ++i this lands on the next multiple of eight, where
                    // the quick test applies again.
                    i += 7;
                    continue;
                }
                const uint8_t now = group.m_States[i];
                const uint8_t before = group.m_PreviousStates[i];
                if (now == before || (pass == 0 && (now & kCullingGroupVisibleBit) == 0))
                    continue;
                events.push_back(CullingGroupEvent{i, before, now, {0, 0}});
                // Marks the change as reported before the sink runs. The second pass then finds
                // the two bytes equal and skips the sphere, which is what keeps the passes from
                // overlapping. It happens without a sink too, so changes made meanwhile are not
                // sent later.
                group.m_PreviousStates[i] = now;
            }
            if (s_EventSink != nullptr)
                s_EventSink(group, events.data(), int32_t(events.size()));
            // Checked before the group is touched again; a false result also tells the caller to
            // look at the same slot once more.
            if (!IsListedAt(&group, index))
                return false;
        }
        return true;
    }
};

namespace
{
// The band is the number of squared thresholds below |centre - p|^2 - radius^2, which needs no
// square root. A centre 10 away with radius 6 gives 100 - 36 = 64; with bands at 5, 8 and 20 (25,
// 64, 400) only 25 is below it, so the band is 1. A value equal to a threshold stays in the nearer
// band. The whole byte is written, which also clears the visible bit.
void ComputeDistanceBands(const CullingGroupJobRecord& r, int32_t start, int32_t end)
{
    const Vector3f p = r.referencePoint;
    // Distances four at a time, then the rest one by one.
    auto bandOf = [&r](float v)
    {
        int32_t band = 0;
        for (int32_t t = 0; t < r.bandCount; ++t)
            band += v > r.thresholds[t * 4] ? 1 : 0;
        return uint8_t(band);
    };
    int32_t i = start;
    for (; i + 4 <= end; i += 4)
    {
        float v[4];
        for (int k = 0; k < 4; ++k)
        {
            const Sphere& s = r.spheres[i + k];
            v[k] = SqrMagnitude(s.m_Center - p) - s.m_Radius * s.m_Radius;
        }
        for (int k = 0; k < 4; ++k)
            r.states[i + k] = bandOf(v[k]);
    }
    // Same formula as above, so a sphere's band does not depend on where the ranges were cut.
    for (; i < end; ++i)
    {
        const Sphere& s = r.spheres[i];
        r.states[i] = bandOf(SqrMagnitude(s.m_Center - p) - s.m_Radius * s.m_Radius);
    }
}

// Inside every plane sets the visible bit, outside clears it; the band bits stay.
void SetVisibility(const CullingGroupJobHeader& header, const CullingGroupJobRecord& r, int32_t start, int32_t end)
{
    for (int32_t i = start; i < end; ++i)
    {
        const uint8_t visible =
            IntersectSphereOptimizedPlanes(r.spheres[i], header.optimizedPlanes, header.paddedPlaneCount)
                ? uint8_t(kCullingGroupVisibleBit)
                : uint8_t(0);
        r.states[i] = uint8_t((r.states[i] & kCullingGroupBandMask) | visible);
    }
}

// Handles the ranges from jobRangeStarts[jobIndex] up to the next entry. The ranges do not
// overlap, so jobs write separate state bytes and need no lock.
void CullingGroupJob(void* userData, unsigned jobIndex)
{
    const CullingGroupJobHeader& header = *static_cast<const CullingGroupJobHeader*>(userData);
    const int32_t first = header.jobRangeStarts[jobIndex];
    const int32_t last = header.jobRangeStarts[jobIndex + 1];
    for (int32_t rangeIndex = first; rangeIndex < last; ++rangeIndex)
    {
        const CullingGroupRange& range = header.ranges[rangeIndex];
        const CullingGroupJobRecord& r = header.records[range.group];
        const int32_t start = range.start;
        const int32_t end = range.start + range.count;
        if (r.work == kWorkClearVisibility)
        {
            for (int32_t i = start; i < end; ++i)
                r.states[i] = uint8_t(r.states[i] & ~kCullingGroupVisibleBit);
            continue;
        }
        // Bands come before visibility: they overwrite the byte, while SetVisibility keeps the
        // band bits. The other way round the visible bit would be lost.
        if (r.work == kWorkDistanceBands || r.work == kWorkBoth)
            ComputeDistanceBands(r, start, end);
        if (r.work == kWorkVisibility || r.work == kWorkBoth)
            SetVisibility(header, r, start, end);
        // Needs both results. With two bands, a sphere in view past both has 0x82 here and ends as
        // 0x02.
        if (r.lastBandInvisible)
            for (int32_t i = start; i < end; ++i)
                if ((r.states[i] & kCullingGroupBandMask) >= r.bandCount)
                    r.states[i] = uint8_t(r.states[i] & ~kCullingGroupVisibleBit);
    }
}

void FreeCullingGroupJobHeader(void* userData)
{
    delete static_cast<CullingGroupJobHeader*>(userData);
}
} // namespace

CullingGroup::CullingGroup()
    : m_ListIndex(-1), m_TargetCamera(0), m_Spheres(nullptr), m_SphereCount(0), m_SphereCapacity(0),
      m_States(kMemCulling), m_PreviousStates(kMemCulling), m_ReferencePoint(Vector3f::zero), m_BandCount(0),
      m_BandThresholds(kMemCulling), m_LastBandVisible(true), m_PendingNext(nullptr)
{
}

CullingGroup::~CullingGroup()
{
    RemoveCullingGroup(*this);
    m_ManagedObject.ReleaseAndClear();
}

void CullingGroup::SetManagedObject(KestromObject* object)
{
    m_ManagedObject.ReleaseAndClear();
    if (object != nullptr)
        m_ManagedObject.AcquireStrong(object);
}

// The array is read again at every cull, so it must outlive its use here, and spheres moved in
// place are picked up without another call.
void CullingGroup::SetBoundingSpheres(const Sphere* spheres, int32_t count)
{
    count = spheres != nullptr && count > 0 ? count : 0;
    m_Spheres = spheres;
    m_SphereCapacity = count;
    m_SphereCount = count;
    m_States.clear();
    m_States.resize_initialized(size_t(count), 0);
    m_PreviousStates.clear();
    m_PreviousStates.resize_initialized(size_t(count), 0);
}

// Both bytes of a dropped sphere are zeroed, so dropping a visible sphere sends no event; taken
// back into use, it is reported as a change from 0.
void CullingGroup::SetBoundingSphereCount(int32_t count)
{
    count = std::clamp(count, 0, m_SphereCapacity);
    for (int32_t i = std::min(count, m_SphereCount); i < m_SphereCapacity; ++i)
        m_States[i] = m_PreviousStates[i] = 0;
    m_SphereCount = count;
}

// The count is checked before anything is cleared, so a refusal leaves the old bands whole.
// Removing the bands does not reset the band bits: later culls without bands leave them as last
// computed.
bool CullingGroup::SetDistanceBands(const float* distances, int32_t count)
{
    if (count > kMaxCullingGroupBands)
    {
        ErrorString("A culling group takes at most 127 distance bands; the bands were left as they were.");
        return false;
    }
    count = distances != nullptr && count > 0 ? count : 0;
    m_BandThresholds.clear();
    // ComputeDistanceBands steps through this layout with t * 4, so the two must change together.
    for (int32_t i = 0; i < count; ++i)
        for (int lane = 0; lane < 4; ++lane)
            m_BandThresholds.push_back(distances[i] * distances[i]);
    m_BandCount = count;
    return true;
}

void CullingGroup::SetDistanceReferenceTransform(Transform* transform)
{
    m_ReferenceTransform = PPtr<Transform>(transform);
}

Vector3f CullingGroup::GetDistanceReferencePoint() const
{
    if (Transform* transform = m_ReferenceTransform)
        return transform->GetPosition();
    return m_ReferencePoint;
}

void InitializeCullingGroups()
{
    if (s_Groups == nullptr)
        s_Groups = new dynamic_array<CullingGroup*>(kMemDynamicArray);
}

// Lock-free push. A failed exchange reloads head, so the link is set again on each try; the
// release order publishes that link to the thread that takes the chain. Hand a group over once
// only, as a second push would overwrite its link.
void DestroyCullingGroupLater(CullingGroup* group)
{
    if (group == nullptr)
        return;
    CullingGroup* head = s_PendingDestruction.load(std::memory_order_relaxed);
    do
        CullingGroupAccess::PendingNext(*group) = head;
    while (
        !s_PendingDestruction.compare_exchange_weak(head, group, std::memory_order_release, std::memory_order_relaxed));
}

void DestroyPendingCullingGroups()
{
    // Takes the whole chain in one step; groups pushed from now on wait for the next call.
    CullingGroup* group = s_PendingDestruction.exchange(nullptr, std::memory_order_acquire);
    while (group != nullptr)
    {
        // Read before the delete, which frees the link along with the group.
        CullingGroup* next = CullingGroupAccess::PendingNext(*group);
        delete group;
        group = next;
    }
}

void CleanupCullingGroups()
{
    // Done while the list still exists, so the destructors can unlist their groups.
    DestroyPendingCullingGroups();
    if (s_Groups == nullptr)
        return;
    // Groups may outlive the list; a stale index would keep them from being added to a later one.
    for (CullingGroup* group : *s_Groups)
        CullingGroupAccess::ListIndex(*group) = -1;
    delete s_Groups;
    s_Groups = nullptr;
}

void AddCullingGroup(CullingGroup& group)
{
    int32_t& index = CullingGroupAccess::ListIndex(group);
    if (s_Groups == nullptr || index != -1)
        return;
    index = int32_t(s_Groups->size());
    s_Groups->push_back(&group);
}

// Constant time, at the cost of order: the last group takes the freed slot.
void RemoveCullingGroup(CullingGroup& group)
{
    int32_t& index = CullingGroupAccess::ListIndex(group);
    if (s_Groups == nullptr || index == -1)
        return;
    CullingGroup* last = s_Groups->back();
    (*s_Groups)[size_t(index)] = last;
    CullingGroupAccess::ListIndex(*last) = index;
    s_Groups->pop_back();
    // Has to come last: when the group is itself the last one, the line that updates the moved
    // group's index writes to this same field.
    index = -1;
}

int32_t GetCullingGroupCount()
{
    return s_Groups != nullptr ? int32_t(s_Groups->size()) : 0;
}

CullingGroup* GetCullingGroup(int32_t index)
{
    return index >= 0 && index < GetCullingGroupCount() ? (*s_Groups)[size_t(index)] : nullptr;
}

CullingGroupEventSink SetCullingGroupEventSink(CullingGroupEventSink sink)
{
    const CullingGroupEventSink previous = s_EventSink;
    s_EventSink = sink;
    return previous;
}

// The smallest of three limits: 5000 spheres on 4 workers give min(2 * 4 + 2, 20 blocks, 16) = 10
// jobs.
int32_t CalculateCullingGroupJobCount(int32_t sphereCount, int32_t workerCount)
{
    if (sphereCount <= 0)
        return 0;
    if (workerCount <= 0)
        return 1;
    const int32_t byBlocks = (sphereCount + kSpheresPerJobBlock - 1) / kSpheresPerJobBlock;
    return std::min({2 * workerCount + 2, byBlocks, kMaxCullingGroupJobs});
}

void CullCullingGroups(int32_t cameraInstanceID, const Plane* planes, int32_t planeCount, const JobFence& dependsOn)
{
    DestroyPendingCullingGroups();
    const int32_t groupCount = GetCullingGroupCount();
    if (groupCount == 0)
        return;
    CullingGroupJobHeader* header = new CullingGroupJobHeader();
    header->paddedPlaneCount =
        PrepareOptimizedPlanes(planes, std::clamp(planeCount, 0, kMaxCullingGroupPlanes), header->optimizedPlanes);
    header->records.resize(size_t(groupCount));
    // Summed in 64 bits so that the range check below sees the true total.
    int64_t sum = 0;
    for (int32_t g = 0; g < groupCount; ++g)
    {
        CullingGroup& group = *(*s_Groups)[size_t(g)];
        CullingGroupAccess::FillRecord(group, group.GetTargetCamera() == cameraInstanceID, header->records[g]);
        sum += CullingGroupAccess::SphereCount(group);
    }
    // Returns before any job or report; the header was not handed to the job system, so it is
    // freed here.
    if (sum == 0 || sum > INT32_MAX)
    {
        delete header;
        return;
    }
    const int32_t total = int32_t(sum);
    const int32_t jobCount = CalculateCullingGroupJobCount(total, GetJobQueueWorkerCount());
    // Rounded up so that jobCount jobs can hold all spheres. Groups of 700, 1 and 650 spheres on 3
    // workers make 1351 in 6 jobs of up to 226; the fourth job takes 22 + 1 + 203 from all three
    // groups.
    const int32_t perJob = (total + jobCount - 1) / jobCount;
    // Cut the groups' runs into pieces of at most perJob spheres per job.
    header->jobRangeStarts.push_back(0);
    int32_t filled = 0;
    for (int32_t g = 0; g < groupCount; ++g)
    {
        int32_t start = 0;
        int32_t remaining = CullingGroupAccess::SphereCount(*(*s_Groups)[size_t(g)]);
        while (remaining > 0)
        {
            const int32_t take = std::min(remaining, perJob - filled);
            header->ranges.push_back(CullingGroupRange{g, start, take});
            start += take;
            remaining -= take;
            filled += take;
            if (filled == perJob)
            {
                header->jobRangeStarts.push_back(int32_t(header->ranges.size()));
                filled = 0;
            }
        }
    }
    // Closes the last job when it is not full; a full one was closed in the loop.
    if (filled > 0)
        header->jobRangeStarts.push_back(int32_t(header->ranges.size()));
    const int32_t jobs = int32_t(header->jobRangeStarts.size()) - 1;

    JobFence fence;
    // The header goes along with its free function, so it must not be used after this call.
    ScheduleJobForEachDepends(fence, &CullingGroupJob, header, jobs, dependsOn, &FreeCullingGroupJobHeader);
    WaitForJobFence(fence);

    // The sink runs scripts, which may add, remove or destroy groups: walk the live list, and stay on a slot
    // whose group went away (the last group moved into it).
    for (int32_t g = 0; g < GetCullingGroupCount();)
    {
        CullingGroup* group = (*s_Groups)[size_t(g)];
        // Groups of other cameras keep their previous states. If a cull for another camera clears
        // a visible bit and the group's own camera sets it again, no event results.
        if (group->GetTargetCamera() != cameraInstanceID || CullingGroupAccess::SendEvents(*group, g))
            ++g;
    }
}
