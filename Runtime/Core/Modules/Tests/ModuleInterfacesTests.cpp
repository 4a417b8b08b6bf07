// Optional module slots: filled only while a module is up, never-filled slots stay empty, one slot
// per interface type.
#include <gtest/gtest.h>

#include "Runtime/Core/Modules/ModuleInterfaces.h"

namespace
{
TEST(ModuleInterfaces, TextRenderingSlotFollowsTheModule)
{
    EXPECT_EQ(GetITextRendering(), nullptr);
    // The interface belongs to the module: an address stands for its object here.
    alignas(16) static char s_Module[16];
    TextRendering::ITextRendering* module = reinterpret_cast<TextRendering::ITextRendering*>(s_Module);
    SetITextRendering(module);
    EXPECT_EQ(GetITextRendering(), module);
    SetITextRendering(nullptr);
    EXPECT_EQ(GetITextRendering(), nullptr);
}

TEST(ModuleInterfaces, SlotsWithoutAModuleAreEmpty)
{
    EXPECT_EQ(GetIUISystem(), nullptr);
    EXPECT_EQ(GetOcclusionCullingInterface(), nullptr);
    EXPECT_EQ(GetOptionalPhysicsExtension(), nullptr);
    EXPECT_EQ(GetOptionalPauseListener(), nullptr);
    EXPECT_EQ(GetVRDeviceInterface(), nullptr);
}
} // namespace

namespace
{
struct FirstModule
{
    int value;
};
struct SecondModule
{
    int value;
};

TEST(ModuleSlot, EachInterfaceTypeHasItsOwnSlot)
{
    FirstModule first{1};
    SecondModule second{2};
    EXPECT_EQ(ModuleSlot<FirstModule>::Get(), nullptr);
    ModuleSlot<FirstModule>::Set(&first);
    EXPECT_EQ(ModuleSlot<FirstModule>::Get(), &first);
    EXPECT_EQ(ModuleSlot<SecondModule>::Get(), nullptr);
    ModuleSlot<SecondModule>::Set(&second);
    EXPECT_EQ(ModuleSlot<SecondModule>::Get(), &second);
    ModuleSlot<FirstModule>::Set(nullptr);
    ModuleSlot<SecondModule>::Set(nullptr);
    EXPECT_EQ(ModuleSlot<FirstModule>::Get(), nullptr);
}
} // namespace
