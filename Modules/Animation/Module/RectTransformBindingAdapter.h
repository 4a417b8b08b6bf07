#pragma once
// The rect transform offers its animatable property through a binding of its own shape (the object
// model sits below the animation interface); this adapter puts it into the generic binding cache as
// binding 28, through the rect transform's registration hook.
void InstallRectTransformBindingAdapter();
void RemoveRectTransformBindingAdapter();
