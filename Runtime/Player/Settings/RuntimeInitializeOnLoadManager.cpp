// Running the marked static methods, and the manager's serialized tables.
// The tables come from data, so every index is checked before it is used.
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Settings/ManagedStaticMethods.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
template <class T> bool IsIndexIn(int32_t index, const dynamic_array<T>& table)
{
    return index >= 0 && static_cast<size_t>(index) < table.size();
}
} // namespace

template <class TransferFunction> void RuntimeInitializeClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsOrvixClass, "m_IsOrvixClass");
    transfer.Align();
}

template <class TransferFunction> void RuntimeInitializeMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(RuntimeInitializeClassInfo)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(RuntimeInitializeMethodInfo)

ObjectTypeInfo RuntimeInitializeOnLoadManager::s_TypeRecord;

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AssemblyNames(label), m_NamespaceNames(label), m_ClassInfos(label),
      m_ClassMethodInfos(label), m_BeforeOrvixMethodExecutionOrders(label), m_AfterOrvixMethodExecutionOrders(label),
      m_BeforeMethodExecutionOrders(label), m_AfterMethodExecutionOrders(label)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() = default;

void RuntimeInitializeOnLoadManager::RunMethods(bool before)
{
    // Copies: a method may change the manager while its list runs.
    const dynamic_array<int32_t> engine(before ? m_BeforeOrvixMethodExecutionOrders : m_AfterOrvixMethodExecutionOrders,
                                        kMemTempAlloc);
    const dynamic_array<int32_t> game(before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders,
                                      kMemTempAlloc);
    RunMethodList(engine);
    RunMethodList(game);
}

void RuntimeInitializeOnLoadManager::RunMethodList(const dynamic_array<int32_t>& list)
{
    const ManagedStaticMethods& managed = GetManagedStaticMethods();
    for (int32_t index : list)
    {
        if (!IsIndexIn(index, m_ClassMethodInfos))
        {
            ErrorStringObject(FormatString("Runtime initialize method index %d is out of range.", index).c_str(),
                              GetInstanceID());
            continue;
        }
        const RuntimeInitializeMethodInfo& method = m_ClassMethodInfos[index];
        if (!IsIndexIn(method.m_ClassIndex, m_ClassInfos))
        {
            ErrorStringObject(
                FormatString("Runtime initialize class index %d is out of range.", method.m_ClassIndex).c_str(),
                GetInstanceID());
            continue;
        }
        const RuntimeInitializeClassInfo& info = m_ClassInfos[method.m_ClassIndex];
        if (!IsIndexIn(info.m_AssemblyNameIndex, m_AssemblyNames) ||
            !IsIndexIn(info.m_NamespaceIndex, m_NamespaceNames))
        {
            ErrorStringObject(FormatString("Runtime initialize class %s names an assembly or namespace out of range.",
                                           info.m_ClassName.c_str())
                                  .c_str(),
                              GetInstanceID());
            continue;
        }
        const void* managedClass = managed.FindClass(m_AssemblyNames[info.m_AssemblyNameIndex],
                                                     m_NamespaceNames[info.m_NamespaceIndex], info.m_ClassName);
        if (managedClass == nullptr)
            continue;
        const void* managedMethod = managed.FindMethod(managedClass, method.m_MethodName);
        if (managedMethod == nullptr)
            continue;
        managed.InvokeStatic(managedMethod);
    }
}

template <class TransferFunction> void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Transfer(m_BeforeOrvixMethodExecutionOrders, "m_BeforeOrvixMethodExecutionOrders");
    transfer.Transfer(m_AfterOrvixMethodExecutionOrders, "m_AfterOrvixMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(GetManagerFromTable(kRuntimeInitializeOnLoadManagerSlot));
}

void RunBeforeSceneLoadMethodsHook(int32_t loadMode)
{
    if (loadMode != 2 && loadMode != 4)
        return;
    RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager();
    if (manager != nullptr)
        manager->RunMethods(true);
}

void RegisterRuntimeInitializeOnLoadManagerClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        RuntimeInitializeOnLoadManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(),
        "RuntimeInitializeOnLoadManager", "", kClassIDRuntimeInitializeOnLoadManager,
        sizeof(RuntimeInitializeOnLoadManager), &ProduceObjectOfClass<RuntimeInitializeOnLoadManager>, false, true));
}

static ClassRegistrar s_RuntimeInitializeOnLoadManagerRegistrar(&RegisterRuntimeInitializeOnLoadManagerClass);
