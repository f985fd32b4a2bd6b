# Fresh instances prepared on a host's thread while the message thread ticks: the latency
# read right after is where an impulse through the first blocks lands.
tw_add_gtest(latency_impulse_tests SOURCES LatencyImpulseTest.cpp LIBS tw_products tw_processor JUCE)
