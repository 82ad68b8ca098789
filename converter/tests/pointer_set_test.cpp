// The set of pointers marks each object once: entering an object a second time says it was
// there, objects next to each other in one array are told apart through every growth, an object
// never entered is not held, and null is never held.
#include <gtest/gtest.h>

#include <vector>

#include "util/pointer_set.h"

namespace {

TEST(PointerSet, EachObjectIsEnteredOnceThroughEveryGrowth) {
    std::vector<int> objects(1000);
    PointerSet<int> set;
    EXPECT_FALSE(set.contains(&objects[0]));  // an empty set holds nothing
    // Every third object, then all of them: the ones entered already say so.
    for (size_t k = 0; k < objects.size(); k += 3) EXPECT_TRUE(set.insert(&objects[k])) << k;
    for (size_t k = 0; k < objects.size(); ++k) {
        EXPECT_EQ(set.contains(&objects[k]), k % 3 == 0) << k;
        EXPECT_EQ(set.insert(&objects[k]), k % 3 != 0) << k;
    }
    EXPECT_EQ(set.size(), objects.size());
    for (size_t k = 0; k < objects.size(); ++k) EXPECT_TRUE(set.contains(&objects[k])) << k;
    const int other = 0;
    EXPECT_FALSE(set.contains(&other));
}

TEST(PointerSet, NullIsNeverHeld) {
    PointerSet<int> set;
    EXPECT_FALSE(set.insert(nullptr));
    EXPECT_FALSE(set.contains(nullptr));
    EXPECT_TRUE(set.empty());
    int one = 1;
    set.reserve(4);
    EXPECT_TRUE(set.insert(&one));
    EXPECT_FALSE(set.insert(nullptr));
    EXPECT_FALSE(set.contains(nullptr));
    EXPECT_EQ(set.size(), 1u);
}

}  // namespace
