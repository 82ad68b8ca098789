#include "front/learn_mode.h"

#include "front/console.h"

// Placeholder until learn mode lands: nothing is learned.
int run_learn_mode(const std::string& chain_path, const std::string& aax_sign,
                   const std::string& program_path) {
    (void)chain_path;
    (void)aax_sign;
    (void)program_path;
    say("  --learn is not available in this build.\n");
    return 1;
}
