// The module registrar and host: slots given back newest first (also when two modules take the same
// slot), removal steps in reverse, the steps handed to the engine, and one installed host at a time.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Modules/EngineModule.h"

namespace
{
struct TestServices
{
    int (*answer)() = nullptr;
    void (*work)() = nullptr;
};
TestServices s_Services;
std::string s_Trace;

int AnswerOne()
{
    return 1;
}

int AnswerTwo()
{
    return 2;
}

void Work() {}

void StepA()
{
    s_Trace += "a";
}

void StepB()
{
    s_Trace += "b";
}

void RegisterFirst(ModuleRegistrar& registrar)
{
    registrar.Set(s_Services.answer, &AnswerOne);
    registrar.Set(s_Services.work, &Work);
    registrar.AtRemoval([] { s_Trace += "first-removed "; });
    registrar.AddStartupStep(&StepA);
}

// Takes a slot the first module holds and fills one through an install function of its own.
void RegisterSecond(ModuleRegistrar& registrar)
{
    registrar.Set(s_Services.answer, &AnswerTwo);
    registrar.AtRemoval([] { s_Trace += "second-removed "; });
    registrar.AddStartupStep(&StepB);
    registrar.AddShutdownStep(&StepA);
    registrar.AddRegistrationStep(&StepB);
}

const EngineModule kModules[] = {{"First", &RegisterFirst}, {"Second", &RegisterSecond}};

class EngineModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Services = TestServices();
        s_Trace.clear();
    }
};

TEST_F(EngineModuleTest, InstallsInListOrderAndGivesEverySlotBackNewestFirst)
{
    int (*const earlier)() = [] { return 7; };
    s_Services.answer = earlier;
    {
        ModuleHost host;
        ASSERT_TRUE(host.Install(EngineModuleList{kModules, 2}));
        EXPECT_EQ(ModuleHost::Installed(), &host);
        // The later module's value wins while both are installed.
        EXPECT_EQ(s_Services.answer(), 2);
        EXPECT_EQ(s_Services.work, &Work);
        host.Remove();
        EXPECT_EQ(s_Trace, "second-removed first-removed ");
        EXPECT_EQ(s_Services.answer, earlier);
        EXPECT_EQ(s_Services.work, nullptr);
        EXPECT_EQ(ModuleHost::Installed(), nullptr);
        // A second removal finds nothing left to give back.
        s_Trace.clear();
        host.Remove();
        EXPECT_EQ(s_Trace, "");
    }
}

TEST_F(EngineModuleTest, StepsAreKeptInInstallationOrderUntilRemoval)
{
    ModuleHost host;
    host.Install(EngineModuleList{kModules, 2});
    ASSERT_EQ(host.StartupSteps().size(), 2u);
    EXPECT_EQ(host.StartupSteps()[0], &StepA);
    EXPECT_EQ(host.StartupSteps()[1], &StepB);
    ASSERT_EQ(host.ShutdownSteps().size(), 1u);
    ASSERT_EQ(host.RegistrationSteps().size(), 1u);
    host.Remove();
    EXPECT_TRUE(host.StartupSteps().empty());
    EXPECT_TRUE(host.ShutdownSteps().empty());
    EXPECT_TRUE(host.RegistrationSteps().empty());
}

TEST_F(EngineModuleTest, DestroyingTheHostRemovesItsModules)
{
    {
        ModuleHost host;
        host.Install(EngineModuleList{kModules, 1});
        EXPECT_EQ(s_Services.answer, &AnswerOne);
    }
    EXPECT_EQ(s_Services.answer, nullptr);
    EXPECT_EQ(ModuleHost::Installed(), nullptr);
}

TEST_F(EngineModuleTest, KeptSlotsComeBackAfterAnInstallFunctionFilledThem)
{
    static const EngineModule kKeeping[] = {{"Keeping", [](ModuleRegistrar& registrar)
                                             {
                                                 registrar.Keep(s_Services.answer);
                                                 s_Services.answer = &AnswerTwo;
                                             }}};
    ModuleHost host;
    host.Install(EngineModuleList{kKeeping, 1});
    EXPECT_EQ(s_Services.answer, &AnswerTwo);
    host.Remove();
    EXPECT_EQ(s_Services.answer, nullptr);
}

TEST_F(EngineModuleTest, RegistrationSeesItsLibraryName)
{
    static std::string s_Library;
    static const EngineModule kNamed[] = {
        {"Named", [](ModuleRegistrar& registrar) { s_Library = registrar.CurrentLibrary(); }}};
    ModuleHost host;
    host.Install(EngineModuleList{kNamed, 1});
    EXPECT_EQ(s_Library, "Named");
    EXPECT_STREQ(host.CurrentLibrary(), "");
}

TEST_F(EngineModuleTest, OnlyOneHostHasItsModulesInstalled)
{
    ModuleHost first;
    ModuleHost second;
    ASSERT_TRUE(first.Install(EngineModuleList{kModules, 1}));
    // A host may install several lists; another host may not while the first holds its modules.
    EXPECT_TRUE(first.Install(EngineModuleList{}));
    EXPECT_FALSE(second.Install(EngineModuleList{kModules + 1, 1}));
    EXPECT_EQ(s_Services.answer, &AnswerOne);
    first.Remove();
    EXPECT_TRUE(second.Install(EngineModuleList{kModules + 1, 1}));
    EXPECT_EQ(ModuleHost::Installed(), &second);
}
} // namespace
