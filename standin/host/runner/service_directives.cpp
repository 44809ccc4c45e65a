// Directives for serving other programs: user functions they may call.
#include "script.h"

namespace standin {

void ScriptRunner::RegisterServiceDirectives() {
    // @user-function NAME [PARAM...], then the body's lines up to @end.
    directives_["user-function"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        if (w.size() < 2) return "@user-function needs a name";
        std::string name = w[1];
        UserFunction function;
        function.params.assign(w.begin() + 2, w.end());
        auto body = std::make_shared<std::string>();
        r.CollectLines([&r, name, function, body](const std::string& line) mutable {
            if (line == "@end") {
                function.body = *body;
                r.host().DefineUserFunction(name, function);
                return false;
            }
            *body += line + "\n";
            return true;
        });
        return "";
    };
}

}  // namespace standin
