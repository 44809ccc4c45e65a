// What the loaders' pages say of names, tried as a user meets it.
#include "route_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace page_claims {
namespace {

using namespace loader_routes;

// A names row whose cell holds an empty text names its column NoName and the
// column's number counted from 0; columns keep the names the others give.
TEST(PageClaims, AnEmptyNamesRowCellNamesItsColumnNoNameAndItsNumber) {
    EXPECT_TRUE(ScriptHolds("tabrin", {{"loaders/spreadsheet/tests/fixtures/names_row_empty.xls", "empty.xls"}},
                            "Tabrin/W=1 \"T:empty.xls\"\n"
                            "@expect-variable S_waveNames \"first;NoName1;third;\"\n"
                            "@expect-wave NoName1 11 12 13"));
}

}  // namespace
}  // namespace page_claims
