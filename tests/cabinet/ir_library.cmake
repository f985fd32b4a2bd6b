tw_add_gtest(ir_shaping_tests SOURCES IrShapingTest.cpp LIBS tw_cabinet_dsp)
tw_add_gtest(ir_gather_tests SOURCES IrGatherTest.cpp LIBS tw_cabinet_dsp)
