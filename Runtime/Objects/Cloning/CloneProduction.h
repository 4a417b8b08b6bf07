#pragma once
// The first phase of cloning: producing the clones (empty, of the sources'
// classes) and pairing them with their sources, under the registry lock.
#include "Runtime/Objects/Cloning/TempRemapTable.h"

class Object;

// Fills and sorts the table. False when an object could not be produced: the
// clones made so far are destroyed again and the table is left empty.
bool CollectAndProduceClones(Object& source, TempRemapTable& table);
