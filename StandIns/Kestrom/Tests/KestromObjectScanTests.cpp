// Every reference slot of a live object keeps its target, the last one included: the collector
// leaves the last word of a scanned block unread unless the block has room past the object, so
// objects and arrays whose size is a whole number of granules (32, 48, 64 bytes, ...) are where a
// short allocation loses a reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/Tests/KestromTestImage.h"

namespace
{
// A container of the given reference slots, every slot holding an object reached through it alone.
struct ScannedContainer
{
    uint32_t handle = 0;
    std::vector<uintptr_t> hiddenTargets;
};

KestromObject** SlotsOf(KestromObject* container, bool isArray)
{
    if (isArray)
        return reinterpret_cast<KestromObject**>(reinterpret_cast<KestromArray*>(container)->elements);
    return reinterpret_cast<KestromObject**>(reinterpret_cast<char*>(container) + kKestromObjectHeaderSize);
}

// A class of n object fields after the header: 16 + 8n bytes.
KestromClass* ClassOfReferenceFields(int32_t count)
{
    static KestromImage* image = KestromDefineImage("ObjectScanTests.dll");
    const std::string name = "Fields" + std::to_string(count);
    if (KestromClass* existing = RuntimeClassFromName(image, "Scan", name.c_str()))
        return existing;
    KestromClass* klass = KestromDefineClass(image, "Scan", name.c_str(), nullptr);
    for (int32_t i = 0; i < count; ++i)
        KestromAddField(klass, ("m_Slot" + std::to_string(i)).c_str(), &KestromCorlib().objectClass->type);
    return klass;
}

// Made in a frame of its own, so that no copy of a target's address is left on the test's stack.
__attribute__((noinline)) ScannedContainer MakeContainer(bool isArray, int32_t slots)
{
    KestromObject* container = isArray
                                   ? &RuntimeArrayNew(KestromCorlib().objectClass, static_cast<uint64_t>(slots))->object
                                   : RuntimeObjectNewNoThrow(ClassOfReferenceFields(slots));
    ScannedContainer made;
    made.handle = RuntimeGCHandleNew(container, true);
    for (int32_t i = 0; i < slots; ++i)
    {
        KestromObject* target = RuntimeObjectNewNoThrow(GetKestromTestImage().animal);
        SlotsOf(container, isArray)[i] = target;
        made.hiddenTargets.push_back(HideAddress(target));
    }
    return made;
}

// Allocations of every small size, so that freed blocks are handed out again.
__attribute__((noinline)) void ChurnEverySize()
{
    for (int round = 0; round < 200; ++round)
        for (int32_t slots = 0; slots <= 12; ++slots)
            RuntimeArrayNew(KestromCorlib().objectClass, static_cast<uint64_t>(slots));
}
} // namespace

TEST(KestromObjectScan, EveryReferenceSlotKeepsItsTargetThroughStressCollections)
{
    struct Case
    {
        bool isArray;
        int32_t slots;
    };
    // Arrays: 32 + 8n bytes (48, 64, 80, 96 whole granules); instances: 16 + 8n (32, 48, 64).
    std::vector<Case> cases;
    for (int32_t slots = 1; slots <= 8; ++slots)
        cases.push_back({true, slots});
    for (int32_t slots = 1; slots <= 6; ++slots)
        cases.push_back({false, slots});

    // Stress mode poisons what the collector frees, so a lost target reads as such at once.
    KestromSetStressMode(true);
    std::vector<ScannedContainer> containers;
    for (const Case& c : cases)
        containers.push_back(MakeContainer(c.isArray, c.slots));
    ScrubStack();
    for (int round = 0; round < 3; ++round)
    {
        KestromCollect();
        ChurnEverySize();
    }
    KestromSetStressMode(false);

    for (size_t i = 0; i < cases.size(); ++i)
    {
        KestromObject* container = RuntimeGCHandleGetTarget(containers[i].handle);
        ASSERT_NE(container, nullptr);
        for (int32_t slot = 0; slot < cases[i].slots; ++slot)
        {
            KestromObject* target = SlotsOf(container, cases[i].isArray)[slot];
            EXPECT_EQ(target, RevealAddress(containers[i].hiddenTargets[slot]));
            EXPECT_EQ(RuntimeObjectGetClass(target), GetKestromTestImage().animal)
                << (cases[i].isArray ? "array" : "instance") << " of " << cases[i].slots << " slots, slot " << slot;
        }
        RuntimeGCHandleFree(containers[i].handle);
    }
}
