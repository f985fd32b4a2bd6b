# The checks every XML and JSON text passes before JUCE's parsers see it, and the
# checked readers built on them (SVG drawings among them).
list(APPEND APPKIT_DSP_SOURCES Utf8Sequence.cpp XmlCheck.cpp JsonCheck.cpp)
list(APPEND APPKIT_SOURCES CheckedFileBytes.cpp CheckedXml.cpp CheckedJson.cpp CheckedProperties.cpp UnreadableCopy.cpp
    CheckedSvg.cpp)
