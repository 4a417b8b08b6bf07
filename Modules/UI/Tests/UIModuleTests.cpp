// The UI module's life: the pre-cull entry (refused and reported on a full list), the UI-system
// slot and the manager.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/UIModule.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"

namespace
{
void OtherPreCull(Camera&) {}
// Does nothing when called; it exists to occupy list entries, told apart by their user data
// pointer.
void OtherPreCullWithData(void*, Camera&) {}
} // namespace

TEST(UIModule, CreationFillsTheUISystemSlotAndThePreCullList)
{
    CallbackArray<void(Camera&)>& preCull = GetCameraRenderHooks().preCull;
    // The hook list is shared and may already hold entries, so the checks compare with this
    // starting count and not with zero.
    const uint32_t before = preCull.GetNumRegistered();
    UI::CreateUIModule();
    EXPECT_NE(UI::GetCanvasManager(), nullptr);
    EXPECT_EQ(GetIUISystem(), UI::GetCanvasManager());
    EXPECT_EQ(preCull.GetNumRegistered(), before + 1);
    UI::DestroyUIModule();
    EXPECT_EQ(UI::GetCanvasManager(), nullptr);
    EXPECT_EQ(GetIUISystem(), nullptr);
    EXPECT_EQ(preCull.GetNumRegistered(), before);
}

TEST(UIModule, AFullPreCullListIsReportedAndTheEntryLeftOut)
{
    CallbackArray<void(Camera&)>& preCull = GetCameraRenderHooks().preCull;
    const uint32_t before = preCull.GetNumRegistered();
    // One element per possible entry gives every registration its own address, so a single
    // function can fill the list and each entry can be removed by its function and data pair. The
    // vector must keep its storage until the last loop has unregistered them.
    std::vector<int> userData(CallbackArrayBase::kMaxCallback);
    for (uint32_t i = before; i < uint32_t(CallbackArrayBase::kMaxCallback); ++i)
        preCull.Register(nullptr, &OtherPreCullWithData, &userData[i]);
    ASSERT_EQ(preCull.GetNumRegistered(), uint32_t(CallbackArrayBase::kMaxCallback));
    {
        // The recorder's scope covers creation alone, so the single expected log entry can come
        // only from the refused registration.
        LogRecorder log;
        UI::CreateUIModule();
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Callback registration failed. Increase kMaxCallback.");
    }
    EXPECT_NE(UI::GetCanvasManager(), nullptr) << "the manager runs without the entry";
    // Teardown runs while the list is still full and without the module's entry, so its Unregister
    // call has to cope with a function that was never added.
    UI::DestroyUIModule();
    for (uint32_t i = before; i < uint32_t(CallbackArrayBase::kMaxCallback); ++i)
        preCull.Unregister(&OtherPreCullWithData, &userData[i]);
    EXPECT_EQ(preCull.GetNumRegistered(), before);
    (void)&OtherPreCull;
}
