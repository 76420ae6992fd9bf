// The entry point: no arguments, no environment of its own; everything happens in run.
#include "lib/run.hpp"

int main() { app_lib::run(); }
