# Where the programs keep their files, the prefix they were installed into, a plug-in's hold
# on its own library, and the one checked reading of the environment.
list(APPEND APPKIT_DSP_SOURCES AppSupport.cpp InstallPrefix.cpp EnvironmentText.cpp KeepLoaded.cpp)
list(APPEND APPKIT_DSP_LIBS ${CMAKE_DL_LIBS})
list(APPEND APPKIT_SOURCES EnvironmentString.cpp)
