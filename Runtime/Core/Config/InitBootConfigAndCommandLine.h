#pragma once
// The process entry's first engine step: the boot configuration and the command line.

// Reads "<bundle>/Data/boot.config" merged with the arguments after the program
// name (the arguments alone when there is no file), then keeps the arguments as
// the command line. The vector must live for the whole run.
void InitBootConfigAndCommandLine(int argc, const char* const* argv);
