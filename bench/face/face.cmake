# The amp faces: a product picture's base render and the tuner face's paint.
if(TARGET tw_devtools)
    tw_add_bench(face_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaceBench.cpp LIBS tw_devtools)
    target_precompile_headers(face_bench REUSE_FROM tw_juce_pch)
endif()
