// Entry point: the program proper lives in the app library.
#include "app/entry.h"

int main(int argc, char** argv) { return quillor::app::run_program(argc, argv); }
