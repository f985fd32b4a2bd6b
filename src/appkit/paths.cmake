# Where the programs keep their files, and the one checked reading of the environment.
list(APPEND APPKIT_DSP_SOURCES AppSupport.cpp EnvironmentText.cpp)
list(APPEND APPKIT_SOURCES EnvironmentString.cpp)
