tw_add_bench(chain_convolver_bench SOURCES ConvolverBench.cpp LIBS tw_chain_dsp)
tw_add_bench(chain_limiter_bench SOURCES LimiterBench.cpp LIBS tw_chain_dsp)
