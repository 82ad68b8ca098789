#include "cli/main_flow.h"
#include "cli/convert_session.h"

int main(int argc, char** argv) { return run_sesquin(argc, argv, convert_session); }
