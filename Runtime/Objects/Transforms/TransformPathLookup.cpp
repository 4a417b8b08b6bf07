// Finding transforms in the tree: relative and global path lookup by
// game-object names, the path between a transform and an ancestor, and the
// small tree queries.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/ActiveGameObjectLists.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

// Nested lookups beyond this depth give up instead of recursing further.
static const int32_t kMaxFindDepth = 2000;
// Counts the Find calls now on the stack, across all transforms, as the recursion moves from one
// to another.
static int32_t s_FindDepth = 0;

namespace
{
// Ties the count to a scope, so that each of the many returns in Find lowers it again.
class FindDepthScope
{
public:
    FindDepthScope() { ++s_FindDepth; }
    ~FindDepthScope() { --s_FindDepth; }
    FindDepthScope(const FindDepthScope&) = delete;
    FindDepthScope& operator=(const FindDepthScope&) = delete;
};
} // namespace

// The name is a piece of a longer path and need not end at its length. Comparing lengths first
// keeps "Arm" from matching "Arms" and bounds the memory compare.
static bool NameEquals(const Transform& transform, const char* name, size_t length)
{
    const char* own = transform.GetName();
    return strlen(own) == length && memcmp(own, name, length) == 0;
}

static bool IsActiveTransform(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// Takes the first component off the path and lets the match resolve the rest, so "a/b" looks for
// "a" here and "b" in that child. The active filter covers only the direct children, as the nested
// calls pass false.
Transform* Transform::Find(const char* path, bool activeOnly)
{
    FindDepthScope scope;
    if (s_FindDepth > kMaxFindDepth)
        return nullptr;
    // An empty path means this transform, which is why "a/" finds the same child as "a".
    if (path == nullptr || *path == '\0')
        return this;
    if (*path == '/')
        return FindActiveTransformWithPath(path);

    const char* slash = strchr(path, '/');
    const size_t length = slash != nullptr ? size_t(slash - path) : strlen(path);
    const char* rest = slash != nullptr ? slash + 1 : nullptr;
    // The length check keeps names that merely begin with two dots as plain names. Above a root
    // there is nothing, so the result is null.
    if (length == 2 && path[0] == '.' && path[1] == '.')
    {
        if (rest == nullptr)
            return m_Father;
        return m_Father != nullptr ? m_Father->Find(rest, false) : nullptr;
    }
    // By index: a later sibling of the same name is tried when one leads nowhere.
    for (size_t c = 0; c < m_Children.size(); ++c)
    {
        Transform* child = m_Children[c];
        if (activeOnly && !IsActiveTransform(*child))
            continue;
        if (!NameEquals(*child, path, length))
            continue;
        if (rest == nullptr)
            return child;
        if (Transform* found = child->Find(rest, false))
            return found;
    }
    return nullptr;
}

// Tries active game objects as the first component and continues with Find below a match. With a
// leading slash only a root qualifies; without one, an object at any depth does.
Transform* FindActiveTransformWithPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const bool absolute = *path == '/';
    if (absolute)
        ++path;
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (*path == '\0' || lists == nullptr)
        return nullptr;
    for (int list = 0; list < ActiveGameObjectLists::kListCount; ++list)
    {
        ActiveGameObjectNode& head = lists->GetHead(list);
        // The list is a ring, so the walk ends when it is back at the head, which is no entry
        // itself.
        for (ActiveGameObjectNode* node = head.GetNext(); node != &head; node = node->GetNext())
        {
            GameObject* gameObject = node->GetOwner();
            const char* name = gameObject->GetName();
            const size_t length = strlen(name);
            // The name must be a whole first component, not just a prefix of one.
            if (strncmp(path, name, length) != 0 || (path[length] != '\0' && path[length] != '/'))
                continue;
            Transform* transform =
                static_cast<Transform*>(gameObject->FindComponentOfType(Transform::GetClassTypeRecord()));
            if (transform == nullptr || (absolute && transform->GetParent() != nullptr))
                continue;
            const char* rest = path[length] == '/' ? path + length + 1 : path + length;
            if (*rest == '\0')
                return transform;
            // A match whose remaining path leads nowhere does not end the search: another object
            // of the same name may still fit.
            if (Transform* found = transform->Find(rest, true))
                return found;
        }
    }
    return nullptr;
}

// Collects the chain upwards and writes it in reverse. For Leg under Hips under Root, the ancestor
// Root gives "Hips/Leg". The ancestor's own name is left out, so passing this transform gives an
// empty path, while null or a transform that is not above it gives the path from the root.
core::string Transform::CalculateTransformPath(const Transform* ancestor) const
{
    core::string path;
    path.reserve(512);
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    for (const Transform* t = this; t != nullptr && t != ancestor; t = t->m_Father)
        chain.push_back(t);
    for (size_t i = chain.size(); i-- > 0;)
    {
        path += chain[i]->GetName();
        if (i != 0)
            path += '/';
    }
    return path;
}

// A transform counts as a child of itself, since the walk starts there.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
    {
        if (t == &other)
            return true;
    }
    return false;
}

// A root has depth 0, its children 1.
uint32_t Transform::GetDepth() const
{
    uint32_t depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return *root;
}

RuntimeScene* Transform::GetScene() const
{
    const Transform* holder = this;
    // The scene is read from the root; a transform in a scene's root list is its own holder and
    // needs no climb.
    if (!m_SceneRootNode.IsInList())
    {
        while (holder->m_Father != nullptr)
            holder = holder->m_Father;
    }
    return holder->m_Scene;
}

// Returns the end of the list when the child is not in it, so callers compare with that and not
// with null.
Transform** Transform::FindChildSlot(const Transform* child)
{
    for (Transform** slot = m_Children.begin(); slot != m_Children.end(); ++slot)
    {
        if (*slot == child)
            return slot;
    }
    return m_Children.end();
}

Transform* Transform::GetChildChecked(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_Children.size())
    {
        ErrorString("Transform child out of bounds");
        return nullptr;
    }
    return m_Children[size_t(index)];
}
