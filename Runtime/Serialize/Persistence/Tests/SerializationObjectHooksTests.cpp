// The transfer layer's questions answered by the type registry: class IDs read
// as type records, and renames entered for a class and its descendants.
#include <gtest/gtest.h>

#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Objects/Types/TestSupport/TypeTableBuilder.h"
#include "Runtime/Serialize/Persistence/RenamedFieldRegistration.h"
#include "Runtime/Serialize/Persistence/SerializationObjectHooks.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Checks that the installed hooks let serialization code turn class IDs into registered type
// records, and that a rename entered for a base class reaches its concrete descendants. The table
// gives both tests one line of descent, Unit to Soldier to Archer, with Unit abstract and Crate
// outside it. The resolver is global, so the fixture saves the previous one before installing the
// hooks and puts it back afterwards.
const TypeRow kUnitTypes[] = {
    {"Unit", 1000, nullptr, true},
    {"Soldier", 1001, "Unit", false},
    {"Archer", 1002, "Soldier", false},
    {"Crate", 1003, nullptr, false},
};

class SerializationObjectHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Types.RegisterAll(*GetObjectTypeRegistry(), kUnitTypes);
        // Indices are assigned once all the rows are registered, so that every type is numbered.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        CreateTypeConversionRegistry();
        RegisterStandardTypeConversions();
        // Has to be read before the hooks are installed, or TearDown would restore the hook's own
        // resolver.
        m_PreviousResolver = GetClassIDResolver();
        InstallSerializationObjectHooks();
    }
    void TearDown() override
    {
        UninstallSerializationObjectHooks();
        SetClassIDResolver(m_PreviousResolver);
        DestroyTypeConversionRegistry();
        DestroyRenamedFieldRegistry();
    }

    // Declared before the scope: the records must outlive the registry.
    TypeTableBuilder m_Types;
    ObjectRegistryTestScope m_Scope;
    ClassIDResolverFunction m_PreviousResolver = nullptr;
};

} // namespace

TEST_F(SerializationObjectHooksTest, ClassIDsReadAsRegisteredTypeRecords)
{
    const ObjectTypeInfo* archer = FindTypeByName("Archer");
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(ReadClassIDAsTypeRecord<int32_t>(1002, this), archer);
    EXPECT_EQ(ReadClassIDAsTypeRecord<uint16_t>(1002, this), archer);
    EXPECT_EQ(ReadClassIDAsTypeRecord<int16_t>(1003, this), FindTypeByName("Crate"));
    EXPECT_EQ(ReadClassIDAsTypeRecord<uint32_t>(1001u, this), FindTypeByName("Soldier"));
    // Unknown IDs and the "no type" value of either width read as null.
    EXPECT_EQ(ReadClassIDAsTypeRecord<int32_t>(4242, this), nullptr);
    EXPECT_EQ(ReadClassIDAsTypeRecord<int32_t>(-1, this), nullptr);
    // 0xFFFF is -1 in sixteen bits; widened without its sign it would be looked up as class 65535.
    EXPECT_EQ(ReadClassIDAsTypeRecord<uint16_t>(0xFFFF, this), nullptr);

    UninstallSerializationObjectHooks();
    // Archer is still registered here, so the null shows that the lookup goes through the
    // installed hook.
    EXPECT_EQ(ReadClassIDAsTypeRecord<int32_t>(1002, this), nullptr);
}

TEST_F(SerializationObjectHooksTest, RenamesReachEveryConcreteDescendant)
{
    // The old name comes before the new one here, but IsOldName below takes the new name first.
    RegisterRenamedFieldForClassAndDerived("Unit", "m_Hp", "m_Health");
    // An unknown class is passed over and leaves no entry, as the last check shows.
    RegisterRenamedFieldForClassAndDerived("NoSuchClass", "m_A", "m_B");
    const RenamedFieldRegistry* renames = GetRenamedFieldRegistry();
    ASSERT_NE(renames, nullptr);
    EXPECT_TRUE(renames->IsOldName("Soldier", "m_Health", "m_Hp"));
    EXPECT_TRUE(renames->IsOldName("Archer", "m_Health", "m_Hp"));
    EXPECT_FALSE(renames->IsOldName("Unit", "m_Health", "m_Hp")); // abstract: never stored
    EXPECT_FALSE(renames->IsOldName("Crate", "m_Health", "m_Hp"));
    EXPECT_EQ(renames->FindOldNames("NoSuchClass", "m_B"), nullptr);
}
