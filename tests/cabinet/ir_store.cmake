if(TONEWELL_WITH_JUCE)
    tw_add_gtest(ir_store_tests SOURCES IrStoreTest.cpp IrImportTest.cpp LIBS tw_cabinet JUCE)
endif()
tw_add_gtest(ir_resample_accuracy_tests SOURCES ResampleAccuracyTest.cpp LIBS tw_cabinet_dsp)
