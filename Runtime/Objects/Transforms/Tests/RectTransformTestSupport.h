#pragma once
// A fixture with real transforms and rect transforms: the transform fixture
// with UI::RectTransform, its messages and a layout listener added. Cloning
// tests derive from it.
#include <vector>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Tests/TransformTestSupport.h"

// Records the layout and transform messages its game object receives.
class LayoutListener : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(LayoutListener)
public:
    LayoutListener(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}

    int32_t m_DimensionsChanged = 0;
    int32_t m_Removed = 0;
    std::vector<int32_t> m_ChangedFlags;
};

class RectTransformTest : public TransformTest
{
protected:
    void TearDown() override;
    void RegisterFixtureClasses() override;
    void RegisterFixtureCallbacks(MessageDispatchTable& table) override;

public:
    // A game object with a Transform (or a RectTransform) under `parent`'s.
    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr, bool rect = false,
                                     bool activate = true);
    static GameObject* NewRectGameObject(const char* name, GameObject* parent = nullptr)
    {
        return NewGameObject(name, parent, true);
    }
    static UI::RectTransform* RectOf(GameObject* gameObject);
    static LayoutListener* AddListener(GameObject* gameObject);
    template <typename T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }
};

// A stand-in parent whose rect is exactly the given one in its own space:
// pivot (0, 0) and a size delta of the rect's size under a plain transform root.
GameObject* NewRectParent(const char* name, float width, float height);
