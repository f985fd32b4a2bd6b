tw_add_gtest(cabinet_model_tests
    SOURCES
        DescriptionTableTest.cpp
        IrBuilderTest.cpp
    LIBS tw_cabinet_dsp)
