// The remap visitor: every reference reaches the functor with the meta flags of
// the fields around it, and answers replace references only when writing back.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

namespace
{
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        return instanceID + 100;
    }
    std::vector<std::pair<int32_t, TransferMetaFlags>> seen;
};

struct Inner
{
    TestReference strong;
    dynamic_array<int32_t> numbers = dynamic_array<int32_t>(kMemTempAlloc);
    static const char* GetTypeString() { return "Inner"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(strong, "strong", kStrongReferenceFlag);
    }
};

struct Outer
{
    TestReference plain;
    Inner inner;
    dynamic_array<TestReference> list = dynamic_array<TestReference>(kMemTempAlloc);
    std::map<int32_t, TestReference> byKey;
    static const char* GetTypeString() { return "Outer"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(plain, "plain");
        transfer.Transfer(inner, "inner", kFieldHiddenFlag);
        transfer.Transfer(list, "list");
        transfer.Transfer(byKey, "byKey");
    }
};
} // namespace

TEST(InstanceIDRemapTransfer, VisitsEveryReferenceWithInheritedMetaFlags)
{
    Outer outer;
    outer.plain.instanceID = 2;
    outer.inner.strong.instanceID = 4;
    outer.list.resize(2);
    outer.list[0].instanceID = 6;
    outer.list[1].instanceID = 8;
    outer.byKey[1].instanceID = 10;

    for (bool writeBack : {false, true})
    {
        Outer copy = outer;
        RecordingFunctor functor;
        InstanceIDRemapTransfer transfer(&functor, writeBack);
        transfer.TransferRoot(copy, "Outer");
        const std::vector<std::pair<int32_t, TransferMetaFlags>> expected = {
            {2, 0}, {4, kFieldHiddenFlag | kStrongReferenceFlag}, {6, 0}, {8, 0}, {10, 0}};
        EXPECT_EQ(functor.seen, expected);
        EXPECT_EQ(transfer.GetMetaFlags(), 0u);
        const int32_t shift = writeBack ? 100 : 0;
        EXPECT_EQ(copy.plain.instanceID, 2 + shift);
        EXPECT_EQ(copy.inner.strong.instanceID, 4 + shift);
        EXPECT_EQ(copy.list[1].instanceID, 8 + shift);
        EXPECT_EQ(copy.byKey[1].instanceID, 10 + shift);
    }
}
