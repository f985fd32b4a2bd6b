# Paint of the drawn cabinet and of the IR wave view at the cabinet block's size in the strip,
# against a plain block frame of the same size.
if(TARGET tw_devtools)
    tw_add_bench(cabinet_pictures_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/CabinetPictureBench.cpp LIBS tw_devtools)
    target_precompile_headers(cabinet_pictures_bench REUSE_FROM tw_juce_pch)
endif()
