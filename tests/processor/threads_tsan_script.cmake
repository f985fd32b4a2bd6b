# The thread tests under ThreadSanitizer that CI leaves out for time (scripts/tsan.sh turns
# them on in a build folder of its own): fresh instances prepared on a host's thread while
# the message thread ticks, with the processor's sources instrumented as in
# processor_threads_tsan.
option(TONEWELL_TSAN_THREADS "Build the latency and thread tests under ThreadSanitizer (scripts/tsan.sh)" OFF)
if(TONEWELL_TSAN_THREADS)
    tw_add_sanitized_processor_program(latency_impulse_tsan
        "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/threads_tsan.supp"
        TESTS LatencyImpulseTest.cpp LIBS tw_products FLAGS -fsanitize=thread)
endif()
