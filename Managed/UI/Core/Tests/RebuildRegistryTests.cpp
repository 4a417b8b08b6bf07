// The canvas rebuild pass over recording elements: stage order, parents first, one rebuild per
// element, failures logged while the others run, refusals during the render stages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"

namespace UITest
{
namespace
{
using OrvixEngine::UI::CanvasUpdateStage;

// One log for all elements, in the order things happen, which is what lets a test check the order
// between elements.
std::vector<std::string>& Rebuilt()
{
    static std::vector<std::string> s_Rebuilt;
    return s_Rebuilt;
}

// Records "name:stage" per rebuild and "name:layout done" / "name:graphic done"; throws from the
// stage it is told to; may queue another element from its layout stage.
struct RecordingElement : KestromObject
{
    // Null for an element with no place in the hierarchy.
    Transform* m_Transform;
    KestromString* m_Name;
    // A stage number, or -1 for an element that never throws.
    int32_t m_ThrowAt;
    RecordingElement* m_QueueFromLayout;
    bool m_RegisterForGraphicsWhileRendering;

    static KestromClass* ManagedClass();
    std::string Name() { return KestromStringToUTF8(m_Name); }
    // The entry is logged before anything else, so a stage that goes on to throw still shows up in
    // the log.
    void RebuildForStage(CanvasUpdateStage stage)
    {
        Rebuilt().push_back(Name() + ":" + std::to_string(int32_t(stage)));
        if (stage == CanvasUpdateStage::Layout && m_QueueFromLayout != nullptr)
            CanvasRebuildRegistry::RegisterForLayoutRebuild(m_QueueFromLayout);
        // Registers the element again while its own graphic rebuild is running, which the registry
        // has to refuse.
        if (stage == CanvasUpdateStage::BeforeRender && m_RegisterForGraphicsWhileRendering)
            CanvasRebuildRegistry::RegisterForGraphicRebuild(this);
        if (int32_t(stage) == m_ThrowAt)
            KestromThrowCorlib("InvalidOperationException", "an element that fails");
    }
    Transform* ElementTransform() { return m_Transform; }
    void OnLayoutRebuilt() { Rebuilt().push_back(Name() + ":layout done"); }
    void OnGraphicRebuilt() { Rebuilt().push_back(Name() + ":graphic done"); }
    // Never reports itself destroyed, so no element is left out of a pass on that account.
    bool IsDestroyed() { return false; }
};

// Built once and kept in a static. Declaring ICanvasRebuildable is what makes an element something
// the registry can queue and rebuild.
KestromClass* RecordingElement::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RecordingElement>(UIImage(), "UITest", "RecordingElement", nullptr)
            .Field<&RecordingElement::m_Transform>("m_Transform")
            .Field<&RecordingElement::m_Name>("m_Name")
            .Field<&RecordingElement::m_ThrowAt>("m_ThrowAt")
            .Field<&RecordingElement::m_QueueFromLayout>("m_QueueFromLayout")
            .Field<&RecordingElement::m_RegisterForGraphicsWhileRendering>("m_RegisterForGraphicsWhileRendering")
            .Method<&RecordingElement::RebuildForStage>("RebuildForStage")
            .Method<&RecordingElement::ElementTransform>("ElementTransform")
            .Method<&RecordingElement::OnLayoutRebuilt>("OnLayoutRebuilt")
            .Method<&RecordingElement::OnGraphicRebuilt>("OnGraphicRebuilt")
            .Method<&RecordingElement::IsDestroyed>("IsDestroyed")
            .Implementing(ManagedClassOf<ICanvasRebuildable>())
            .Done();
    return s_Class;
}

class RebuildRegistryTest : public GraphicWorld
{
protected:
    // The log outlives a test, so it is emptied once the base fixture is ready.
    void SetUp() override
    {
        GraphicWorld::SetUp();
        Rebuilt().clear();
    }
    // The queue-from element and the register flag are not set here, so they rely on zeroed memory
    // from the allocation. A null place is allowed, for tests in which the hierarchy plays no
    // part.
    RecordingElement* NewElement(const char* name, GameObject* at)
    {
        auto* element = static_cast<RecordingElement*>(KestromAllocateObject(RecordingElement::ManagedClass()));
        element->m_Name = KestromStringFromUTF8(name);
        element->m_Transform = at != nullptr ? at->get_transform() : nullptr;
        // Zero is itself a stage, the first of the layout rebuild, so leaving the field at zero
        // would make the element throw there.
        element->m_ThrowAt = -1;
        return element;
    }
};

// The child is queued first, so parent before child must come from the hierarchy and not from the
// queueing order. A stage covers both elements before the next one starts, and the layout-done
// calls wait until stage 2 is over.
TEST_F(RebuildRegistryTest, LayoutStagesRunParentsFirstOverTheWholeQueue)
{
    GameObject* parent = NewRectObject("Parent");
    GameObject* child = NewRectObject("Child", parent);
    CanvasRebuildRegistry::RegisterForLayoutRebuild(NewElement("child", child));
    CanvasRebuildRegistry::RegisterForLayoutRebuild(NewElement("parent", parent));
    RunRebuild();
    EXPECT_EQ(Rebuilt(), (std::vector<std::string>{"parent:0", "child:0", "parent:1", "child:1", "parent:2", "child:2",
                                                   "parent:layout done", "child:layout done"}));
}

// The second registration returns false and adds nothing. A graphic rebuild runs stages 3 and 4;
// stages 0 to 2 belong to the layout queue.
TEST_F(RebuildRegistryTest, AnElementQueuedTwiceRebuildsOnce)
{
    RecordingElement* element = NewElement("once", nullptr);
    CanvasRebuildRegistry::RegisterForGraphicRebuild(element);
    EXPECT_FALSE(CanvasRebuildRegistry::TryRegisterForGraphicRebuild(element));
    RunRebuild();
    EXPECT_EQ(Rebuilt(), (std::vector<std::string>{"once:3", "once:4", "once:graphic done"}));
    Rebuilt().clear();
    RunRebuild();
    EXPECT_TRUE(Rebuilt().empty()) << "both queues are empty after a pass";
}

// The failing element logs "failing:4" and then throws. That "other:4" follows shows the exception
// did not end the stage, and both elements still get their graphic-done call.
TEST_F(RebuildRegistryTest, AFailureIsLoggedAndTheOthersRun)
{
    RecordingElement* failing = NewElement("failing", nullptr);
    failing->m_ThrowAt = int32_t(CanvasUpdateStage::LateBeforeRender);
    CanvasRebuildRegistry::RegisterForGraphicRebuild(failing);
    CanvasRebuildRegistry::RegisterForGraphicRebuild(NewElement("other", nullptr));
    // Counted beforehand, so only what this pass logs is measured.
    const size_t logged = Logged().size();
    RunRebuild();
    EXPECT_EQ(Rebuilt(), (std::vector<std::string>{"failing:3", "other:3", "failing:4", "other:4",
                                                   "failing:graphic done", "other:graphic done"}));
    EXPECT_EQ(Logged().size(), logged + 1) << "the failure is logged once";
}

TEST_F(RebuildRegistryTest, QueueingDuringThePass)
{
    // From a layout stage: rebuilt in the same pass from the current stage on.
    RecordingElement* late = NewElement("late", nullptr);
    RecordingElement* first = NewElement("first", nullptr);
    // The hand-over happens in the Layout stage, number 1, so "late" has no entry for stage 0 and
    // follows "first" in stages 1 and 2.
    first->m_QueueFromLayout = late;
    CanvasRebuildRegistry::RegisterForLayoutRebuild(first);
    // From a render stage: refused with an error.
    RecordingElement* renderer = NewElement("renderer", nullptr);
    // Only the new registration is refused: the rebuild already under way still goes through stage
    // 4 and its graphic-done call.
    renderer->m_RegisterForGraphicsWhileRendering = true;
    CanvasRebuildRegistry::RegisterForGraphicRebuild(renderer);
    RunRebuild();
    EXPECT_EQ(Rebuilt(),
              (std::vector<std::string>{"first:0", "first:1", "late:1", "first:2", "late:2", "first:layout done",
                                        "late:layout done", "renderer:3", "renderer:4", "renderer:graphic done"}));
    // One message, because the renderer tries to register once, in its BeforeRender stage.
    EXPECT_EQ(CountLogged("while the graphics rebuild"), 1);
    Rebuilt().clear();
    RunRebuild();
    EXPECT_TRUE(Rebuilt().empty()) << "the refused registration is not carried into the next frame";
}
} // namespace
} // namespace UITest
