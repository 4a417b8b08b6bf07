// The light probes asset: registration, serialized form, the checks of stored cells, realtime coefficients and
// the probe-set lookup.
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/SphericalHarmonicsTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// The four slots as a counted list of exactly four. Readers fill the slots the stored list reaches and skip
// what lies beyond four (no writer makes a longer list); the other slots keep their values.
template <class T> struct SerializeTraits<OcclusionSlots<T>>
{
    static const char* GetTypeString(const OcclusionSlots<T>* = nullptr) { return "staticvector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 4;

    // What the writer, the type tree and the remap see: a list of the four slots.
    struct View
    {
        typedef T value_type;
        // Points into the caller's slots and owns nothing. It cannot be resized, so the two
        // reading branches below do not use it.
        T* slots;
        size_t size() const { return OcclusionSlots<T>::kCount; }
        T* data() { return slots; }
        T* begin() { return slots; }
        T* end() { return slots + OcclusionSlots<T>::kCount; }
    };

    template <class V> static void Transfer(OcclusionSlots<T>& data, V& transfer)
    {
        if constexpr (std::is_same_v<V, BinaryReadTransfer>)
        {
            // Every stored value is read, even one that is dropped, because the next field starts
            // behind the last. Of a list of six, the first four fill the slots; a list of two
            // leaves slots 2 and 3 alone.
            const size_t count = transfer.ReadArrayCount(sizeof(T));
            for (size_t i = 0; i < count; ++i)
            {
                T value{};
                transfer.TransferBasicData(value);
                if (i < size_t(OcclusionSlots<T>::kCount))
                    data[int(i)] = value;
            }
        }
        else if constexpr (V::IsSafeRead())
        {
            // The stored count is checked against the bytes left, so the scratch list stays in bounds.
            dynamic_array<T> stored(kMemTempAlloc);
            // Starts from the current slots, so if the transfer leaves the list as it is, the copy
            // back changes nothing.
            stored.assign(data.values, data.values + OcclusionSlots<T>::kCount);
            transfer.TransferSTLStyleArray(stored);
            const size_t kept = std::min(stored.size(), size_t(OcclusionSlots<T>::kCount));
            std::copy(stored.begin(), stored.begin() + kept, data.values);
        }
        else
        {
            View view{data.values};
            transfer.TransferSTLStyleArray(view);
        }
    }
};

// The stored form of an ordered map: its pairs in order, with no alignment after them.
template <> struct SerializeTraits<ProbeSetIndexMap>
{
    typedef std::pair<Hash128, int32_t> Element;
    static const char* GetTypeString(const ProbeSetIndexMap* = nullptr) { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(ProbeSetIndexMap& data, V& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        // Stored pairs need not be sorted or unique, but the map is meant to be both, so this is
        // restored after a read. Writers leave the data untouched.
        if constexpr (V::IsReading())
            data.SortAndRemoveDuplicates();
    }
};

namespace
{
// Positions and hull rays: the binary reader takes the whole array as one block of floats.
template <class V> void TransferVector3Array(V& transfer, dynamic_array<Vector3f>& data, const char* name)
{
    if constexpr (std::is_same_v<V, BinaryReadTransfer>)
    {
        const size_t count = transfer.ReadArrayCount(sizeof(Vector3f));
        ResizeForRead(data, count, true);
        // Counts floats, not vectors: 10 positions are 30 values. This relies on Vector3f being
        // three floats without padding, and on the resize above having made room.
        transfer.ReadBasicArray(data.data(), count * 3, sizeof(float));
        transfer.Align();
    }
    else
        transfer.Transfer(data, name);
}

// Runs the listeners at once, among them the proxy volumes' dirty marking while their manager
// exists, so callers finish changing the asset first.
void AnnounceProbesChanged()
{
    GetGlobalCallbackRegistry().lightProbesChanged.Invoke();
}
} // namespace

// Each index and neighbour is a field of its own, not an array element, and the brackets are part
// of its name. All indices come before the neighbours; names and order belong to the stored form.
template <class V> void Tetrahedron::Transfer(V& transfer)
{
    static const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    transfer.Transfer(matrix, "matrix");
}

ProbeSetTetrahedralization::ProbeSetTetrahedralization() : m_Tetrahedra(kMemDynamicArray), m_HullRays(kMemDynamicArray)
{
}

// The binary branch of TransferVector3Array ignores the name, so the order of these calls decides
// which data lands in which array.
template <class V> void ProbeSetTetrahedralization::Transfer(V& transfer)
{
    transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
    TransferVector3Array(transfer, m_HullRays, "m_HullRays");
}

template <class V> void ProbeSetIndex::Transfer(V& transfer)
{
    transfer.Transfer(m_Hash, "m_Hash");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Size, "m_Size");
}

void ProbeSetIndexMap::SortAndRemoveDuplicates()
{
    // Stable, so that of several pairs with one key the earliest stays in front, and unique keeps
    // that one: (B, 1), (A, 2), (B, 3) ends as (A, 2), (B, 1). Unique compares neighbours only, so
    // the sort has to come first.
    std::stable_sort(begin(), end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    erase(std::unique(begin(), end(), [](const auto& a, const auto& b) { return a.first == b.first; }), end());
}

LightProbeData::LightProbeData() : m_ProbeSets(kMemGI), m_Positions(kMemGI) {}

template <class V> void LightProbeData::Transfer(V& transfer)
{
    transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
    transfer.Transfer(m_ProbeSets, "m_ProbeSets");
    TransferVector3Array(transfer, m_Positions, "m_Positions");
    transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
}

// These values can survive a read: a stored list shorter than four leaves the later slots at -1, 1
// and -1.
LightProbeOcclusion::LightProbeOcclusion()
{
    for (int i = 0; i < OcclusionSlots<int32_t>::kCount; ++i)
    {
        m_ProbeOcclusionLightIndex[i] = -1;
        m_Occlusion[i] = 1.0f;
        m_OcclusionMaskChannel[i] = -1;
    }
}

template <class V> void LightProbeOcclusion::Transfer(V& transfer)
{
    transfer.Transfer(m_ProbeOcclusionLightIndex, "m_ProbeOcclusionLightIndex");
    transfer.Transfer(m_Occlusion, "m_Occlusion");
    transfer.Transfer(m_OcclusionMaskChannel, "m_OcclusionMaskChannel");
}

// The Transfer templates are defined in this source file, so they are instantiated here for the
// visitors; another struct with such a Transfer needs its own line.
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(Tetrahedron)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(ProbeSetTetrahedralization)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(ProbeSetIndex)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(LightProbeData)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(LightProbeOcclusion)

ObjectTypeInfo LightProbes::s_TypeRecord;

LightProbes::LightProbes(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BakedCoefficients(kMemDynamicArray), m_BakedLightOcclusion(kMemDynamicArray)
{
}

template <class TransferFunction> void LightProbes::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // The probe data holds no object references, so a remap has nothing to do beyond the base
    // class.
    if constexpr (!TransferFunction::IsRemap())
    {
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
        transfer.Transfer(m_BakedLightOcclusion, "m_BakedLightOcclusion");
    }
    // Checked before the announcement below, so the listeners see either data that fits together
    // or an empty asset.
    if constexpr (TransferFunction::IsReading())
        AfterRead();
    AnnounceProbesChanged();
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

bool LightProbes::IsConsistent(const LightProbeData& data, size_t coefficientCount, size_t occlusionCount)
{
    // Widened to signed 64 bits, so a negative index compares as negative and the offset plus size
    // below cannot overflow.
    const int64_t positions = int64_t(data.m_Positions.size());
    const int64_t cells = int64_t(data.m_Tetrahedralization.m_Tetrahedra.size());
    const int64_t hullRays = int64_t(data.m_Tetrahedralization.m_HullRays.size());
    // Each probe has one set of coefficients and one occlusion record. Three empty arrays pass,
    // which is the state Clear leaves.
    if (int64_t(coefficientCount) != positions || int64_t(occlusionCount) != positions)
        return false;
    for (const Tetrahedron& cell : data.m_Tetrahedralization.m_Tetrahedra)
    {
        // An outer cell's three corners also index the hull rays.
        const bool outer = cell.indices[3] < 0;
        // In an outer cell the negative fourth index is a marker, not a corner, so it is left out
        // of the range checks.
        const int corners = outer ? 3 : 4;
        for (int i = 0; i < corners; ++i)
        {
            if (cell.indices[i] < 0 || cell.indices[i] >= positions)
                return false;
            // One index picks both the position and the hull ray. With 8 positions and 6 hull
            // rays, an outer cell may use corners 0 to 5, an inner cell 0 to 7.
            if (outer && cell.indices[i] >= hullRays)
                return false;
        }
        // The cell walk steps to any neighbour without looking.
        for (int i = 0; i < 4; ++i)
        {
            if (cell.neighbors[i] < 0 || cell.neighbors[i] >= cells)
                return false;
        }
    }
    for (const ProbeSetIndex& set : data.m_ProbeSets)
    {
        // The end may equal the probe count: offset 10 with size 5 needs 15 positions. An empty
        // set at the very end passes.
        if (set.m_Offset < 0 || set.m_Size < 0 || int64_t(set.m_Offset) + int64_t(set.m_Size) > positions)
            return false;
    }
    return true;
}

// There is no partial repair: a single bad index or a wrong count drops all the probe data, and
// the asset lives on without probes.
void LightProbes::AfterRead()
{
    if (IsConsistent(m_Data, m_BakedCoefficients.size(), m_BakedLightOcclusion.size()))
        return;
    ErrorStringObject("The light probes hold cells or probe sets that point outside their arrays, or per-probe "
                      "data that does not match the probe count; they are dropped.",
                      GetInstanceID());
    Clear();
}

// Empties everything together so that the counts still agree. It announces nothing itself; after a
// read, Transfer does so.
void LightProbes::Clear()
{
    m_Data.m_Tetrahedralization.m_Tetrahedra.clear();
    m_Data.m_Tetrahedralization.m_HullRays.clear();
    m_Data.m_ProbeSets.clear();
    m_Data.m_Positions.clear();
    m_Data.m_NonTetrahedralizedProbeSetIndexMap.clear();
    m_BakedCoefficients.clear();
    m_BakedLightOcclusion.clear();
    // Realtime coefficients count one per probe; none are left.
    m_RealtimeCoefficients = nullptr;
}

bool LightProbes::SetBakedData(const LightProbeData& data, const dynamic_array<SphericalHarmonicsL2>& coefficients,
                               const dynamic_array<LightProbeOcclusion>& occlusion)
{
    // Tested before the first assignment, so refused data leaves the asset as it was and no change
    // is announced.
    if (!IsConsistent(data, coefficients.size(), occlusion.size()))
    {
        ErrorStringObject("Light probe data whose cells or per-probe arrays do not fit together was refused.",
                          GetInstanceID());
        return false;
    }
    m_Data.m_Tetrahedralization.m_Tetrahedra.assign(data.m_Tetrahedralization.m_Tetrahedra.begin(),
                                                    data.m_Tetrahedralization.m_Tetrahedra.end());
    m_Data.m_Tetrahedralization.m_HullRays.assign(data.m_Tetrahedralization.m_HullRays.begin(),
                                                  data.m_Tetrahedralization.m_HullRays.end());
    m_Data.m_ProbeSets.assign(data.m_ProbeSets.begin(), data.m_ProbeSets.end());
    m_Data.m_Positions.assign(data.m_Positions.begin(), data.m_Positions.end());
    m_Data.m_NonTetrahedralizedProbeSetIndexMap.assign(data.m_NonTetrahedralizedProbeSetIndexMap.begin(),
                                                       data.m_NonTetrahedralizedProbeSetIndexMap.end());
    // The given map may be in any order, so it gets the same treatment as one that was read.
    m_Data.m_NonTetrahedralizedProbeSetIndexMap.SortAndRemoveDuplicates();
    m_BakedCoefficients.assign(coefficients.begin(), coefficients.end());
    m_BakedLightOcclusion.assign(occlusion.begin(), occlusion.end());
    // Realtime coefficients belong to probes by position in the array, so they are kept only when
    // their number still fits the new probes.
    if (m_RealtimeCoefficients != nullptr && m_RealtimeCoefficients->size() != m_Data.m_Positions.size())
        m_RealtimeCoefficients = nullptr;
    AnnounceProbesChanged();
    return true;
}

void LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients)
{
    // Null is accepted and removes the realtime coefficients. An array of the wrong length is
    // ignored, with no message and no announcement.
    if (coefficients != nullptr && coefficients->size() != m_Data.m_Positions.size())
        return;
    // Render jobs may still read the array being replaced.
    if (IsGfxDevicePresent())
        GetGfxDevice().SyncAsyncJobs();
    // Only the pointer is kept, so the caller must keep the array alive until it is replaced or
    // dropped.
    m_RealtimeCoefficients = coefficients;
    AnnounceProbesChanged();
}

// The entries are copies, so the lookup has to be built again when the probe sets change.
// FindProbeSetOffset depends on the sorting by key; sets with equal hashes end up in no fixed
// order.
void BuildProbeSetLookup(const LightProbeData& data, ProbeSetLookup& lookup)
{
    lookup.clear();
    for (const ProbeSetIndex& set : data.m_ProbeSets)
        lookup.push_back(ProbeSetLookupEntry{set.m_Hash, set});
    std::sort(lookup.begin(), lookup.end(),
              [](const ProbeSetLookupEntry& a, const ProbeSetLookupEntry& b) { return a.key < b.key; });
}

int32_t FindProbeSetOffset(const ProbeSetLookup& lookup, const Hash128& hash)
{
    const ProbeSetLookupEntry* it =
        std::lower_bound(lookup.begin(), lookup.end(), hash,
                         [](const ProbeSetLookupEntry& entry, const Hash128& key) { return entry.key < key; });
    // lower_bound gives the first key not less than the hash, which may be a larger one: with keys
    // 3 and 7, a search for 5 lands on 7, and 5 < 7 makes the answer -1. The end test comes first
    // because there is no entry to read there, as in an empty lookup.
    return it != lookup.end() && !(hash < it->key) ? it->value.m_Offset : -1;
}

void RegisterLightProbesClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(LightProbes::s_TypeRecord, NamedObject::GetClassTypeRecord(), "LightProbes", "",
                                  kClassIDLightProbes, sizeof(LightProbes), &ProduceObjectOfClass<LightProbes>, false));
}

// Constructed during static initialization with the function as its argument, so nothing in this
// file calls RegisterLightProbesClass directly.
static ClassRegistrar s_LightProbesRegistrar(&RegisterLightProbesClass);
