// A source remade so that it no longer makes a plot, found by the host's
// idle turn: the plot is cleared there, and the next update or full update
// gives the source's code, as it does when it finds the change itself.
#include "script_host.h"

#include <gtest/gtest.h>

#include <string>

namespace dalvex_test {
namespace {

class IdleSourceReload : public DalvexScriptHost {};

TEST_F(IdleSourceReload, TheNextUpdateGivesTheCodeOfTheSourceTheIdleCleared) {
    for (const char* update : {"update", "fullUpdate"}) {
        SCOPED_TRACE(update);
        Script("Make/O/N=(20,20)/D bump = p+q\nCreateVelmar/N=id\nModifyVelmar srcWave=bump, update=1\n@idle 2\n"
               "Make/O/N=5 bump = p\n@idle\n");
        dalvex::PlotWindow* w = Window("id");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->plotView->engine, nullptr) << "the idle cleared the plot";
        Script(std::string("ModifyVelmar ") + update + "\n@expect-result 10017\n");
        // Said once: the plot stays cleared and the next one has nothing new.
        Script(std::string("ModifyVelmar ") + update + "\n@expect-result 0\n");
        ASSERT_TRUE(RunScriptLines("ModifyVelmar/N=id quit\n"));
    }
    // A source given again forgets the cleared one.
    Script("Make/O/N=(20,20)/D bump = p+q\nCreateVelmar/N=id\nModifyVelmar srcWave=bump, update=1\n@idle 2\n"
           "Make/O/N=5 bump = p\n@idle\nMake/O/N=(20,20)/D bump = p*q\nModifyVelmar srcWave=bump\n"
           "ModifyVelmar update\n@expect-result 0\n");
    dalvex::PlotWindow* w = Window("id");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->plotView->engine, nullptr);
}

}  // namespace
}  // namespace dalvex_test
