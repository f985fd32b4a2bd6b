tw_add_gtest(cabinet_model_tests
    SOURCES
        BiquadTest.cpp
        BuiltInDescriptionTest.cpp
        CabRecordTest.cpp
        DescriptionTableTest.cpp
        IrBuilderTest.cpp
    LIBS tw_cabinet_dsp)
