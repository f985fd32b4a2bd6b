# cmake -DFROM=<bundle> -DTO=<bundle> -P CopyTurtle.cmake: the Turtle files of one LV2
# bundle copied into another that holds a binary of the same name.
file(GLOB turtle "${FROM}/*.ttl")
if(NOT turtle)
    message(FATAL_ERROR "no Turtle files in ${FROM}")
endif()
file(COPY ${turtle} DESTINATION "${TO}")
