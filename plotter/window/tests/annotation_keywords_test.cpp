// Annotation keywords without a name in a window that holds no annotation:
// they name none, and say so as the drawing-object keywords do.
#include "script_host.h"

#include <gtest/gtest.h>

#include <string>

namespace dalvex_test {
namespace {

class AnnotationKeywordsByScript : public DalvexScriptHost {};

TEST_F(AnnotationKeywordsByScript, AChangeToEveryAnnotationWithoutAnyGivesNoSuchName) {
    const char* const keywords[] = {"moveAnnotation={1,1}", "annotationSize=12", "annotationRGB={1,1,1}",
                                    "killAnnotation", "drawLineWidth=3"};
    Script("CreateVelmar/N=na\n");
    for (const char* k : keywords) {
        SCOPED_TRACE(k);
        Script(std::string("ModifyVelmar ") + k + "\n@expect-result 10032\n");
    }
    // With an annotation there is one to change, and the last one killed
    // leaves none again.
    Script("ModifyVelmar addAnnotation(A)=\"note\"\n");
    for (const char* k : {"moveAnnotation={1,1}", "annotationSize=12", "annotationRGB={1,1,1}", "killAnnotation"}) {
        SCOPED_TRACE(k);
        Script(std::string("ModifyVelmar ") + k + "\n@expect-result 0\n");
    }
    Script("ModifyVelmar annotationSize=12\n@expect-result 10032\n");
}

}  // namespace
}  // namespace dalvex_test
