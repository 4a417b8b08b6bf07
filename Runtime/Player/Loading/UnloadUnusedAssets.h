#pragma once
// Queues the unused-asset collection on the preload manager: the loading thread
// closes the serialized files nothing needs open, then waits while the main
// thread runs the collection, so that no load overlaps it.
class UnloadUnusedAssetsOperation;

// Returned with the caller's reference.
UnloadUnusedAssetsOperation* QueueUnloadUnusedAssets(bool includeManagedReferences);
