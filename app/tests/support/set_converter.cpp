// The converter a whole Backend runs, set as a user sets it: in vantrel.cfg, read again.
#include "support/fake_converter.h"

#include <gtest/gtest.h>

#include "support/whole_app.h"

namespace vantrel_test {

void set_converter(vantrel_test::WholeApp& b, const QString& path) {
    vadodo::Config c = b.configForTest();
    c.set("converter.path", path.toStdString());
    ASSERT_TRUE(c.save(b.dataDir() + "/vantrel.cfg"));
    b.loadConfig();
}

}  // namespace vantrel_test
