/*
 * Checks that a RowId's text form, process and port joined by one colon, parses back to the same
 * id, that parse refuses any other text, and that ids order and hash by process, then port.
 */
#include "discovery/row_id.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace quaymark {

TEST(RowId, TextReadsBackAndNothingElseDoes) {
    for (const RowId id : {RowId(4242, 3000), RowId(1, 0), RowId(2147483647, 65535), RowId(-1, 80)})
        EXPECT_EQ(RowId::parse(id.text()), id) << id.text();
    EXPECT_EQ(RowId(4242, 3000).text(), "4242:3000");
    // Refused: missing parts, extra colons, surrounding spaces, plus signs, leading zeros, letters
    // and numbers too large to read.
    for (const char* text : {"", ":", "4242", "4242:", ":3000", "4242:3000:1", " 4242:3000", "4242:3000 ",
                             "+4:80", "04:80", "4:080", "4:8x", "99999999999:80", "a:b"})
        EXPECT_EQ(RowId::parse(text), std::nullopt) << text;
}

TEST(RowId, OrdersAndHashesByProcessThenPort) {
    EXPECT_LT(RowId(9, 8000), RowId(10, 80)); // by number, not by text
    EXPECT_LT(RowId(10, 80), RowId(10, 443));
    EXPECT_NE(RowId(10, 80), RowId(80, 10));
    std::unordered_set<RowId> ids{RowId(10, 80), RowId(80, 10), RowId(10, 80)};
    EXPECT_EQ(ids.size(), 2u);
}

} // namespace quaymark
