// The renderer tests' fixture.
#include "Runtime/Graphics/Renderer/Tests/RendererTestSupport.h"

#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Renderer/RendererTransformWalk.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Builds the small world in which the renderer tests run. Registering the test class fills this
// type record, and its init callback ties the renderer type to an update function that turns
// transforms into world matrices and boxes. The fixture hands the world three callbacks, for the
// classes, the message IDs and the dispatch table, whose recorders append to a list the tests
// read. Its helpers make renderers with or without a game object, and destroy them on request.
ObjectTypeInfo TestRenderer::s_TypeRecord;

namespace
{
// Only the message name is kept, in order of arrival; the receiver and the data are ignored.
void RecordVisible(Object*, int32_t, MessageData&)
{
    RendererTest::s_Messages.push_back("OnBecameVisible");
}

void RecordInvisible(Object*, int32_t, MessageData&)
{
    RendererTest::s_Messages.push_back("OnBecameInvisible");
}

void InitializeTestRendererClass()
{
    // The callbacks are filed under the same type number that each TestRenderer passes to its base
    // constructor, which is how its nodes are matched to them.
    RegisterRendererNodeCallbacks(TestRenderer::kTestRendererType, &TestRenderer::UpdateTransforms,
                                  &CreateRendererUpdateContext, &CreateRendererUpdateContextForOne,
                                  &DestroyRendererUpdateContext);
}

} // namespace

void RegisterTestRendererClass()
{
    // Names the Renderer record as the base, so that class has to be registered first.
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(TestRenderer::s_TypeRecord, Renderer::GetClassTypeRecord(), "TestRenderer", "", 90420,
                                  sizeof(TestRenderer), &ProduceObjectOfClass<TestRenderer>, false);
    // Must be set before the description is handed to the registry below.
    desc.initCallback = &InitializeTestRendererClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

void TestRenderer::UpdateTransforms(RendererUpdateContext* context, const TransformElement* transforms,
                                    const uint64_t* masks, uint32_t count)
{
    (void)masks;
    // Visits the TestRenderers found on the given transforms and stores fresh transform data for
    // each in the update context. The masks play no part, so no kind of change is told apart from
    // another.
    ForEachRendererOfTransforms<TestRenderer>(transforms, count,
                                              [context](TestRenderer& renderer, Transform& transform)
                                              {
                                                  // The box is given as centre and half size, so 0.5
                                                  // on each axis makes a box one unit wide, from -0.5
                                                  // to 0.5.
                                                  renderer.StoreTransformInfo(
                                                      *context, transform.GetLocalToWorldMatrix(),
                                                      AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)), 0);
                                              });
}

void RendererTest::SetUp()
{
    // The list is static and outlives the fixture, so messages of an earlier test have to be
    // dropped.
    s_Messages.clear();
    m_World.SetUp(
        []
        {
            RegisterGameObjectClass();
            RegisterTransformClass();
            RegisterRendererClass();
            // Comes last because it builds on the renderer class registered just before.
            RegisterTestRendererClass();
        },
        []
        {
            for (MessageDescriptor* message :
                 {&kBecameVisibleMessage, &kBecameInvisibleMessage, &kLayersChangedMessage, &kWillRenderObjectMessage})
                GetMessageDescriptorList().push_back(message);
            // Numbers the messages only after all four are in the list.
            AssignMessageIDs();
        },
        [](MessageDispatchTable& table)
        {
            // Registered for the TestRenderer type, so a game object with two of them can record
            // the same message twice.
            table.RegisterMessageCallback(TestRenderer::GetClassTypeRecord(), kBecameVisibleMessage, &RecordVisible,
                                          nullptr);
            table.RegisterMessageCallback(TestRenderer::GetClassTypeRecord(), kBecameInvisibleMessage, &RecordInvisible,
                                          nullptr);
        });
}

void RendererTest::TearDown()
{
    m_World.TearDown();
}

TestRenderer* RendererTest::NewRenderer()
{
    TestRenderer* renderer = static_cast<TestRenderer*>(Object::Produce(TestRenderer::GetClassTypeRecord(),
                                                                        TestRenderer::GetClassTypeRecord(), 0,
                                                                        kMemBaseObject, kCreateObjectDefault));
    // Gives defaults but no game object, so TransformOf can't be used on the result until it is
    // attached.
    renderer->SetDefaultValues();
    return renderer;
}

TestRenderer* RendererTest::NewRendererOnGameObject(const Vector3f& position)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetDefaultValues();
    gameObject->SetName("Renderer");
    Transform* transform = static_cast<Transform*>(Object::Produce(
        Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    transform->SetDefaultValues();
    gameObject->AddComponentInternal(transform);
    TestRenderer* renderer = NewRenderer();
    gameObject->AddComponentInternal(renderer);
    // The position is set while the game object is still inactive, so the renderer first wakes in
    // its final place.
    transform->SetPosition(position);
    // Comes last, once both components are attached.
    gameObject->Activate();
    return renderer;
}

// Expects a game object that is already active; since no Activate follows, the wake-up is called
// by hand.
TestRenderer* RendererTest::AddRendererTo(GameObject& gameObject)
{
    TestRenderer* renderer = NewRenderer();
    gameObject.AddComponentInternal(renderer);
    // A component added to an active game object is woken by its addition.
    renderer->AwakeAfterLoad(0);
    return renderer;
}

Transform* RendererTest::TransformOf(Renderer& renderer)
{
    return static_cast<Transform*>(renderer.GetGameObject().GetTransformComponent());
}

void RendererTest::Destroy(Object* object)
{
    // Destroys at once, so the caller's pointer is dead when this returns.
    DestroyObjectImmediate(object, true);
}
