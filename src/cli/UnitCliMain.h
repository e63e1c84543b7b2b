#pragma once
// The whole of vconv-cli: command line, catalog, then --list or the batch.
// Returns the exit status.
int RunCli(int argc, char **argv);
