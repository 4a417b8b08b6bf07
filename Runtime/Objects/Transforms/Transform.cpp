// Transform (class ID 4): construction, its object and component operations,
// scene-root membership and the class registration.
#include "Runtime/Objects/Transforms/Transform.h"

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyAccess.h"
#include "Runtime/Objects/Transforms/TransformInternal.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Transforms/TransformSceneAccess.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// Ties a transform's life to its hierarchy and scene. Local values start in staging members, and
// AwakeAfterLoad makes sure a hierarchy exists, copies them into its element when the mode is 0,
// marks the subtree changed and attaches a root to a scene. CleanupBeforeDestroy undoes the scene
// link and frees the hierarchy from its root element. Scene access is a replaceable process-wide
// pointer, and class registration supplies the callbacks that install and remove the hierarchy
// access.
ObjectTypeInfo Transform::s_TypeRecord;

static TransformSceneAccess* s_SceneAccess = nullptr;

TransformSceneAccess* GetTransformSceneAccess()
{
    return s_SceneAccess;
}

// Returns the replaced pointer so that a caller can put it back later. The object is not owned
// here and must outlive its installation.
TransformSceneAccess* SetTransformSceneAccess(TransformSceneAccess* access)
{
    TransformSceneAccess* previous = s_SceneAccess;
    s_SceneAccess = access;
    return previous;
}

// A new transform has no hierarchy, and index uint32_t(-1) names no element. The local getters
// dereference m_Hierarchy, so EnsureHierarchy or AwakeAfterLoad has to come first.
Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Orvix::Component(label, mode), m_Hierarchy(nullptr), m_ElementIndex(uint32_t(-1)),
      m_LocalRotation(Quaternionf::identity), m_LocalPosition(Vector3f::zero), m_LocalScale(Vector3f::one),
      m_Children(label), m_Father(nullptr), m_SceneRootNode(this), m_Scene(nullptr)
{
}

Object* Transform::Create(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<Transform>(label, mode);
}

// Resets the staging copies only. A hierarchy element that already exists keeps its values until a
// later awake with mode 0 copies these over.
void Transform::SetDefaultValues()
{
    Orvix::Component::SetDefaultValues();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
}

void Transform::CleanupBeforeDestroy()
{
    if (m_Father == nullptr)
        RemoveFromSceneRootList();
    // Element 0 is the root, so the shared storage is freed once, by the root. Other members
    // merely drop their pointer.
    if (m_Hierarchy != nullptr && m_ElementIndex == 0)
        FreeTransformHierarchy(m_Hierarchy);
    m_Hierarchy = nullptr;
    Orvix::Component::CleanupBeforeDestroy();
}

void Transform::RemoveFromSceneRootList()
{
    m_SceneRootNode.RemoveFromList();
    m_Scene = nullptr;
}

void Transform::AwakeAfterLoad(int32_t mode)
{
    Orvix::Component::AwakeAfterLoad(mode);
    EnsureHierarchy();
    TransformHierarchy& hierarchy = *m_Hierarchy;
    hierarchy.SetChangedMessageHandler(m_ElementIndex, HandlesTransformChanged(GetGameObjectPtr()));
    // In other modes the element's values are left alone, so staging copies that have fallen
    // behind do not overwrite them.
    if (mode == 0)
    {
        TransformTRS& trs = hierarchy.m_LocalTRS[m_ElementIndex];
        trs.rotation = m_LocalRotation;
        trs.translation = m_LocalPosition;
        trs.translationW = 0.0f;
        trs.scale = m_LocalScale;
        trs.scaleW = 0.0f;
        // Follows the writes above, because the type is worked out from the values now stored in
        // the element.
        TransformHierarchy::UpdateTransformType(hierarchy, m_ElementIndex);
        // The three values were all rewritten, so the systems for position, rotation and scale are
        // marked together, for the descendants too, since their world values depend on this
        // element.
        TransformHierarchy::MarkSubtreeChanged(hierarchy, m_ElementIndex,
                                               hierarchy.m_PositionSystems | hierarchy.m_RotationSystems |
                                                   hierarchy.m_ScaleSystems);
        SetChangedFlags(kPositionSetByEngine | kPositionChanged | kRotationChanged | kScaleChanged);
    }
    AttachSceneOnAwake();
}

void Transform::AttachSceneOnAwake()
{
    // Only parentless transforms belong in a scene's root list. One that is already listed stays
    // where it is, and persistent ones are left out.
    if (m_SceneRootNode.IsInList() || m_Father != nullptr || IsPersistent())
        return;
    TransformSceneAccess* scenes = GetTransformSceneAccess();
    if (scenes == nullptr)
        return;
    // A scene being loaded takes precedence over the active one, and with neither the transform
    // stays without a scene.
    RuntimeScene* scene = scenes->GetLoadingScene();
    if (scene == nullptr)
        scene = scenes->GetActiveScene();
    if (scene != nullptr)
        scenes->AddRootTransform(*scene, *this);
}

// The single message bit of "OnTransformChanged" when it is a mask message.
static uint32_t TransformChangedMessageBit()
{
    const MessageDescriptor& message = kTransformChangedMessage;
    // Zero means there is no bit to test, either because the message does not use the mask or
    // because its ID is still negative.
    if ((message.options & kUseMessageMask) == 0 || message.messageID < 0)
        return 0;
    // The ID is wrapped to 32 bits: ID 35 gives 35 & 31 = 3 and so the mask 8, the same bit as ID
    // 3.
    return 1u << (message.messageID & 31);
}

uint32_t Transform::GetSupportedMessages()
{
    return HandlesTransformChanged(GetGameObjectPtr()) ? TransformChangedMessageBit() : 0;
}

void Transform::ApplyMessageMask(uint32_t mask)
{
    // Without a hierarchy there is no element to flag. AwakeAfterLoad sets the flag itself once
    // one exists.
    if (m_Hierarchy == nullptr)
        return;
    const uint32_t bit = TransformChangedMessageBit();
    m_Hierarchy->SetChangedMessageHandler(m_ElementIndex, bit != 0 && (mask & bit) != 0);
}

// The transform installs itself as the game object layer's way into the
// hierarchy for as long as its class is initialised.
static TransformHierarchyAccess s_HierarchyAccess;
static TransformAccess* s_PreviousTransformAccess = nullptr;

static void InitializeTransformClass()
{
    s_PreviousTransformAccess = SetTransformAccess(&s_HierarchyAccess);
}

static void CleanupTransformClass()
{
    // Restores the earlier access only while this one is still installed, so an access that
    // someone else set in the meantime is not overwritten.
    if (GetTransformAccess() == &s_HierarchyAccess)
        SetTransformAccess(s_PreviousTransformAccess);
    s_PreviousTransformAccess = nullptr;
}

void RegisterTransformClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Transform::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "Transform", "",
                                  Transform::kClassID, sizeof(Transform), &Transform::Create, false);
    // The access is installed when the registry runs its init callbacks, not at registration, and
    // removed by the matching cleanup callback.
    desc.initCallback = &InitializeTransformClass;
    desc.cleanupCallback = &CleanupTransformClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_TransformRegistrar(&RegisterTransformClass);
