// Layout size queries and the rebuild queue, with the layout element and recording layout groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/Layout/LayoutSizes.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"

namespace UITest
{
namespace
{
using OrvixEngine::MonoBehaviour;

// A text-like size source of priority 0.
struct FixedSizes : MonoBehaviour
{
    // The tests write these fields directly. The priority test sets only the width and relies on
    // m_Priority being 0.
    float m_PreferredWidth;
    int32_t m_Priority;
    static KestromClass* ManagedClass();
    void PrepareHorizontal() {}
    void PrepareVertical() {}
    // -1 means that the component has nothing to say about a size, so only the preferred width
    // takes part in the queries.
    float get_minWidth() { return -1.0f; }
    float get_preferredWidth() { return m_PreferredWidth; }
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return -1.0f; }
    float get_preferredHeight() { return -1.0f; }
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return m_Priority; }
};

KestromClass* FixedSizes::ManagedClass()
{
    // Built on the first call and kept, so later calls return the same class. The names are
    // strings that the compiler does not tie to the members, so a renamed member needs its string
    // changed too.
    static KestromClass* s_Class =
        ManagedClassDefinition<FixedSizes>(UIImage(), "UITest", "FixedSizes", ManagedClassOf<MonoBehaviour>())
            .Field<&FixedSizes::m_PreferredWidth>("m_PreferredWidth")
            .Field<&FixedSizes::m_Priority>("m_Priority")
            .Method<&FixedSizes::PrepareHorizontal>("PrepareHorizontal")
            .Method<&FixedSizes::PrepareVertical>("PrepareVertical")
            .Method<&FixedSizes::get_minWidth>("get_minWidth")
            .Method<&FixedSizes::get_preferredWidth>("get_preferredWidth")
            .Method<&FixedSizes::get_flexibleWidth>("get_flexibleWidth")
            .Method<&FixedSizes::get_minHeight>("get_minHeight")
            .Method<&FixedSizes::get_preferredHeight>("get_preferredHeight")
            .Method<&FixedSizes::get_flexibleHeight>("get_flexibleHeight")
            .Method<&FixedSizes::get_layoutPriority>("get_layoutPriority")
            .Implementing(ManagedClassOf<ILayoutMetrics>())
            .Done();
    return s_Class;
}

std::vector<std::string>& Passes()
{
    // One log for all groups of the process, which shows the order of placements across objects.
    // It outlives a test, so SetUp has to clear it.
    static std::vector<std::string> s_Passes;
    return s_Passes;
}

// A layout group: places its children (a container and a driver), recording each placement.
struct RecordingGroup : MonoBehaviour
{
    static KestromClass* ManagedClass();
    void Record(const char* pass)
    {
        // An entry reads like "Outer:x": the object's name, then the axis.
        Passes().push_back(KestromStringToUTF8(get_gameObject()->get_name()) + ":" + pass);
    }
    // Nothing is moved; the groups exist only to show when they are called.
    void ApplyHorizontal() { Record("x"); }
    void ApplyVertical() { Record("y"); }
};

KestromClass* RecordingGroup::ManagedClass()
{
    // It declares both the driver and the container interface but no size source, so the log holds
    // placing calls and no measuring ones.
    static KestromClass* s_Class =
        ManagedClassDefinition<RecordingGroup>(UIImage(), "UITest", "RecordingGroup", ManagedClassOf<MonoBehaviour>())
            .Method<&RecordingGroup::ApplyHorizontal>("ApplyHorizontal")
            .Method<&RecordingGroup::ApplyVertical>("ApplyVertical")
            .Implementing(ManagedClassOf<ILayoutDriver>())
            .Implementing(ManagedClassOf<ILayoutContainer>())
            .Done();
    return s_Class;
}

class LayoutTest : public GraphicWorld
{
protected:
    void SetUp() override
    {
        // The base sets up the world first; the log is then emptied of what an earlier test
        // recorded.
        GraphicWorld::SetUp();
        Passes().clear();
    }
    static RectTransform* RectOf(GameObject* gameObject)
    {
        return static_cast<RectTransform*>(gameObject->get_transform());
    }
    static int32_t Queued() { return CanvasRebuildRegistry::Instance()->m_LayoutQueue->get_Count(); }
    static Transform* QueuedRoot(int32_t i)
    {
        // A queue entry is itself a LayoutRebuildQueue that holds its root. The casts are
        // unchecked and the index must be below Queued(), so the tests assert the count before
        // calling this.
        return static_cast<LayoutRebuildQueue*>(
                   static_cast<KestromObject*>(CanvasRebuildRegistry::Instance()->m_LayoutQueue->Get(i)))
            ->m_Root;
    }
};

TEST_F(LayoutTest, PriorityThenTheLargerValueDecides)
{
    // The text asks for 80 and has priority 0. An element of priority 1 wins with its 50 although
    // that is smaller; at equal priority the larger value, 80, is taken.
    struct Case
    {
        int32_t elementPriority;
        float expected;
    } cases[] = {{1, 50.0f}, {0, 80.0f}};
    for (const Case& c : cases)
    {
        GameObject* item = NewRectObject("Item");
        auto* element = Add<LayoutElement>(item);
        element->set_preferredWidth(50.0f);
        element->set_layoutPriority(c.elementPriority);
        auto* text = Add<FixedSizes>(item);
        text->m_PreferredWidth = 80.0f;
        EXPECT_EQ(LayoutSizes::GetPreferredWidth(RectOf(item)), c.expected) << "element priority " << c.elementPriority;
    }
    GameObject* fresh = NewRectObject("Fresh");
    auto* element = Add<LayoutElement>(fresh);
    EXPECT_EQ(element->get_preferredWidth(), -1.0f);
    EXPECT_EQ(element->get_layoutPriority(), 1);
    EXPECT_EQ(LayoutSizes::GetPreferredWidth(RectOf(fresh)), 0.0f) << "-1 sets nothing: the default";
    // The preferred width of 20 lies below the minimum of 30, so the query answers 30.
    element->set_minWidth(30.0f);
    element->set_preferredWidth(20.0f);
    EXPECT_EQ(LayoutSizes::GetPreferredWidth(RectOf(fresh)), 30.0f) << "never below the minimum";
}

TEST_F(LayoutTest, MarkingQueuesTheOutermostEnabledGroupOnce)
{
    GameObject* outer = NewRectObject("Outer");
    GameObject* middle = NewRectObject("Middle", outer);
    GameObject* inner = NewRectObject("Inner", middle);
    GameObject* leaf = NewRectObject("Leaf", inner);
    // The leaf gets no group, so marking it can find a root only by walking up.
    for (GameObject* group : {outer, middle, inner})
        Add<RecordingGroup>(group);
    // Removes whatever building the objects has queued, so that the counts come from the marks
    // below.
    CanvasRebuildRegistry::Instance()->m_LayoutQueue->Clear();
    // The walk from the leaf goes on past Inner and Middle to Outer. Marking Inner then ends at
    // the same root, which is already queued, so the count stays at 1.
    LayoutRebuildQueue::MarkForRebuild(RectOf(leaf));
    LayoutRebuildQueue::MarkForRebuild(RectOf(inner));
    ASSERT_EQ(Queued(), 1);
    EXPECT_EQ(QueuedRoot(0), outer->get_transform());

    // Another root is its own entry: entries are the same only for the same root.
    GameObject* other = NewRectObject("Other");
    Add<RecordingGroup>(other);
    LayoutRebuildQueue::MarkForRebuild(RectOf(other));
    EXPECT_EQ(Queued(), 2);

    RunRebuild();
    // Within one root the whole tree is placed horizontally before anything is placed vertically,
    // parents before their children. Other starts only when both axes of Outer are done, in the
    // order of queueing.
    EXPECT_EQ(Passes(), (std::vector<std::string>{"Outer:x", "Middle:x", "Inner:x", "Outer:y", "Middle:y", "Inner:y",
                                                  "Other:x", "Other:y"}));
    EXPECT_EQ(Queued(), 0);
    // The finished root must no longer count as queued, or this mark would be dropped as a
    // duplicate.
    LayoutRebuildQueue::MarkForRebuild(RectOf(leaf));
    EXPECT_EQ(Queued(), 1) << "a rebuilt root can be queued again";
}

TEST_F(LayoutTest, ADisabledGroupStopsTheWalk)
{
    GameObject* outer = NewRectObject("Outer");
    GameObject* middle = NewRectObject("Middle", outer);
    GameObject* inner = NewRectObject("Inner", middle);
    Add<RecordingGroup>(outer);
    // Middle still has the component, but a disabled group does not count. The walk up from Inner
    // ends there and does not reach Outer, although Outer is enabled.
    Add<RecordingGroup>(middle)->set_enabled(false);
    Add<RecordingGroup>(inner);
    GameObject* loose = NewRectObject("Loose");
    CanvasRebuildRegistry::Instance()->m_LayoutQueue->Clear();
    LayoutRebuildQueue::MarkForRebuild(RectOf(inner));
    ASSERT_EQ(Queued(), 1);
    // With no enabled group directly above it, Inner is its own root.
    EXPECT_EQ(QueuedRoot(0), inner->get_transform());
    // The queue still holds Inner's entry, so an unchanged count of 1 means that Loose added none.
    LayoutRebuildQueue::MarkForRebuild(RectOf(loose));
    EXPECT_EQ(Queued(), 1) << "no driver, no group above: nothing";
}
} // namespace
} // namespace UITest
