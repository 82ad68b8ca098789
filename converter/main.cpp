#include "cli/main_flow.h"
#include "cli/convert_session.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    settle_allocator();
    return run_sesquin(argc, argv, convert_session);
}
