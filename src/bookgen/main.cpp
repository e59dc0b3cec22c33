#include <cstdio>

#include "bookgen/driver.h"

int main(int argc, char** argv) { return runGamesift(argc, argv, stdout, stderr); }
