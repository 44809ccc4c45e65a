// The items of a module's dialog templates, read without making the dialog:
// what a script may do in a dialog is checked against them.
#include "dialog_template.h"
#include "res_image.h"
#include "state.h"
#include "user32_state.h"

#include <strings.h>

namespace standin::win32 {

// Nullopt stands for a template that cannot be found or parsed; a dialog without controls gives an
// empty list instead.
std::optional<std::vector<TemplateItem>> DialogTemplateItems(HMODULE module, const TemplateRef& dialogTemplate) {
    LPCSTR name = dialogTemplate.name.empty() ? MAKEINTRESOURCEA(dialogTemplate.id) : dialogTemplate.name.c_str();
    // Only 1 to 0xFFFF can travel as a number inside a resource name pointer, so other ids stop
    // here before `name` is used.
    if (dialogTemplate.name.empty() && (dialogTemplate.id <= 0 || dialogTemplate.id > 0xFFFF)) return std::nullopt;
    HRSRC found = FindResourceA(module, name, RT_DIALOG);
    if (found == nullptr) return std::nullopt;
    DWORD size = SizeofResource(module, found);
    auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    if (bytes == nullptr) return std::nullopt;
    std::optional<DialogTemplate> parsed = ParseDialogTemplate({bytes, size});
    if (!parsed) return std::nullopt;
    std::vector<TemplateItem> items;
    for (const DialogItemTemplate& item : parsed->items) {
        TemplateItem out;
        // Extended ids have 32 bits; keeping the low 16 makes -1 come out as 65535 in both
        // layouts.
        out.id = int(uint16_t(item.id));
        out.style = item.style;
        // A title given as a number is not text, so the item's text stays empty.
        if (item.title.present && !item.title.isNumber) out.text = item.title.text;
        if (item.className.isNumber) {
            const char* predefined = PredefinedClassName(item.className.number);
            // An unknown number is kept in decimal: 0x90 becomes "#144".
            out.className = predefined ? predefined : "#" + std::to_string(item.className.number);
        } else {
            // Resource compilers may write a predefined class's name in any
            // case: it is given in its usual spelling.
            out.className = item.className.text;
            // "BUTTON" becomes "Button"; a name that matches none of these classes stays as the
            // template wrote it.
            for (uint16_t number = 0x80; number <= 0x85; ++number)
                if (strcasecmp(out.className.c_str(), PredefinedClassName(number)) == 0)
                    out.className = PredefinedClassName(number);
        }
        items.push_back(std::move(out));
    }
    return items;
}

// Gives one reference per RT_DIALOG entry, in the order of the module's resource table; an unknown
// module gives an empty list.
std::vector<TemplateRef> DialogTemplates(HMODULE module) {
    std::vector<TemplateRef> templates;
    const Module* m = FindModule(module);
    if (m == nullptr) return templates;
    const ResId dialog = ResIdFromArgument(RT_DIALOG);
    for (const ResEntry& e : m->resources) {
        if (!(e.type == dialog)) continue;
        if (e.name.isNumber) templates.emplace_back(int(e.name.number));
        else templates.emplace_back(e.name.text);
    }
    return templates;
}

}  // namespace standin::win32
