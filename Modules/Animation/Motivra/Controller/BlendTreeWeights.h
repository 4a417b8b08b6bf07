#pragma once
// A state's weighted leaves: the blend tree's nodes spread the root's weight 1 over their children by
// the controller's float parameters; every leaf with a positive weight becomes one output entry, and
// the output duration is the weighted sum of the leaves' clip lengths.
#include "Modules/Animation/Motivra/Controller/AnimationSet.h"
#include "Modules/Animation/Motivra/Controller/StateMachine.h"

namespace motivra
{

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* animationSet);
// The child weights of a one- or two-dimensional node for the input (x, y); y is unused in 1D.
void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                              float x, float y);
// The child weights of a direct node from each child's own parameter (0 for a missing one).
void ComputeDirectBlendWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, float* childWeights);

} // namespace motivra
