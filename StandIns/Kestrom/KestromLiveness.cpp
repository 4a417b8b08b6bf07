// Reachability walks over the managed heap, for the engine's unloading of unused
// assets: every object of a filter class reachable from a root or the statics.
#include <unordered_set>
#include <vector>

#include "StandIns/Kestrom/KestromGC.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// One walk, from RuntimeLivenessBegin to RuntimeLivenessEnd. Push feeds pending, Drain empties it
// through ScanObject, and matches gather in found until Flush reports them.
struct KestromLivenessState
{
    KestromClass* filter;
    // The batch size for reports; with 0 or less, all matches wait for the single report at the
    // end.
    int32_t capacity;
    RuntimeLivenessReport report;
    void* userData;
    RuntimeWorldCallback startWorld;
    // Kept for the whole walk, so cycles end and an object shared by several roots is reported
    // once.
    std::unordered_set<const void*> visited;
    std::vector<KestromObject*> pending;
    std::vector<KestromObject*> found;
};

namespace
{
void Flush(KestromLivenessState* state)
{
    // The callback gets a pointer into found, which is cleared right after, so it must copy what
    // it wants to keep.
    if (!state->found.empty() && state->report != nullptr)
        state->report(state->found.data(), static_cast<int32_t>(state->found.size()), state->userData);
    state->found.clear();
}

void Push(KestromLivenessState* state, KestromObject* object)
{
    // Marked when queued rather than when scanned, so an object waits in pending at most once.
    if (object != nullptr && state->visited.insert(object).second)
        state->pending.push_back(object);
}

// References inside an instance or an inline value of the class at base.
void ScanFields(KestromLivenessState* state, const KestromClass* klass, const char* base, int32_t headerAdjust)
{
    for (const KestromClass* current = klass; current != nullptr; current = current->parent)
        for (const KestromField* field : current->fields)
        {
            // Fields with this flag live in the class's static data, not in the instance;
            // RuntimeLivenessFromStatics reads them there.
            if (field->flags & 0x10)
                continue;
            // Offsets count from the object header, which an inline value lacks. A struct's first
            // field at offset 16 is thus read at base + 16 - 16, the start of the value.
            const char* at = base + field->offset - headerAdjust;
            if (KestromTypeCodeIsReference(field->type->code))
                Push(state, *reinterpret_cast<KestromObject* const*>(at));
            else if (field->type->code == kKestromTypeValueType && field->type->klass != nullptr &&
                     field->type->klass->hasReferences)
                ScanFields(state, field->type->klass, at, kKestromObjectHeaderSize);
        }
}

void ScanObject(KestromLivenessState* state, KestromObject* object)
{
    const KestromClass* klass = object->klass;
    // Tested before the hasReferences exit below, so matching objects without references are
    // reported too. With capacity 2, five matches go out as 2, 2 and, at the end, 1.
    if (state->filter != nullptr && RuntimeClassIsSubclassOf(const_cast<KestromClass*>(klass), state->filter, false))
    {
        state->found.push_back(object);
        if (state->capacity > 0 && static_cast<int32_t>(state->found.size()) >= state->capacity)
            Flush(state);
    }
    if (!klass->hasReferences)
        return;
    if (klass->elementClass != nullptr)
    {
        KestromArray* array = reinterpret_cast<KestromArray*>(object);
        const KestromClass* element = klass->elementClass;
        const int32_t size = KestromElementSizeForTypeCode(element->type.code, KestromClassValueSize(element));
        for (uint64_t i = 0; i < array->length; ++i)
        {
            // Inline elements lie back to back without headers: with 24-byte elements, index 3
            // starts 72 bytes in.
            const char* at = reinterpret_cast<const char*>(array->elements) + i * size;
            if (KestromTypeCodeIsReference(element->type.code))
                Push(state, *reinterpret_cast<KestromObject* const*>(at));
            else
                ScanFields(state, element, at, kKestromObjectHeaderSize);
        }
        return;
    }
    ScanFields(state, klass, reinterpret_cast<const char*>(object), 0);
}

void Drain(KestromLivenessState* state)
{
    // An explicit stack instead of recursion, so a long linked list does not deepen the native
    // stack.
    while (!state->pending.empty())
    {
        KestromObject* object = state->pending.back();
        state->pending.pop_back();
        ScanObject(state, object);
    }
}
} // namespace

KestromLivenessState* RuntimeLivenessBegin(KestromClass* filter, int32_t capacity, RuntimeLivenessReport report,
                                           void* userData, RuntimeWorldCallback stopWorld,
                                           RuntimeWorldCallback startWorld)
{
    KestromLivenessState* state = new KestromLivenessState();
    state->filter = filter;
    state->capacity = capacity;
    state->report = report;
    state->userData = userData;
    state->startWorld = startWorld;
    if (stopWorld != nullptr)
        stopWorld();
    // The walk keeps pointers where the collector does not look; no collection
    // may run until it ends.
    GC_disable();
    return state;
}

void RuntimeLivenessFromRoot(KestromObject* root, KestromLivenessState* state)
{
    if (state == nullptr)
        return;
    Push(state, root);
    Drain(state);
}

void RuntimeLivenessFromStatics(KestromLivenessState* state)
{
    if (state == nullptr)
        return;
    // Here the offset counts from the start of staticData, so no header is subtracted.
    for (KestromImage* image : KestromGetImages())
        for (KestromClass* klass : image->classes)
            for (KestromField* field : klass->fields)
                if ((field->flags & 0x10) != 0 && klass->staticData != nullptr &&
                    KestromTypeCodeIsReference(field->type->code))
                    Push(state,
                         *reinterpret_cast<KestromObject**>(static_cast<char*>(klass->staticData) + field->offset));
    Drain(state);
}

void RuntimeLivenessEnd(KestromLivenessState* state)
{
    if (state == nullptr)
        return;
    // The last, partly filled batch must go out while collection is still disabled, since found
    // does not keep its objects alive.
    Flush(state);
    // Balances the GC_disable in RuntimeLivenessBegin; a walk that is begun but not ended leaves
    // the collector off.
    GC_enable();
    if (state->startWorld != nullptr)
        state->startWorld();
    delete state;
}
