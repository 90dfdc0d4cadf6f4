// The program's entry: one run, one operation, chosen by the option letter
// and the format of the named file.
#pragma once

[[noreturn]] void dispatch(int argc, char** argv);
