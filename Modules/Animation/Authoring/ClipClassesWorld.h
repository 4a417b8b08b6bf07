#pragma once
// The classes a clip needs registered where no player registers them (tools, tests, fuzz seeds):
// named objects, motions, clips, animator controllers and the animator (95), whose class curves of
// parameters and generic values name.
struct ObjectTypeInfo;

void RegisterClipAuthoringClasses();
// The animator's class record (the name stays for the callers that named a stand-in before).
const ObjectTypeInfo* GetAnimatorStandInType();

// One frame as a playing player runs the animators, where no player loop does: the graphs of phase
// 3 advance by the delta, then the animators' steps (registered in phases 2 and 5 while nothing
// plays) run in phase order.
void StepAnimatorFrame(float deltaTime);
