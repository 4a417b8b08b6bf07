#pragma once
// Releases of controller constants the runtime assembles from separate blocks (those read from an
// asset live in one block and go with it). Each frees its record and the arrays it owns and ignores
// null; the records a state's or a machine's pointer arrays point to belong to the caller, who frees
// them first, in the order it built them.
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"

namespace motivra
{

// The tree owns its nodes and their blend data: all of it goes.
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);
void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator);
void DestroyStateMachineConstant(StateMachineConstant* machine, memory::Allocator& allocator);
// With its skeleton mask.
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator);

// A constant of one layer, one machine, one state and one blend tree, the form an animator builds for
// itself: the tree, the state, the machine, the layer, the default values, the value description,
// then the pointer arrays and the record.
void DestroyMinimalControllerConstant(ControllerConstant* constant, memory::Allocator& allocator);

} // namespace motivra
