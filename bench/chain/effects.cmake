tw_add_bench(chain_effects_bench SOURCES EffectsBench.cpp LIBS tw_chain_dsp)
