// The inline vector: the same elements as a std::vector through growth past its inline room,
// copies either way between inline and heap, clearing and resizing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/inline_vector.h"

using namespace horde;

namespace {

using Small = InlineVector<int, 3>;

std::vector<int> elements(const Small& v) { return std::vector<int>(v.begin(), v.end()); }

Small filled(int n) {
    Small v;
    for (int i = 0; i < n; ++i) v.push_back(i * 7 - 3);
    return v;
}

}  // namespace

TEST(InlineVector, HoldsWhatAStdVectorHoldsInlineAndPastItsRoom) {
    for (int n : {0, 1, 3, 4, 7, 40}) {
        SCOPED_TRACE(n);
        std::vector<int> expected;
        for (int i = 0; i < n; ++i) expected.push_back(i * 7 - 3);
        Small v = filled(n);
        EXPECT_EQ(elements(v), expected);
        v.resize(static_cast<size_t>(n) + 2);  // new elements are zero
        expected.resize(expected.size() + 2);
        EXPECT_EQ(elements(v), expected);
        v.clear();
        EXPECT_TRUE(v.empty());
        v.push_back(5);  // on the heap still, once there
        EXPECT_EQ(elements(v), std::vector<int>{5});
    }
}

TEST(InlineVector, CopiesBetweenInlineAndHeapKeepEachSidesElements) {
    for (auto [from, to] : {std::pair{2, 5}, std::pair{5, 2}, std::pair{5, 9}, std::pair{9, 5}, std::pair{0, 9}}) {
        SCOPED_TRACE(testing::Message() << from << " over " << to);
        const Small source = filled(from);
        Small target = filled(to);
        target = source;
        EXPECT_EQ(elements(target), elements(source));
        Small copy(target);
        EXPECT_EQ(elements(copy), elements(source));
        copy.push_back(1);  // the copy owns its own elements
        EXPECT_EQ(elements(target), elements(source));
    }
}
