/*
 * Hands the command line to run::RunDriver; returning from it gives exit status 0.
 */
#include "run/run_driver.h"

int main(int argc, char** argv) { run::RunDriver(argc, argv); }
