# The channel model of the amp products: parameter access, the rig with its switching and
# cabinets, the engine the processor drives, and the cabinet file names.
list(APPEND PRODUCTS_SOURCES ParameterAccess.cpp Rig.cpp RigSwitching.cpp RigCabinets.cpp CabFiles.cpp Engine.cpp
    Presets.cpp HostDescription.cpp)
list(APPEND PRODUCTS_LIBS tw_cabinet tw_devices)
