// The converter a whole Backend runs, set as a user sets it: in vantrel.cfg, read again.
#include "support/fake_converter.h"

#include <gtest/gtest.h>

#include "runs/runs.h"
#include "support/test_env.h"
#include "support/whole_app.h"

namespace vantrel_test {

void set_converter(vantrel_test::WholeApp& b, const QString& path) {
    vadodo::Config c = b.configForTest();
    c.set("converter.path", path.toStdString());
    ASSERT_TRUE(c.save(b.dataDir() + "/vantrel.cfg"));
    b.loadConfig();
    // Found and looked up, as a converter set a moment before is: what runs next starts at
    // once rather than after the look-up.
    Runs& runs = *b.owners().runs;
    runs.checkProgram();
    ASSERT_TRUE(wait_until([&] { return runs.converterKnown(); })) << "the converter's look-up never ended";
}

}  // namespace vantrel_test
