tw_add_gtest(cabinet_model_tests SEPARATE
    SOURCES
        BiquadTest.cpp
        BuiltInDescriptionTest.cpp
        CabModelTest.cpp
        CabRequestTest.cpp
        CabRecordTest.cpp
        DescriptionTableTest.cpp
        IrBuilderTest.cpp
        RoomModelTest.cpp
    LIBS tw_cabinet_dsp)
