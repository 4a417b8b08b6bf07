#pragma once
// RuntimeInitializeOnLoadManager (class ID 300, manager slot 18): the tables of
// marked static managed methods the build resolved, run for the first scene:
// engine then game "before" lists before its objects awake, the "after" lists
// once it has loaded.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

struct RuntimeInitializeClassInfo
{
    int32_t m_AssemblyNameIndex = 0;
    int32_t m_NamespaceIndex = 0;
    core::string m_ClassName;
    int32_t m_NumOfMethods = 0;
    int32_t m_MethodIndex = 0;
    bool m_IsOrvixClass = false;

    static const char* GetTypeString() { return "ClassInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct RuntimeInitializeMethodInfo
{
    int32_t m_ClassIndex = 0;
    core::string m_MethodName;
    int32_t m_OrderNumber = 0;

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager)
public:
    RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t) override {}
    DECLARE_OBJECT_SERIALIZE()
    virtual void ReservedManagerOperation() {}

    // before: the engine's then the game's "before" lists; else the "after" lists.
    void RunMethods(bool before);
    // Entries pointing outside the tables are skipped with an error.
    void RunMethodList(const dynamic_array<int32_t>& list);

    dynamic_array<core::string> m_AssemblyNames;
    dynamic_array<core::string> m_NamespaceNames;
    dynamic_array<RuntimeInitializeClassInfo> m_ClassInfos;
    dynamic_array<RuntimeInitializeMethodInfo> m_ClassMethodInfos;
    dynamic_array<int32_t> m_BeforeOrvixMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterOrvixMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;

protected:
    ~RuntimeInitializeOnLoadManager() override;
};

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();

// Scene activation, before the objects awake: load modes 2 (the first scene)
// and 4 run the "before" lists of the manager in slot 18.
void RunBeforeSceneLoadMethodsHook(int32_t loadMode);

void RegisterRuntimeInitializeOnLoadManagerClass();
