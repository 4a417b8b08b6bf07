// Object references in JSON: the file-reference pair under transfer flag 1,
// the raw instance ID otherwise.
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/Persistence/JSONReferenceTransfer.h"

namespace
{
// Files numbered by thousands: instance ID = file * 1000 + path ID.
class ThousandsPersistence : public ObjectPersistence
{
public:
    void MakeObjectUnpersistent(int32_t, int32_t) override {}
    Object* ReadObject(int32_t) override { return nullptr; }
    Object* ReadObjectThreadSafe(int32_t) override { return nullptr; }
    Object* FindLoadedUnintegratedObject(int32_t) override { return nullptr; }
    bool IsObjectInFile(int32_t) override { return false; }
    int32_t LocalFileReferenceToInstanceID(int32_t fileID, int64_t pathID) override
    {
        return fileID * 1000 + int32_t(pathID);
    }
    LocalFileReference InstanceIDToLocalFileReference(int32_t instanceID) override
    {
        return {instanceID / 1000, instanceID % 1000};
    }
};

class JSONReferenceTransfer : public ::testing::Test
{
protected:
    void SetUp() override { m_Previous = SetObjectPersistence(&m_Persistence); }
    void TearDown() override { SetObjectPersistence(m_Previous); }
    ThousandsPersistence m_Persistence;
    ObjectPersistence* m_Previous = nullptr;
};

struct Holder
{
    PPtr<Object> reference;
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(reference, "r"); }
};

core::string Write(int32_t instanceID, TransferInstructionFlags flags)
{
    Holder holder;
    holder.reference.SetInstanceID(instanceID);
    JSONWriteTransfer writer(flags);
    writer.TransferRoot(holder, "Holder");
    core::string text;
    writer.OutputToString(text);
    return text;
}

int32_t Read(const char* text, TransferInstructionFlags flags, int32_t start)
{
    Holder holder;
    holder.reference.SetInstanceID(start);
    JSONReadTransfer reader(text, flags);
    reader.TransferRoot(holder, "Holder");
    return holder.reference.GetInstanceID();
}
} // namespace

TEST_F(JSONReferenceTransfer, FileReferenceAndInstanceIDForms)
{
    EXPECT_STREQ("{\"r\":{\"m_FileID\":2,\"m_PathID\":7}}", Write(2007, kTransferFileReferences).c_str());
    EXPECT_STREQ("{\"r\":{\"m_FileID\":2007,\"m_PathID\":0}}", Write(2007, 0).c_str());
    EXPECT_EQ(2007, Read("{\"r\":{\"m_FileID\":2,\"m_PathID\":7}}", kTransferFileReferences, 5));
    EXPECT_EQ(-4, Read("{\"r\":{\"m_FileID\":-4,\"m_PathID\":7}}", 0, 5));
    // A pair with no members is the null reference; without the flag nothing changes.
    EXPECT_EQ(0, Read("{\"r\":{}}", kTransferFileReferences, 5));
    EXPECT_EQ(5, Read("{\"r\":{}}", 0, 5));
}
