#pragma once
// A fixture with real transforms and rect transforms: a fresh object registry
// with the game object classes, Transform, UI::RectTransform and a listener
// component numbered, the messages numbered, both change dispatchers made and
// the class callbacks run. Cloning tests derive from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/RectTransform.h"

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

class RectTransformTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Before the classes are numbered.
    virtual void RegisterExtraClasses() {}

public:
    // A game object with a Transform (or a RectTransform) under `parent`'s.
    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr, bool rect = false,
                                     bool activate = true);
    static GameObject* NewRectGameObject(const char* name, GameObject* parent = nullptr)
    {
        return NewGameObject(name, parent, true);
    }
    static Transform* TransformOf(GameObject* gameObject);
    static UI::RectTransform* RectOf(GameObject* gameObject);
    static LayoutListener* AddListener(GameObject* gameObject);
    template <typename T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }

protected:
    ObjectRegistryTestScope* m_Scope = nullptr;
    MessageDescriptorListTestScope* m_Messages = nullptr;
    ObjectLogCapture* m_Log = nullptr;
    bool m_CreatedDispatchers = false;
};

// A stand-in parent whose rect is exactly the given one in its own space:
// pivot (0, 0) and a size delta of the rect's size under a plain transform root.
GameObject* NewRectParent(const char* name, float width, float height);
