// Commands for the host's own windows (tables, graphs, images, help). The
// stand-in has no such windows: a statement that starts with one of these
// names is handed to the environment as written, so that tests can check
// the exact text a plug-in sent.
#include "lang/builtins.h"

#include "lang/names.h"

namespace standin::lang {

namespace {

const char* const kWindowCommands[] = {
    "Append",          "AppendImage", "AppendText",  "AppendToGraph",   "AppendToTable",
    "Display",         "DisplayHelpTopic", "DoWindow", "Edit",          "Label",
    "Legend",          "ModifyGraph", "ModifyImage", "ModifyTable",     "NewImage",
    "SetAxis",         "Tag",         "TextBox",     "VMKGraphControl",
};

}  // namespace

bool IsWindowCommand(std::string_view name) {
    for (const char* command : kWindowCommands)
        if (EqualNoCase(command, name)) return true;
    return false;
}

}  // namespace standin::lang
