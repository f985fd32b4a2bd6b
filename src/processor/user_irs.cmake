# User impulse responses: selection, relinking from the IR folders, the user's import and
# the record of the installed response.
list(APPEND PROCESSOR_SOURCES AmpProcessorUserIrs.cpp)
