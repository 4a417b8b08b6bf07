// UI::RectTransform (class ID 224): construction, defaults, its object and
// component operations, the hooks to the layers above and the class registration.
#include "Runtime/Objects/Transforms/RectTransform.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/RectTransformHooks.h"
#include "Runtime/Objects/Transforms/RectTransformPropertyBinding.h"
#include "Runtime/Objects/Transforms/TransformConsistency.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"

// Gives a rect transform its default layout, recomputes that layout on awake, fits it to a sprite
// on reset, and registers the class with its message handler and animation binding. Work that
// belongs to higher layers goes through one process-wide hook table, and a hook that is not
// installed turns its step into a no-op. The animation hook is read only while the class is
// initialized, so it has to be installed before then; the other two are looked up at each use.
ObjectTypeInfo UI::RectTransform::s_TypeRecord;

MessageDescriptor kRectTransformDimensionsChangeMessage("OnRectTransformDimensionsChange", kSendToScripts);
MessageDescriptor kRectTransformRemovedMessage("OnRectTransformRemoved", kSendToScripts);

// Awake modes whose layout the loader or the activation takes care of; any
// other mode (0 for a fresh object, 16 after animating depth) re-runs it.
static const int32_t kAwakeModesWithoutLayout = 0x0D;

static RectTransformHooks s_Hooks;

// These macros are the parameters of the include below and must be defined before it.
#define ENGINE_HOOK_TABLE RectTransformHooks
#define ENGINE_HOOK_TABLE_OBJECT s_Hooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/Objects/Transforms/RectTransformHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"

RectTransformHooks& GetRectTransformHooks()
{
    return s_Hooks;
}

namespace UI
{
// The rect is zeroed here because the layout defaults do not touch it; the dirty flag they set
// causes it to be computed later.
RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode), m_Rect()
{
    SetLayoutDefaults();
}

Object* RectTransform::Create(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<RectTransform>(label, mode);
}

// Fields are assigned directly because each setter would run an update with notification, and the
// constructor calls this on an object that is still being built.
void RectTransform::SetLayoutDefaults()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f::zero;
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_Dirty = true;
}

void RectTransform::SetDefaultValues()
{
    Transform::SetDefaultValues();
    SetLayoutDefaults();
}

void RectTransform::AwakeAfterLoad(int32_t mode)
{
    Transform::AwakeAfterLoad(mode);
    // Any one of the bits 1, 4 or 8 is enough to skip the layout: mode 5 returns here, while 16 &
    // 0x0D is 0 and goes on.
    if ((mode & kAwakeModesWithoutLayout) != 0)
        return;
    UpdateRectTransform(true);
    SendReapplyDrivenProperties();
}

void RectTransform::CheckConsistency()
{
    CheckTransformConsistency(*this);
}

void RectTransform::Deactivate(int32_t mode)
{
    Transform::Deactivate(mode);
    // Scripts hear of the removal only when the component goes on its own; driven values are
    // re-applied after every deactivation.
    if (mode == kDeactivateToDestroyComponent)
    {
        MessageData data;
        BroadcastMessage(kRectTransformRemovedMessage, data);
    }
    SendReapplyDrivenProperties();
}

void RectTransform::ResetLayoutToDefaults()
{
    // The anchored position stays where it is.
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_Dirty = true;
    // The qualified name bypasses virtual dispatch, so this version runs even if a derived class
    // overrides it. If it finds no sprite renderer, the dirty flag set above remains.
    RectTransform::ResetFromContext();
}

// Fits size and pivot to the object's sprite. For a 200 by 100 pixel sprite at 100 pixels per
// unit, the size is (2, 1). With bounds extents (1, 0.5) and center (0.5, 0), the pivot is ((1 -
// 0.5) / 2, 0.5 / 1) = (0.25, 0.5). A zero width or height leaves the pivot alone, since it would
// be a divisor.
void RectTransform::ResetFromContext()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || s_Hooks.findSprite == nullptr)
        return;
    RectTransformSprite sprite;
    const RectTransformSpriteLookup found = s_Hooks.findSprite(*gameObject, sprite);
    if (found == kNoSpriteRenderer)
        return;
    if (found == kSpriteRendererWithoutSprite)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const Vector2f size = sprite.rectSize / sprite.pixelsPerUnit;
    SetSizeDelta(size);
    // The sprite's origin as a normalised point of its rectangle.
    if (size.x != 0.0f && size.y != 0.0f)
        SetPivot(Vector2f((sprite.boundsExtents.x - sprite.boundsCenter.x) / size.x,
                          (sprite.boundsExtents.y - sprite.boundsCenter.y) / size.y));
}

void RectTransform::SendReapplyDrivenProperties()
{
    // Besides the hook, the script manager must be in its slot; without it the call does nothing.
    if (s_Hooks.sendReapplyDrivenProperties == nullptr || GetManagerFromTable(kMonoManagerSlot) == nullptr)
        return;
    s_Hooks.sendReapplyDrivenProperties(*this);
}
} // namespace UI

static void RectTransformChangedCallback(Object* receiver, int32_t messageID, MessageData& data)
{
    (void)messageID;
    // The payload is read as int32_t, which has to match the Int type given when this callback is
    // registered.
    static_cast<UI::RectTransform*>(receiver)->OnTransformChanged(data.GetData<int32_t>());
}

// Non-null means the binding exists, which keeps a repeated initialization from creating a second
// one.
static RectTransformPropertyBinding* s_PropertyBinding = nullptr;

static void InitializeRectTransformClass()
{
    // Data stored under the old name "m_Position" is read into m_AnchoredPosition.
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
    GetMessageDispatchTable().RegisterMessageCallback(UI::RectTransform::GetClassTypeRecord(), kTransformChangedMessage,
                                                      &RectTransformChangedCallback, &PseudoTypes::Int);
    if (s_Hooks.registerAnimationBinding != nullptr && s_PropertyBinding == nullptr)
    {
        s_PropertyBinding = EngineNew<RectTransformPropertyBinding>(kMemAnimation);
        s_Hooks.registerAnimationBinding(UI::RectTransform::GetClassTypeRecord(),
                                         RectTransformPropertyBinding::kBindingKind, s_PropertyBinding);
    }
}

static void CleanupRectTransformClass()
{
    // Freed with the same memory label it was allocated with.
    if (s_PropertyBinding != nullptr)
        EngineDelete(s_PropertyBinding, kMemAnimation);
    // Cleared so that a later initialization creates and registers a new binding.
    s_PropertyBinding = nullptr;
}

void RegisterRectTransformClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        UI::RectTransform::s_TypeRecord, Transform::GetClassTypeRecord(), "RectTransform", "UI",
        UI::RectTransform::kClassID, sizeof(UI::RectTransform), &UI::RectTransform::Create, false, true);
    desc.initCallback = &InitializeRectTransformClass;
    desc.cleanupCallback = &CleanupRectTransformClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialization, which hands over the registration function without an
// explicit call elsewhere.
static ClassRegistrar s_RectTransformRegistrar(&RegisterRectTransformClass);
