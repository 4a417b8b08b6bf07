// GameManager, GlobalGameManager and LevelGameManager: all abstract, so their
// factories produce nothing; the two concrete-manager bases serialize no fields
// of their own.
#include "Runtime/Objects/Managers/GameManager.h"

#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Gives the three manager bases their type records, names, empty serialized form and registration.
// Registering links the records into a tree, with GameManager under Object and the other two under
// GameManager, and a file-scope registrar receives the function that does it. Names are read back
// from those records, so they depend on registration having filled them. On destruction a manager
// also takes itself out of the manager table.
ObjectTypeInfo GameManager::s_TypeRecord;
ObjectTypeInfo GlobalGameManager::s_TypeRecord;
ObjectTypeInfo LevelGameManager::s_TypeRecord;

void GameManager::CleanupBeforeDestroy()
{
    Object::CleanupBeforeDestroy();
    // The table holds plain pointers, so without this call it would go on handing out a destroyed
    // manager.
    RemoveManagerFromTable(this);
}

const char* GlobalGameManager::GetName() const
{
    // The text belongs to the type record; the caller must not free it.
    return GetTypeRecord()->className;
}

const char* LevelGameManager::GetName() const
{
    return GetTypeRecord()->className;
}

// The Object part holds no fields, so there is nothing to hand on.
template <class TransferFunction> void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    (void)transfer;
}

template <class TransferFunction> void LevelGameManager::Transfer(TransferFunction& transfer)
{
    (void)transfer;
}

IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)

void RegisterGameManagerClasses()
{
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    // GameManager goes first because the next two calls pass its record as their parent. In all
    // three, the null factory and the closing true go with an abstract class; a concrete one
    // passes its producer and false.
    registry->RegisterType(MakeClassRegistrationDesc(GameManager::s_TypeRecord, Object::GetClassTypeRecord(),
                                                     "GameManager", "", kClassIDGameManager, sizeof(GameManager),
                                                     nullptr, true));
    registry->RegisterType(MakeClassRegistrationDesc(GlobalGameManager::s_TypeRecord, GameManager::GetClassTypeRecord(),
                                                     "GlobalGameManager", "", kClassIDGlobalGameManager,
                                                     sizeof(GlobalGameManager), nullptr, true));
    registry->RegisterType(MakeClassRegistrationDesc(LevelGameManager::s_TypeRecord, GameManager::GetClassTypeRecord(),
                                                     "LevelGameManager", "", kClassIDLevelGameManager,
                                                     sizeof(LevelGameManager), nullptr, true));
}

static ClassRegistrar s_GameManagerRegistrar(&RegisterGameManagerClasses);
