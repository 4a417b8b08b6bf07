// A script with "OnRenderImage" on a camera's game object joins the camera's image-filter chain
// while it is enabled, and the chain's entry calls the message with the render textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoBehaviourImageFilters.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// Puts a script class on a camera's game object and watches the camera's final filter list as the
// script is switched on and off. The script's message appends a line to a shared vector, so a test
// can see that a call arrived and which of its arguments were null. The fixture starts the device
// first, then the scripting world, then the filter hooks, and takes them down in the opposite
// order, because class entries and hooks outlive a single test.
const char kFilterImage[] = "Assembly-FilterTests.dll";
std::vector<std::string> s_Rendered;

struct FilterScript : OrvixEngine::MonoBehaviour
{
    void OnRenderImage(OrvixEngine::RenderTexture* source, OrvixEngine::RenderTexture* destination)
    {
        // A call with a source texture and no destination is recorded as "texture null".
        s_Rendered.push_back(std::string(source == nullptr ? "null" : "texture") + " " +
                             (destination == nullptr ? "null" : "texture"));
    }
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<FilterScript>(KestromDefineImage(kFilterImage), "", "FilterScript",
                                                 ManagedClassOf<OrvixEngine::MonoBehaviour>())
                .Method<&FilterScript::OnRenderImage>("OnRenderImage")
                .Done();
        return s_Class;
    }
};

class ScriptImageFilterTest : public NullDeviceTest, protected CoreApiWorld
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        // Defines the script class in the test image before the world is started with that image's
        // name.
        FilterScript::ManagedClass();
        StartWithEngineClasses(kFilterImage, &RegisterCameraClass);
        // The message's parameter class, as the player's core class list names it.
        m_PreviousRenderTexture = GetCoreScriptingClasses().renderTexture;
        GetCoreScriptingClasses().renderTexture = OrvixEngine::RenderTexture::ManagedClass();
        // This copy is taken before the install call, so that TearDown can put back the hooks that
        // were there before the test.
        m_PreviousHooks = GetMonoBehaviourImageFilterHooks();
        InstallScriptImageFilters();
        s_Rendered.clear();
    }
    void TearDown() override
    {
        GetMonoBehaviourImageFilterHooks() = m_PreviousHooks;
        GetCoreScriptingClasses().renderTexture = m_PreviousRenderTexture;
        StopWithEngineClasses();
        NullDeviceTest::TearDown();
    }
    MonoBehaviourImageFilterHooks m_PreviousHooks;
    ScriptingClassPtr m_PreviousRenderTexture = nullptr;
};
} // namespace

TEST_F(ScriptImageFilterTest, EnablingAddsTheEntryAndDisablingTakesItOut)
{
    GameObject* gameObject = NewGameObject("Camera");
    auto* camera = static_cast<Camera*>(AddComponent(*gameObject, Camera::GetClassTypeRecord(), nullptr));
    ASSERT_NE(camera, nullptr);
    MonoBehaviour* script = AddScript(*gameObject, FilterScript::ManagedClass());
    ASSERT_NE(script, nullptr);
    // A reference to the camera's own list, not a copy, so the size checks further down see each
    // change without fetching it again.
    const dynamic_array<ImageFilterEntry>& filters = camera->GetImageFilterLists().m_FinalFilters;
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].behaviour, script);
    // Calls the entry directly, with no frame rendered; two null textures must give exactly one
    // record.
    filters[0].render(script, nullptr, nullptr);
    EXPECT_EQ(s_Rendered, std::vector<std::string>{"null null"});
    script->SetEnabled(false);
    EXPECT_TRUE(filters.empty());
    script->SetEnabled(true);
    EXPECT_EQ(filters.size(), 1u);
}
