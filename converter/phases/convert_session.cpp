#include "phases/convert_session.h"

// Placeholder until the conversion pipeline lands: nothing is converted.
int convert_session(const ConvertOptions& options, ApiResult* result, vadodo::Progress* progress) {
    (void)options;
    (void)result;
    (void)progress;
    return 1;
}
