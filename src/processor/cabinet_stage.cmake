# The cabinet stage's impulse-response holder and file decoder.
list(APPEND PROCESSOR_LIBS tw_cabinet)
list(APPEND PROCESSOR_SOURCES CabResponseWatch.cpp)
