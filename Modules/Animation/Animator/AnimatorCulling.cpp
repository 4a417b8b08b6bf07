// Which renderers decide whether an animator is visible, and what becoming visible does.
#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimationPlayableOutput.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"

namespace
{
// The static cast relies on the lookup by Renderer's type record returning a renderer or a derived
// type; a null result stays null.
Renderer* FirstRenderer(GameObject& gameObject)
{
    return static_cast<Renderer*>(gameObject.FindComponentOfType(Renderer::GetClassTypeRecord()));
}
} // namespace

// Rebuilds the tracked list from nothing, so it can be called again whenever the hierarchy or its
// renderers change.
void Animator::SetupCulling()
{
    GameObject* gameObject = GetGameObjectPtr();
    // An inactive object keeps its old list, callbacks and visibility untouched.
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // The ids are the record of where callbacks were added, so they are removed before the list is
    // cleared; otherwise a renderer could end up with the callback twice. Renderers that no longer
    // resolve are skipped.
    for (int32_t id : m_TrackedRenderers)
        if (Object* renderer = PPtrResolveInstanceID(id))
            Object::RemoveEventCallback(renderer, &Animator::OnRendererEvent, this);
    m_TrackedRenderers.clear();
    if (GetCullingMode() == kAnimatorAlwaysAnimate)
    {
        m_Visible = true;
        return;
    }
    // Depth first, a node before its children: the first renderer of each game object.
    dynamic_array<Transform*> stack(kMemTempAlloc);
    if (Transform* root = static_cast<Transform*>(gameObject->GetTransformComponent()))
        stack.push_back(root);
    while (!stack.empty())
    {
        Transform* transform = stack.back();
        stack.pop_back();
        if (GameObject* owner = transform->GetGameObjectPtr())
            if (Renderer* renderer = FirstRenderer(*owner))
            {
                // Stores the instance id and not the pointer, so a renderer that is gone is found
                // by a failed lookup.
                m_TrackedRenderers.push_back(renderer->GetInstanceID());
                Object::AddEventCallback(renderer, &Animator::OnRendererEvent, this);
            }
        // Children are pushed last to first, so the first child is popped next. With children A
        // and B, A and its whole subtree come before B.
        for (uint32_t c = transform->GetChildrenCount(); c-- > 0;)
            stack.push_back(&transform->GetChild(c));
    }
    m_Visible = ComputeVisibility();
}

bool Animator::ComputeVisibility() const
{
    if (GetCullingMode() == kAnimatorAlwaysAnimate)
        return true;
    // One visible renderer is enough. With an empty list the result is false, so an animator
    // without renderers counts as hidden unless it always animates.
    for (int32_t id : m_TrackedRenderers)
        if (Renderer* renderer = dynamic_object_cast<Renderer>(PPtrResolveInstanceID(id)))
            if (renderer->IsInScene() && renderer->IsVisibleInScene())
                return true;
    return false;
}

void Animator::RemoveTrackedRenderer(int32_t instanceID)
{
    for (size_t i = 0; i < m_TrackedRenderers.size(); ++i)
        if (m_TrackedRenderers[i] == instanceID)
        {
            // Fills the gap with the last id, so order is not kept: removing 5 from 5, 7, 9 leaves
            // 9, 7.
            m_TrackedRenderers[i] = m_TrackedRenderers.back();
            m_TrackedRenderers.pop_back();
            return;
        }
}

void Animator::OnRendererEvent(void* userData, Object* object, int32_t eventKind)
{
    Animator& animator = *static_cast<Animator*>(userData);
    switch (eventKind)
    {
    case Renderer::kEventBecameVisible:
        animator.SetVisible(true);
        break;
    case Renderer::kEventBecameInvisible:
        // Another tracked renderer may still be visible, so the whole list is asked before the
        // animator is hidden.
        animator.SetVisible(animator.ComputeVisibility());
        break;
    case 2:
        // The id leaves the list first, so this renderer no longer counts in the visibility
        // computed next.
        animator.RemoveTrackedRenderer(object->GetInstanceID());
        animator.SetVisible(animator.ComputeVisibility());
        break;
    default:
        break;
    }
}

void Animator::SetVisible(bool visible)
{
    const bool wasVisible = m_Visible;
    // Stored before any early return and before the update below, whose process step skips hidden
    // animators.
    m_Visible = visible;
    // Only the change from hidden to visible goes on.
    if (!IsPlayingThisFrame() || !IsAddedToManager() || wasVisible || !visible)
        return;
    PlayableGraph* graph = GetGraph();
    if (graph == nullptr || graph->GetLastDeltaTime() == 0.0)
        return;
    if (!EnsureBound())
        return;
    // One immediate update of the own output, so the pose is current when it shows.
    const bool prepare = GetCullingMode() == kAnimatorCullEverything || m_AvatarBindings.forced;
    // Set after `prepare` has read the old value. It keeps Collect from culling this animator.
    m_AvatarBindings.forced = true;
    m_AvatarBindings.poseWritten = false;
    if (m_ControllerPlayable != nullptr && m_AnimatorOutput != nullptr)
    {
        dynamic_array<PlayableOutput*> own(kMemTempAlloc);
        own.push_back(m_AnimatorOutput);
        // The last argument lets a disabled animator through as well.
        UpdateAnimators(own, prepare, true, true);
    }
}
