// The runtime-initialize tables: run order, skipped classes and methods,
// load modes, checked indices and the binary layout.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Settings/ManagedStaticMethods.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Knows every class except "Missing" and every method except "Absent"; records invocations.
class RecordingMethods : public ManagedStaticMethods
{
public:
    // The members initialise in declaration order, so both containers exist before
    // SetManagedStaticMethods publishes this object. The previous table it returns goes back in
    // the destructor, which limits the replacement to the enclosing scope.
    RecordingMethods() : m_Previous(SetManagedStaticMethods(this)) {}
    ~RecordingMethods() override { SetManagedStaticMethods(m_Previous); }

    const void* FindClass(const core::string& assembly, const core::string& classNamespace,
                          const core::string& className) const override
    {
        if (className == "Missing")
            return nullptr;
        // An empty namespace still leaves its dot, so class 1 of the fixture becomes
        // "Game.dll:.Loader".
        names.push_back(std::string(assembly.c_str()) + ":" + classNamespace.c_str() + "." + className.c_str());
        return &names.back();
    }
    const void* FindMethod(const void* managedClass, const core::string& methodName) const override
    {
        // managedClass must be a handle from FindClass, because it is read back as a std::string.
        if (methodName == "Absent")
            return nullptr;
        // The text is built from an element of the same deque. Growing a deque at its end leaves
        // references to its elements valid, so earlier handles survive this push.
        names.push_back(*static_cast<const std::string*>(managedClass) + "::" + methodName.c_str());
        return &names.back();
    }
    void InvokeStatic(const void* method) const override
    {
        // Entries are appended in call order and duplicates stay, so comparing the whole vector
        // checks both order and count.
        invoked.push_back(*static_cast<const std::string*>(method));
    }

    // The interface's methods are const, so what they record has to be mutable.
    mutable std::vector<std::string> invoked;

private:
    // Stable addresses for the handles.
    mutable std::deque<std::string> names;
    const ManagedStaticMethods* m_Previous;
};

class RuntimeInitializeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterManagerClasses(&RegisterRuntimeInitializeOnLoadManagerClass);
        InitializeManagerTypeTable();
        m_Manager = ProduceManager<RuntimeInitializeOnLoadManager>();
        m_Manager->m_AssemblyNames.push_back(core::string("Engine.dll"));
        m_Manager->m_AssemblyNames.push_back(core::string("Game.dll"));
        m_Manager->m_NamespaceNames.push_back(core::string(""));
        m_Manager->m_NamespaceNames.push_back(core::string("Orvix"));
        // Classes refer to assemblies and namespaces by position, so (0, 1) resolves to
        // "Engine.dll" and "Orvix". The three calls create classes 0, 1 and 2.
        AddClass(0, 1, "Boot");
        AddClass(1, 0, "Loader");
        AddClass(1, 0, "Missing");
        AddMethod(0, "Early");  // 0
        AddMethod(0, "Late");   // 1
        AddMethod(1, "Load");   // 2
        // Methods 3 and 4 fail at different stages: "Absent" belongs to a known class and fails in
        // the method lookup, while "Ghost" belongs to "Missing" and fails in the class lookup.
        AddMethod(1, "Absent"); // 3
        AddMethod(2, "Ghost");  // 4
        AddMethod(1, "Settle"); // 5
    }

    void AddClass(int32_t assembly, int32_t classNamespace, const char* name)
    {
        RuntimeInitializeClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = classNamespace;
        info.m_ClassName = name;
        m_Manager->m_ClassInfos.push_back(info);
    }
    void AddMethod(int32_t classIndex, const char* name)
    {
        RuntimeInitializeMethodInfo method;
        method.m_ClassIndex = classIndex;
        method.m_MethodName = name;
        // The size is read before the push, so the order number is ten times the method's own
        // index. Method 5 gets 50, which the round-trip test relies on.
        method.m_OrderNumber = static_cast<int32_t>(m_Manager->m_ClassMethodInfos.size()) * 10;
        m_Manager->m_ClassMethodInfos.push_back(method);
    }
    static void Fill(dynamic_array<int32_t>& list, std::initializer_list<int32_t> indices)
    {
        // Clearing first makes a second call replace the list instead of extending it.
        list.clear();
        for (int32_t index : indices)
            list.push_back(index);
    }

    ObjectRegistryTestScope m_Scope;
    RuntimeInitializeOnLoadManager* m_Manager = nullptr;
};
} // namespace

TEST_F(RuntimeInitializeTest, EngineListsRunBeforeGameListsAndMissingEntriesAreSkipped)
{
    Fill(m_Manager->m_BeforeOrvixMethodExecutionOrders, {0});
    // Method 2 is listed twice and must run twice. Entries 3 and 4 between the two runs must be
    // passed over without ending the list.
    Fill(m_Manager->m_BeforeMethodExecutionOrders, {2, 3, 4, 2});
    Fill(m_Manager->m_AfterOrvixMethodExecutionOrders, {1});
    Fill(m_Manager->m_AfterMethodExecutionOrders, {5});
    RecordingMethods methods;
    m_Manager->RunMethods(true);
    EXPECT_EQ(methods.invoked, (std::vector<std::string>{"Engine.dll:Orvix.Boot::Early", "Game.dll:.Loader::Load",
                                                         "Game.dll:.Loader::Load"}));
    // Without this the second comparison would also see the calls of the first run.
    methods.invoked.clear();
    m_Manager->RunMethods(false);
    EXPECT_EQ(methods.invoked, (std::vector<std::string>{"Engine.dll:Orvix.Boot::Late", "Game.dll:.Loader::Settle"}));
}

TEST_F(RuntimeInitializeTest, OnlyTheFirstSceneModesRunTheHook)
{
    Fill(m_Manager->m_BeforeOrvixMethodExecutionOrders, {0});
    RecordingMethods methods;
    RunBeforeSceneLoadMethodsHook(2);
    EXPECT_TRUE(methods.invoked.empty()); // not yet in its manager slot
    SetManagerInTable(kRuntimeInitializeOnLoadManagerSlot, m_Manager);
    // The manager is in its slot now, so an empty result can only come from the mode.
    for (int32_t mode : {0, 1, 3})
        RunBeforeSceneLoadMethodsHook(mode);
    EXPECT_TRUE(methods.invoked.empty());
    RunBeforeSceneLoadMethodsHook(2);
    RunBeforeSceneLoadMethodsHook(4);
    // Modes 2 and 4 each run method 0, and a second call repeats the work: the hook keeps no
    // run-once state.
    EXPECT_EQ(methods.invoked.size(), 2u);
}

TEST_F(RuntimeInitializeTest, IndicesOutsideTheTablesAreSkippedWithAnError)
{
    AddClass(7, 0, "BadAssembly");   // class 3
    AddClass(0, -2, "BadNamespace"); // class 4
    AddMethod(9, "NoClass");         // 6
    AddMethod(3, "Run");             // 7
    AddMethod(4, "Run");             // 8
    // Each bad entry fails one check: -1 and 600 the method index, 6 the class index, 7 the
    // assembly index and 8 the namespace index. The valid 0 comes last to show that the loop
    // carries on after errors.
    Fill(m_Manager->m_BeforeMethodExecutionOrders, {-1, 6, 7, 8, 600, 0});
    RecordingMethods methods;
    LogCapture log;
    m_Manager->RunMethods(true);
    EXPECT_EQ(methods.invoked, (std::vector<std::string>{"Engine.dll:Orvix.Boot::Early"}));
    // One message for each of the five bad entries, in list order; the valid entry logs nothing.
    ASSERT_EQ(log.Messages().size(), 5u);
    EXPECT_EQ(log.Messages()[0], "Runtime initialize method index -1 is out of range.");
    EXPECT_EQ(log.Messages()[1], "Runtime initialize class index 9 is out of range.");
    EXPECT_EQ(log.Messages()[4], "Runtime initialize method index 600 is out of range.");
}

TEST_F(RuntimeInitializeTest, WithoutScriptingNothingRuns)
{
    // Both indices are valid and no RecordingMethods is installed here, so an empty log shows that
    // the lack of scripting is not reported as an error.
    Fill(m_Manager->m_BeforeMethodExecutionOrders, {0, 2});
    LogCapture log;
    m_Manager->RunMethods(true);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(RuntimeInitializeTest, BinaryLayoutRoundTrips)
{
    RuntimeInitializeOnLoadManager* small = ProduceManager<RuntimeInitializeOnLoadManager>();
    small->m_AssemblyNames.push_back(core::string("A"));
    RuntimeInitializeClassInfo info;
    info.m_AssemblyNameIndex = 0;
    info.m_NamespaceIndex = 0;
    info.m_ClassName = "C";
    // The count and index differ, so swapping the two fields would change the bytes. They name
    // methods this manager does not have, which writing does not check.
    info.m_NumOfMethods = 1;
    info.m_MethodIndex = 2;
    info.m_IsOrvixClass = true;
    small->m_ClassInfos.push_back(info);
    Fill(small->m_AfterMethodExecutionOrders, {3});
    ByteArray bytes = WriteObjectBytes(*small);
    // Assemblies: count 1, "A" padded; namespaces 0; one class: 0, 0, "C" padded,
    // 1, 2, true padded; no methods; three empty lists, then {3}.
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 1, 0, 0, 0, 'A', 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 1, 0, 0, 0, 'C', 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0};
    // Strings are a length plus bytes padded to four, and the bool is padded the same way, so the
    // whole object takes 72 bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    // The fixture's manager has several classes and methods, so this part also covers lists of
    // structures, which the small object leaves mostly empty.
    ByteArray copyBytes = WriteObjectBytes(*m_Manager);
    RuntimeInitializeOnLoadManager* copy = ProduceManager<RuntimeInitializeOnLoadManager>();
    ReadObjectBytes(*copy, copyBytes);
    ASSERT_EQ(copy->m_ClassMethodInfos.size(), 6u);
    EXPECT_EQ(copy->m_ClassMethodInfos[5].m_MethodName, core::string("Settle"));
    EXPECT_EQ(copy->m_ClassMethodInfos[5].m_OrderNumber, 50);
    EXPECT_EQ(copy->m_ClassInfos[0].m_ClassName, core::string("Boot"));
    EXPECT_EQ(copy->m_NamespaceNames[1], core::string("Orvix"));

    TypeTree tree;
    BuildObjectTypeTree(*m_Manager, tree);
    // The type tree must begin with the same field as the binary data.
    EXPECT_STREQ(tree.Root().Children().Name(), "m_AssemblyNames");
}
