// Printers whose text is still to come, defined here as printing nothing
// so that the show operation links whole. Each moves to its own
// show_<thing>.cpp (and out of this file) when it is written.
#include "cli/show/show_op.h"
