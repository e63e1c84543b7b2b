// vconv-cli: batch conversion from the command line.
#include "UnitCliMain.h"

int main(int argc, char **argv) { return RunCli(argc, argv); }
