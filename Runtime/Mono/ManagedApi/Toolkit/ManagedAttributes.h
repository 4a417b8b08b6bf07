#pragma once
// Attribute instances on classes, as reflection reads them: a class's record lists the attribute
// classes (what the bridge's attribute tests ask), and the objects with their values are kept here,
// rooted for the life of the process.
#include <vector>

#include "StandIns/Kestrom/KestromLayout.h"
#include "StandIns/Kestrom/KestromMetadata.h"

void AddManagedClassAttribute(KestromClass* klass, KestromObject* attribute);
// The class's own attributes of the attribute class (or derived), in declaration order; with
// inherited, those of its bases after them, nearest base first.
std::vector<KestromObject*> GetManagedClassAttributes(const KestromClass* klass, const KestromClass* attributeClass,
                                                      bool inherited);

// Attribute objects on methods ([GUITarget(...)] on OnGUI). With inherited, those of the base
// methods it overrides follow, nearest base first.
void AddManagedMethodAttribute(KestromMethod* method, KestromObject* attribute);
std::vector<KestromObject*> GetManagedMethodAttributes(const KestromMethod* method, const KestromClass* attributeClass,
                                                       bool inherited);
