// Entry point of the qmvlkcli command-line tool.
#include "cli/runner/start_up.h"

int main(int argc, char** argv) { return QMVLKCLI::Main(argc, argv); }
