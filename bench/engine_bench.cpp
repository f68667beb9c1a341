// Engine benchmarks: scene load, per-frame overhead, template copies, routine resumption.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
