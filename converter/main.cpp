#include "cli/main_flow.h"
#include "cli/convert_session.h"
#include "model/session_model.h"
#include "platform/platform.h"

namespace {

// The program's conversion. A large session's model (tens of thousands of records, names and
// clips) is not taken apart piece by piece at the end of a run the process ends with: it is
// handed to a model kept to the exit, and the system takes the memory back whole. The kept
// model stays reachable, so a leak check finds nothing; a second conversion in the same run
// frees the first one's.
int convert_keeping_model(const ConvertOptions& options, ApiResult* result,
                          vadodo::Progress* progress, Run* finished) {
    static SessionModel* const kept = new SessionModel;
    return convert_session(options, result, progress, finished, kept);
}

}  // namespace

int main(int argc, char** argv) {
    settle_allocator();
    return run_sesquin(argc, argv, convert_keeping_model);
}
