# Response header blocks as a transport hands them over, script headers through the header rules,
# redirect targets resolved against the URL they answered (with the origin and credential checks a
# redirect makes), and credentials taken out of URLs. The first byte picks which; seeded with the
# blocks, headers and URLs of the web tests.
engine_add_fuzz_target(NAME WebResponseHeaders
  FUZZER WebResponseHeadersFuzzer.cc
  SEEDS WebResponseHeadersSeeds.cc
  LINK Web
  MAX_LEN 16384)
