# Test files compiled on their own rather than in a batch (see
# cmake/EngineBatchBuild.cmake). When a batch fails with "redefinition of" or "is
# ambiguous" naming two test files, add one of them here with the reason, one path per
# line, relative to the source root.
set(ENGINE_BATCH_SKIP
  # Its own Holder hides the test types' Holder template.
  Runtime/Serialize/Persistence/Tests/JSONReferenceTransferTests.cpp
)
