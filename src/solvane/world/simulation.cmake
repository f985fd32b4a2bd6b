# The simulation: portable maths, noise, route, craft assets and traffic, the governor, the
# world step, frame lights and the world object.
list(APPEND SOLVANE_WORLD_SOURCES
    )
