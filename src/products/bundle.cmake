# The amp editors' shared constants: settings keys and their readers, choice words, colours, geometry.
list(APPEND PRODUCTS_SOURCES BundleConstants.cpp)
