#pragma once
// Immediate destruction of components and game objects with their guards, and
// the destruction of a whole game object hierarchy. The object registry calls
// the handlers from DestroyObjectImmediate once the GameObject class has
// initialised.
class GameObject;

void RegisterGameObjectDestroyHandlers();
void UnregisterGameObjectDestroyHandlers();

// Deactivates the game object (mode 2), marks the hierarchy as being destroyed,
// detaches it from its parent and destroys every game object and component of
// it, children before parents, through deletion batches. A hierarchy with a
// member inside an activation walk is refused whole and left alone.
void DestroyGameObjectHierarchy(GameObject& gameObject);
