// The common dialogs of comdlg32: open and save file, and the font dialog.
// Each is answered from the script queue and recorded; a hook procedure runs
// on a real (hidden) dialog window with WM_INITDIALOG and the CDN_INITDONE
// and CDN_FILEOK notifications, so that it can place the dialog or refuse a
// choice.
#include "dialog_template.h"
#include "user32_state.h"

#include <algorithm>
#include <cstring>

namespace standin::win32 {

namespace {

// The file dialog's window before a hook moves it.
constexpr int kFileDialogWidth = 560;
constexpr int kFileDialogHeight = 420;
// A filter longer than this many pairs is taken as unterminated.
constexpr int kMaxFilterPairs = 256;

// ChooseFont's nFontType bits.
constexpr WORD kBoldFontType = 0x0100;
constexpr WORD kItalicFontType = 0x0200;
constexpr WORD kRegularFontType = 0x0400;
constexpr WORD kScreenFontType = 0x2000;
// lfHeight is worked out from tenths of a point: an inch has 720 of them, and adding 360 rounds to
// the nearest pixel. 100 tenths give (9600 + 360) / 720 = 13 pixels, stored as -13.
constexpr int kScreenDpi = 96;

// Reads a list of strings that each end with a zero byte, description and pattern in turn, up to
// an empty description. "Text\0*.txt\0\0" gives one pair; a null filter gives none.
std::vector<std::pair<std::string, std::string>> ParseFilter(LPCSTR filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (filter == nullptr) return pairs;
    const char* p = filter;
    while (*p && int(pairs.size()) < kMaxFilterPairs) {
        std::string description = p;
        p += description.size() + 1;
        std::string pattern = p;
        pairs.emplace_back(std::move(description), pattern);
        // The pair is kept with its empty pattern. Stepping on would read past the zero that ends
        // the list.
        if (pattern.empty()) break;  // the list ended after a description
        p += pattern.size() + 1;
    }
    return pairs;
}

std::string TemplateNameText(LPCSTR name) { return ResourceNameText(name); }

// Without WS_VISIBLE the window stays hidden. It is not built from a template, so its dialog state
// is filled in by hand.
HWND MakeFileDialogWindow(const std::string& title, HWND owner) {
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, title.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0,
                                  kFileDialogWidth, kFileDialogHeight, owner, nullptr, nullptr, nullptr);
    if (Window* d = Live(dialog)) {
        d->dialog.isDialog = true;
        d->dialog.modal = true;
        d->dialog.baseX = 6;
        d->dialog.baseY = 13;
        // An old-style hook is stored as this window's DWL_DLGPROC, which needs the extra bytes of
        // a dialog.
        if (d->extra.size() < DLGWINDOWEXTRA) d->extra.resize(DLGWINDOWEXTRA, 0);
    }
    return dialog;
}

// Writes the chosen path into the caller's buffers; false with the error
// when the file buffer is too small.
bool WritePath(OPENFILENAMEA& ofn, std::string path, DWORD& error, std::string& written) {
    // The name starts after the last separator or drive colon: at 7 in "C:\dir\a.txt", at 0 when
    // there is none.
    size_t nameStart = path.find_last_of("\\/:");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = path.rfind('.');
    // A dot in a folder's name starts no extension: in "C:\v1.2\notes" the dot is at 5 and the
    // name at 8.
    if (dot != std::string::npos && dot < nameStart) dot = std::string::npos;
    // A name typed without an extension gets the default one.
    if (dot == std::string::npos && ofn.lpstrDefExt && *ofn.lpstrDefExt) {
        path += ".";
        path += ofn.lpstrDefExt;
        // Searched again because the default extension may hold a dot itself; the last one counts.
        dot = path.rfind('.');
    }
    // The terminator counts, so a path of 12 characters needs nMaxFile of 13. On failure the
    // offsets and the title stay untouched.
    if (ofn.lpstrFile == nullptr || path.size() + 1 > ofn.nMaxFile) {
        // The first two bytes then tell the size the buffer needs.
        if (ofn.lpstrFile && ofn.nMaxFile >= 2) {
            // Capped because the size is reported in a WORD; a longer path reports 0xFFFF.
            WORD needed = WORD(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn.lpstrFile, &needed, sizeof needed);
        }
        error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    ofn.nFileOffset = WORD(nameStart);
    // Without a dot the offset points at the terminator; a dot at the very end gives 0; otherwise
    // it is the character after the dot, 9 in "C:\dir\a.txt".
    if (dot == std::string::npos)
        ofn.nFileExtension = WORD(path.size());
    else
        ofn.nFileExtension = dot + 1 == path.size() ? 0 : WORD(dot + 1);
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
        std::string name = path.substr(nameStart);
        // A title that does not fit is cut, not treated as an error as the path is.
        size_t n = std::min<size_t>(name.size(), ofn.nMaxFileTitle - 1);
        std::memcpy(ofn.lpstrFileTitle, name.data(), n);
        ofn.lpstrFileTitle[n] = '\0';
    }
    written = path;
    return true;
}

// Records the request, takes the scripted answer, lets the hook run, then writes the choice and
// gives owner and focus back. TRUE means an accepted choice. A cancel returns FALSE with error 0,
// a failure FALSE with a code for CommDlgExtendedError.
BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
    User32& u = U();
    u.commDlgError = 0;
    // Both the current structure size and the shorter, older one are accepted. A refusal here uses
    // up no scripted answer and leaves no record.
    if (ofn == nullptr ||
        (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        u.commDlgError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    FileDialogRecord record;
    record.save = save;
    record.owner = ofn->hwndOwner;
    record.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    record.filters = ParseFilter(ofn->lpstrFilter);
    record.filterIndex = ofn->nFilterIndex;
    record.flags = ofn->Flags;
    record.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    // Copied now, because the chosen path later overwrites this buffer. strnlen keeps the read
    // inside nMaxFile if the caller left out the terminator.
    if (ofn->lpstrFile && ofn->nMaxFile > 0)
        record.initialFile.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    record.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    bool hooked = (ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook;
    record.hook = hooked;
    if (ofn->Flags & OFN_ENABLETEMPLATE) record.templateName = TemplateNameText(ofn->lpTemplateName);

    Interaction kind = save ? Interaction::SaveFile : Interaction::OpenFile;
    auto script = TakeAnswer(kind, std::string(save ? "save" : "open") + "-file dialog \"" + record.title + "\"");
    FileAnswer answer = script ? script->file : FileAnswer::Cancel();
    record.scripted = script != nullptr;
    if (!script)
        AddReport(ReportKind::UnscriptedFileDialog, std::string(save ? "save" : "open") +
                                                        "-file dialog \"" + record.title +
                                                        "\" without a scripted answer: cancelled");

    // The owner may be a control, so its top-level window is the one to disable. A handle that is
    // no longer live counts as no owner.
    HWND owner = ofn->hwndOwner && Live(ofn->hwndOwner) ? RootOf(ofn->hwndOwner) : nullptr;
    HWND dialog = MakeFileDialogWindow(record.title, owner);
    // An owner that was already disabled must still be so afterwards, so only an enabled one is
    // enabled again.
    bool reenable = owner && IsWindowEnabled(owner);
    // The window that had the keyboard gets it back when the dialog ends.
    HWND focus = GetFocus();
    // Follows GetFocus because disabling a window can take the keyboard away from it.
    if (reenable) EnableWindow(owner, FALSE);
    HWND hookWindow = nullptr;
    auto hook = reinterpret_cast<DLGPROC>(ofn->lpfnHook);
    if (hooked && dialog) {
        // An Explorer-style hook gets a child dialog and notifications; an old-style hook becomes
        // the procedure of the file dialog itself.
        if (ofn->Flags & OFN_EXPLORER) {
            // The hook runs a child dialog of the file dialog: its own
            // template, or an empty one.
            std::optional<DialogTemplate> child;
            if (ofn->Flags & OFN_ENABLETEMPLATE) {
                HRSRC found = FindResourceA(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG);
                if (found) {
                    DWORD size = SizeofResource(ofn->hInstance, found);
                    auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(ofn->hInstance, found)));
                    child = ParseDialogTemplate({bytes, size});
                }
                // A template that is missing or cannot be parsed overrides the script: the dialog
                // fails even if a file was to be chosen, and no hook window is made.
                if (!child) answer = FileAnswer::Fail(CDERR_FINDRESFAILURE);
            } else {
                child = DialogTemplate{};
                child->style = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_3DLOOK | DS_SETFONT | WS_CLIPSIBLINGS;
                child->hasFont = true;
            }
            if (child) {
                LPCSTR dlgInitName = (ofn->Flags & OFN_ENABLETEMPLATE) ? ofn->lpTemplateName : nullptr;
                hookWindow = CreateDialogFrom(*child, ofn->hInstance, dlgInitName, dialog, hook,
                                              reinterpret_cast<LPARAM>(ofn), false);
                // Sent once the child exists, so that the hook can move its parent, the file
                // dialog, before the position is recorded below.
                if (hookWindow) {
                    OFNOTIFYA note{{dialog, 0, CDN_INITDONE}, ofn, nullptr};
                    Send(hookWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
                }
            }
        } else if (Window* d = Live(dialog)) {
            // The procedure must be in place before WM_INITDIALOG, which is sent by hand because
            // no template creates this window.
            SetExtraLong(*d, DWL_DLGPROC, LONG(reinterpret_cast<LONG_PTR>(hook)));
            hookWindow = dialog;
            Send(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ofn));
        }
    }
    // Taken after the hook has run, to record where it put the dialog. The hook may also have
    // destroyed the window.
    if (dialog && Live(dialog)) GetWindowRect(dialog, &record.windowRect);

    BOOL result = FALSE;
    DWORD error = 0;
    if (answer.kind == FileAnswer::Kind::Choose) {
        std::string written;
        // Written before the hook is asked, since CDN_FILEOK shows it the path in the caller's
        // buffer.
        if (WritePath(*ofn, answer.path, error, written)) {
            bool refused = false;
            if (hookWindow && Live(hookWindow) && (ofn->Flags & OFN_EXPLORER)) {
                OFNOTIFYA note{{dialog, 0, CDN_FILEOK}, ofn, ofn->lpstrFile};
                // A dialog procedure answers through DWL_MSGRESULT. It is cleared so that a value
                // left by an earlier message does not count as a refusal.
                if (Window* h = Live(hookWindow)) SetExtraLong(*h, DWL_MSGRESULT, 0);
                refused = Send(hookWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note)) != 0;
            }
            // Nobody is there to choose again after a refusal, so it ends as a cancel: FALSE with
            // error 0, plus a report.
            if (refused) {
                AddReport(ReportKind::ScriptFailed,
                          "the file dialog's hook refused \"" + written + "\": cancelled");
            } else {
                // A zero index in the answer leaves the caller's filter as it was.
                if (answer.filterIndex) ofn->nFilterIndex = answer.filterIndex;
                result = TRUE;
                record.path = written;
            }
        }
    } else if (answer.kind == FileAnswer::Kind::Fail) {
        error = answer.error;
    }
    if (dialog && Live(dialog)) DestroyWindow(dialog);
    if (reenable && Live(owner)) EnableWindow(owner, TRUE);
    // Focus that is already on some window is left there. This must follow the enabling above, as
    // the owner itself may be the window that had the focus.
    if (GetFocus() == nullptr && focus && IsWindowEnabled(focus)) SetFocus(focus);
    // Set at the end because a common dialog opened by the hook writes the same value.
    u.commDlgError = error;
    record.result = result;
    record.error = error;
    u.fileDialogs.push_back(record);
    return result;
}

}  // namespace

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, false); }

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, true); }

// One value serves file and font dialogs. Each call clears it at its start, so 0 after a FALSE
// result means a cancel.
DWORD WINAPI CommDlgExtendedError(void) { return U().commDlgError; }

// Makes no window and runs no hook: the scripted answer goes straight into the caller's structure.
BOOL WINAPI ChooseFontA(LPCHOOSEFONTA cf) {
    User32& u = U();
    u.commDlgError = 0;
    if (cf == nullptr || cf->lStructSize != sizeof(CHOOSEFONTA)) {
        u.commDlgError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    FontDialogRecord record;
    record.owner = cf->hwndOwner;
    record.flags = cf->Flags;
    record.pointSizeTenths = cf->iPointSize;
    // The face name may fill its array without a terminator, so the read stops at LF_FACESIZE.
    if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont)
        record.faceName.assign(cf->lpLogFont->lfFaceName,
                               strnlen(cf->lpLogFont->lfFaceName, LF_FACESIZE));
    if (cf->Flags & CF_LIMITSIZE) {
        record.sizeMin = cf->nSizeMin;
        record.sizeMax = cf->nSizeMax;
    }
    auto script = TakeAnswer(Interaction::ChooseFont, "font dialog");
    FontAnswer answer = script ? script->font : FontAnswer::Cancel();
    record.scripted = script != nullptr;
    if (!script)
        AddReport(ReportKind::UnscriptedFontDialog, "font dialog without a scripted answer: cancelled");
    // Checked after the script was asked, so impossible size limits still use up an answer, which
    // is then replaced by a cancel with an error.
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
        answer = FontAnswer::Cancel();
        answer.error = CFERR_MAXLESSTHANMIN;
    }
    if (answer.ok) {
        cf->iPointSize = answer.pointSizeTenths;
        if (cf->lpLogFont) {
            LOGFONTA& lf = *cf->lpLogFont;
            // One place is kept for the terminator, which the memset below provides.
            size_t n = std::min<size_t>(answer.faceName.size(), LF_FACESIZE - 1);
            std::memset(lf.lfFaceName, 0, LF_FACESIZE);
            std::memcpy(lf.lfFaceName, answer.faceName.data(), n);
            // Points to pixels on the stand-in's 96-dpi screen, rounded;
            // negative: the character height without internal leading.
            lf.lfHeight = -LONG((answer.pointSizeTenths * kScreenDpi + 360) / 720);
            lf.lfWeight = answer.weight;
            lf.lfItalic = answer.italic ? 1 : 0;
        }
        // The structure gives no size for this buffer. Up to LF_FACESIZE bytes are written,
        // terminator included, so the caller must provide that many.
        if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) {
            size_t n = std::min<size_t>(answer.style.size(), LF_FACESIZE - 1);
            std::memcpy(cf->lpszStyle, answer.style.data(), n);
            cf->lpszStyle[n] = '\0';
        }
        // Weights from 700 up count as bold, lower ones as regular, and italic is added to either:
        // 700 with italic gives 0x2300.
        cf->nFontType = WORD(kScreenFontType | (answer.weight >= 700 ? kBoldFontType : kRegularFontType) |
                             (answer.italic ? kItalicFontType : 0));
    }
    u.commDlgError = answer.ok ? 0 : answer.error;
    record.result = answer.ok ? TRUE : FALSE;
    u.fontDialogs.push_back(record);
    return record.result;
}

}  // extern "C"
