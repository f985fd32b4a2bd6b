# TOML model, writer, parser and typed reader.
tw_add_gtest(tw_cabinet_toml_tests SEPARATE
    SOURCES TomlDocumentTest.cpp TomlWriterTest.cpp TomlParserTest.cpp TomlRoundTripTest.cpp
            TomlReaderTest.cpp TomlCorpus.cpp TomlTestSupport.cpp
    LIBS tw_cabinet_dsp)

# The parser's fuzz target, driven by a bounded run of mutated samples from a fixed seed.
tw_add_gtest(tw_cabinet_toml_fuzz SEPARATE
    SOURCES TomlFuzz.cpp TomlFuzzTest.cpp TomlCorpus.cpp TomlTestSupport.cpp
    LIBS tw_cabinet_dsp)
