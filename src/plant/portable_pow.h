#pragma once

#include <string>

namespace plant {

// glibc picks among its implementations of pow (and of other maths functions) when a process
// starts, by the processor: where there is FMA it takes a variant that rounds the last bit of a few
// results the other way. The profile table, evaluated when the program is built, is evaluated with
// the variant that every x86-64 processor runs, chosen by switching the others off through this
// glibc tunable, so that the built program is the same whatever processor built it.
inline constexpr const char kPortablePowTunable[] = "glibc.cpu.hwcaps=-FMA,-FMA4";

// Whether this process was started with the tunable above as the last word of GLIBC_TUNABLES (glibc
// takes a tunable's last setting).
bool RunsPortablePow();

// GLIBC_TUNABLES as it is, with the tunable above after it.
std::string TunablesForPortablePow();

}  // namespace plant
