// The host's get-file and put-file dialogs, over the Windows common dialogs
// (which the Windows layer answers from its script), and the directory they
// start in.
#include <standin/host.h>

#include <windows.h>

#include <cstring>

namespace standin {

namespace {

using orvik::Result;

constexpr OSType kAnyType = MakeResType("????");
// The flags of the host's dialogs: the classic dialogs never changed the
// working directory and asked only for what exists (or before replacing).
constexpr DWORD kGetFileFlags =
    OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr DWORD kPutFileFlags =
    OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;

HostFiles& Files() { return TheHost().Files(); }

std::string CurrentDirectory() {
    char buffer[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (n == 0 || n >= sizeof buffer) return {};
    return FullWindowsPath(std::string(buffer, n), true);
}

std::string StandardDirectory() {
    const std::string& remembered = Files().standardFileDirectory;
    return remembered.empty() ? CurrentDirectory() : remembered;
}

// The filter of the Windows dialog for a list of type codes: one entry per
// type the host knows extensions for, and "All Files" for '????' (or when
// no entry could be made).
std::string FilterFor(const OSType* types, int16_t count) {
    std::string filter;
    bool all = types == nullptr || count <= 0;
    for (int16_t i = 0; types != nullptr && i < count; ++i) {
        if (types[i] == kAnyType) {
            all = true;
            continue;
        }
        std::string patterns = PatternsForType(types[i]);
        if (patterns.empty()) continue;
        filter += TypeText(types[i]) + " Files (" + patterns + ")";
        filter.push_back('\0');
        filter += patterns;
        filter.push_back('\0');
    }
    if (all || filter.empty()) {
        filter += "All Files (*.*)";
        filter.push_back('\0');
        filter += "*.*";
        filter.push_back('\0');
    }
    filter.push_back('\0');
    return filter;
}

void SetPascal(unsigned char* out, const std::string& text) {
    size_t n = std::min<size_t>(text.size(), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text.data(), n);
}

// What the user chose in a Windows file dialog: the folder's reference and
// the file's name, and the folder becomes the dialogs' starting directory.
struct Choice {
    int16_t folder = 0;
    std::string name;
    std::string path;
};

bool RunDialog(bool save, const char* prompt, const std::string& filter, const char* proposedName,
               DWORD flags, Choice& choice) {
    char file[MAX_PATH] = "";
    if (proposedName != nullptr) {
        std::strncpy(file, proposedName, sizeof file - 1);
    }
    std::string initial = StandardDirectory();
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = TheHost().ClientWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
    ofn.lpstrTitle = prompt;
    ofn.Flags = flags;
    BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (!ok) return false;
    std::string path = FullWindowsPath(file, false);
    size_t slash = path.rfind('\\');
    if (path.empty() || slash == std::string::npos) return false;
    std::string directory = path.substr(0, slash + 1);
    choice.folder = Files().FolderReference(directory);
    choice.name = path.substr(slash + 1);
    choice.path = path;
    if (choice.folder == 0) return false;
    Files().standardFileDirectory = directory;
    return true;
}

void ClearReply(SFReply* reply) {
    if (reply != nullptr) std::memset(reply, 0, sizeof *reply);
}

}  // namespace

}  // namespace standin

using namespace standin;

extern "C" {

void sfpgetfile(Point where, const char* prompt, FileFilterProcPtr fileFilter, int16_t numTypes,
                const OSType* typeList, DlgHookProcPtr dialogHook, SFReply* reply, int16_t dialogID,
                ModalFilterProcPtr filterProc) {
    HostFileDialogCall call;
    call.kind = HostFileDialogCall::Kind::GetFile;
    call.where = where;
    call.prompt = prompt ? prompt : "";
    for (int16_t i = 0; typeList != nullptr && i < numTypes; ++i) call.types.push_back(typeList[i]);
    call.dialogID = dialogID;
    call.fileFilter = fileFilter != nullptr;
    call.dialogHook = dialogHook != nullptr;
    call.filterProc = filterProc != nullptr;
    ClearReply(reply);
    Choice choice;
    if (RunDialog(false, prompt, FilterFor(typeList, numTypes), nullptr, kGetFileFlags, choice) &&
        reply != nullptr) {
        reply->good = 1;
        reply->fType = Files().InfoFor(choice.path).fdType;
        reply->vRefNum = choice.folder;
        SetPascal(reply->fName, choice.name);
        call.good = true;
    }
    Files().dialogCalls.push_back(std::move(call));
}

void sfpputfile(Point where, const char* prompt, const char* originalName,
                DlgHookProcPtr dialogHook, SFReply* reply, int16_t dialogID,
                ModalFilterProcPtr filterProc) {
    HostFileDialogCall call;
    call.kind = HostFileDialogCall::Kind::PutFile;
    call.where = where;
    call.prompt = prompt ? prompt : "";
    call.proposedName = originalName ? originalName : "";
    call.dialogID = dialogID;
    call.dialogHook = dialogHook != nullptr;
    call.filterProc = filterProc != nullptr;
    ClearReply(reply);
    Choice choice;
    if (RunDialog(true, prompt, FilterFor(nullptr, 0), originalName, kPutFileFlags, choice) &&
        reply != nullptr) {
        reply->good = 1;
        reply->fType = Files().InfoFor(choice.path).fdType;
        reply->vRefNum = choice.folder;
        SetPascal(reply->fName, choice.name);
        call.good = true;
    }
    Files().dialogCalls.push_back(std::move(call));
}

int32_t WinSaveFileDialog(const char* prompt, int16_t numTypes, const OSType* typeList,
                          const char* proposedName, WinSaveReply* reply) {
    HostFileDialogCall call;
    call.kind = HostFileDialogCall::Kind::WinSave;
    call.prompt = prompt ? prompt : "";
    for (int16_t i = 0; typeList != nullptr && i < numTypes; ++i) call.types.push_back(typeList[i]);
    call.proposedName = proposedName ? proposedName : "";
    if (reply != nullptr) std::memset(reply, 0, sizeof *reply);
    Choice choice;
    if (RunDialog(true, prompt, FilterFor(typeList, numTypes), proposedName, kPutFileFlags, choice) &&
        reply != nullptr) {
        reply->good = 1;
        reply->vRefNum = choice.folder;
        SetPascal(reply->fName, choice.name);
        call.good = true;
    }
    Files().dialogCalls.push_back(std::move(call));
    return 0;
}

int32_t GetStandardFileWinPath(char* path) {
    if (path == nullptr) return paramErr;
    std::string directory = StandardDirectory();
    if (directory.empty() || directory.size() >= kHostPathBuffer) {
        path[0] = '\0';
        return dirNFErr;
    }
    std::memcpy(path, directory.c_str(), directory.size() + 1);
    return 0;
}

int32_t SetStandardFileWinPath(const char* path) {
    if (path == nullptr || path[0] == '\0') return bdNamErr;
    if (std::strlen(path) >= kHostPathBuffer) return kHostPathTooLong;
    std::string full = FullWindowsPath(path, false);
    if (full.empty()) return bdNamErr;
    // A directory is taken as it is; any other path stands for its folder.
    DWORD attributes = GetFileAttributesA(full.c_str());
    bool directory = full.back() == '\\' ||
                     (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    if (!directory) full = full.substr(0, full.rfind('\\') + 1);
    Files().standardFileDirectory = FullWindowsPath(full, true);
    return 0;
}

int32_t GetStandardFileVRefNumAndDirID(int16_t* vRefNum, int32_t* dirID) {
    std::string directory = StandardDirectory();
    int16_t reference = Files().FolderReference(directory);
    if (reference == 0) return dirNFErr;
    if (vRefNum != nullptr) *vRefNum = reference;
    if (dirID != nullptr) *dirID = Files().Folder(reference)->directoryID;
    return 0;
}

int32_t SetStandardFileVRefNumAndDirID(int16_t vRefNum, int32_t dirID) {
    const HostFolder* folder = dirID != 0 ? Files().FolderByID(dirID) : Files().Folder(vRefNum);
    if (folder == nullptr) return nsvErr;
    Files().standardFileDirectory = folder->directory;
    return 0;
}

int32_t GetFullMacPathToDirectory(int16_t vRefNum, int32_t dirID, char* path, int32_t maximum) {
    if (path == nullptr) return paramErr;
    path[0] = '\0';
    const HostFolder* folder = dirID != 0 ? Files().FolderByID(dirID) : Files().Folder(vRefNum);
    if (folder == nullptr) return nsvErr;
    Result<std::string> colon = HostPathFromWindows(folder->directory);
    if (!colon) return colon.error();
    if (int32_t(colon->size()) > maximum) return kHostPathTooLong;
    std::memcpy(path, colon->c_str(), colon->size() + 1);
    return 0;
}

}  // extern "C"
