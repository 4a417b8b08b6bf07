#pragma once
// The classes a clip needs registered where no player registers them (tools, tests, fuzz seeds):
// named objects, motions, clips and animator controllers, and a stand-in class record numbered as the animator (95),
// which curves and bindings name before the animator exists.
struct ObjectTypeInfo;

void RegisterClipAuthoringClasses();
const ObjectTypeInfo* GetAnimatorStandInType();
