# The drive, the compressor, the limiter, the delay and the reverb against the sample-by-sample code they replaced (kept with the
# tests as the sound reference), on the same input in the same run.
set(solver_peer_references ReferenceDrive.cpp ReferenceLevelDetector.cpp ReferenceDynamicsCore.cpp ReferenceCompressor.cpp
    ReferenceLimiter.cpp ReferenceDelay.cpp ReferenceReverb.cpp)
list(TRANSFORM solver_peer_references PREPEND "${PROJECT_SOURCE_DIR}/tests/chain/reference/")
tw_add_bench(chain_solver_peer_bench SOURCES SolverPeerBench.cpp ${solver_peer_references} LIBS tw_chain_dsp)
target_include_directories(chain_solver_peer_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests/chain")
