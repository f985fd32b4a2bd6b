# The XML and JSON checks in front of JUCE's parsers and the checked SVG reader in front of
# its SVG builder: their cases, and bounded fuzz runs that hold JUCE's parser to what the
# check counted for every text it accepts.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(text_check_tests SOURCES XmlCheckTest.cpp JsonCheckTest.cpp CheckedSvgTest.cpp LIBS tw_appkit JUCE)
    tw_add_gtest(xml_check_fuzz SOURCES XmlCheckFuzz.cpp XmlCheckFuzzTest.cpp LIBS tw_appkit JUCE TIMEOUT 300)
    tw_add_gtest(json_check_fuzz SOURCES JsonCheckFuzz.cpp JsonCheckFuzzTest.cpp LIBS tw_appkit JUCE TIMEOUT 300)
endif()
