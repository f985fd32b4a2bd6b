# The console's frame: the stage, the face's controls, their binding and wiring, and the
# console every amp product opens until its own editor lands.
list(APPEND CONSOLE_SOURCES
    Console.cpp ConsoleFace.cpp ConsoleBinding.cpp ConsoleWiring.cpp ConsoleEntries.cpp ConsoleChannel.cpp ConsoleRoutes.cpp ConsoleTick.cpp
    ConsolePulse.cpp ConsoleAfter.cpp CaptureSnap.cpp
    FaceArt.cpp BackdropPicture.cpp StandInFace.cpp ProductConsole.cpp ConsoleFactory.cpp)

# A product record names its editor factory, which builds a console: whatever links the
# products links the console too (the two static libraries resolve each other).
target_link_libraries(tw_products INTERFACE tw_console)
