// The file library over matio: a MAT-file of level 4 or 5 opened read-only
// and its arrays delivered in order.
#include "library_state.h"

#include <standin/win32.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <new>

namespace {

// matio reports damaged files through its log; the caller learns of damage
// from the results, so the messages are dropped.
void QuietLog(int, char*) {}

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};

}  // namespace

extern "C" {

MATFile* matOpen(const char* filename, const char* mode) {
    if (filename == nullptr || mode == nullptr || std::strcmp(mode, "r") != 0) return nullptr;
    // Opened on the drive as every file of a drive is; matio, which takes
    // a name, is given the name of this open file alone.
    const int fd = standin::win32::OpenOnDrive(filename, O_RDONLY);
    if (fd < 0) return nullptr;
    std::unique_ptr<FILE, FileCloser> probe(fdopen(fd, "rb"));
    if (!probe) {
        close(fd);
        return nullptr;
    }
    const std::string opened = standin::win32::DescriptorPath(fd);

    // A file without a level-5 header must start with a whole level-4
    // matrix; matio is not asked to make sense of anything else.
    if (!standin::matlab::HasLevel5Header(probe.get()) &&
        standin::matlab::SurveyLevel4File(probe.get()).arrays == 0)
        return nullptr;

    Mat_LogInitFunc("orvikmatlab", QuietLog);
    mat_t* mat = Mat_Open(opened.c_str(), MAT_ACC_RDONLY);
    if (mat == nullptr) return nullptr;
    auto file = new MATFile_tag;
    file->mat = mat;
    switch (Mat_GetVersion(mat)) {
    case MAT_FT_MAT5: file->survey = standin::matlab::SurveyLevel5File(probe.get()); break;
    case MAT_FT_MAT4: file->survey = standin::matlab::SurveyLevel4File(probe.get()); break;
    default:
        // Level 7.3 (HDF5) files came after the libraries this loader was
        // written for; they read none.
        Mat_Close(mat);
        delete file;
        return nullptr;
    }
    return file;
}

mxArray* matGetNextArray(MATFile* file) {
    if (file == nullptr || file->error != 0) return nullptr;
    if (file->delivered == file->survey.arrays) {
        if (file->survey.damaged) file->error = 1;
        return nullptr;
    }
    mxArray* array = nullptr;
    try {
        matvar_t* var = Mat_VarReadNext(file->mat);
        array = var != nullptr ? standin::matlab::WrapVariable(var) : nullptr;
    } catch (const std::bad_alloc&) {
        array = nullptr;
    }
    if (array == nullptr) {
        file->error = 1;
        return nullptr;
    }
    ++file->delivered;
    return array;
}

int matGetErrno(MATFile* file) { return file != nullptr ? file->error : 1; }

int matClose(MATFile* file) {
    if (file == nullptr) return 1;
    int result = Mat_Close(file->mat);
    delete file;
    return result;
}

}  // extern "C"
