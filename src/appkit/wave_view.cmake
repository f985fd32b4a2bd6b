# The impulse-response picture with its trim marker and filter handles.
list(APPEND APPKIT_SOURCES IrWaveView.cpp)
