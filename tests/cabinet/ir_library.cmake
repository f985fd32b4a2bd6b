tw_add_gtest(ir_shaping_tests SOURCES IrShapingTest.cpp LIBS tw_cabinet_dsp)
