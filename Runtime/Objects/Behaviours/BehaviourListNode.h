#pragma once
// The node by which a behaviour joins one update list; a behaviour embeds one
// per manager it can join.
#include "Runtime/Objects/GameObjects/ListNode.h"

class Behaviour;
typedef ListNode<Behaviour> BehaviourListNode;
