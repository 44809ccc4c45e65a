#include "rastin_load.h"

#include "host_image_file.h"
#include "rastin_errors.h"
#include "sun_raster.h"

#include <orvik/alerts.h>
#include <orvik/data_folders.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/load_flags.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <loaders/load_names.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <vector>

namespace rastin {

namespace {

ReaderOutput HostOutput() {
    ReaderOutput output;
    output.print = [](const char* text) { HistoryPrint(text); };
    output.beep = [] { WarningBeep(); };
    output.busy = [] { AdvanceBusyCursor(); };
    return output;
}

// A wave of an image or colour map, made in the folder and locked while the
// reader fills it; the block's state comes back when it goes.
class FilledWave {
public:
    FilledWave() = default;
    FilledWave(const FilledWave&) = delete;
    FilledWave& operator=(const FilledWave&) = delete;
    ~FilledWave() {
        if (wave_ != nullptr) HSetState(wave_, state_);
    }

    int32_t Make(const char* name, DataFolderHandle folder, const WaveShape& shape) {
        if (int32_t error = CreateWaveWithDimensions(&wave_, name, folder, shape.dims, shape.numType, 1))
            return error;
        int32_t offset = 0;
        if (int32_t error = GetWaveDataOffset(wave_, 0, &offset)) {
            wave_ = nullptr;
            return error;
        }
        // The reader asks the host for the file between rows: the block must
        // not move meanwhile.
        state_ = LockHandleHigh(wave_);
        data_ = reinterpret_cast<uint8_t*>(*wave_) + offset;
        // The data the wave holds is what the host made, whatever was asked.
        bytes_ = size_t(std::max(GetWavePointCount(wave_), int32_t(0))) * shape.ElementBytes();
        return 0;
    }

    WaveHandle Wave() const { return wave_; }
    template <class T>
    std::span<T> Data() const {
        return {reinterpret_cast<T*>(data_), bytes_ / sizeof(T)};
    }

private:
    WaveHandle wave_ = nullptr;
    SignedByte state_ = 0;
    uint8_t* data_ = nullptr;
    size_t bytes_ = 0;
};

// The names of one load's waves, none of them a load variable's.
LoadNames ImageLoadNames() { return LoadNames(kLoadVariableNames); }

// Copies a claimed name into a name buffer.
void CopyName(const std::string& claimed, char* name) {
    std::snprintf(name, kObjectNameBufferSize, "%s", claimed.c_str());
}

// A legal name for a new wave made from the wished one, apart from the
// load's other names; existing waves are never overwritten.
int32_t FreeWaveName(LoadNames& names, DataFolderHandle folder, const std::string& wished, char* name) {
    auto free = [folder](const std::string& wish, std::string& settled) {
        int32_t suffix = 0, changed = 0, overwrite = 0;
        char base[kNameTextBuffer], legal[kObjectNameBufferSize] = "";
        std::snprintf(base, sizeof base, "%s", wish.c_str());
        const int32_t error =
            CreateValidDataObjectName(folder, base, legal, &suffix, kObjectWave, 1, 0, 0, 0, &changed, &overwrite);
        settled = legal;
        return error;
    };
    std::string claimed;
    if (int32_t error = names.Claim(wished, free, claimed)) return error;
    CopyName(claimed, name);
    return 0;
}

// The colour-map wave's name: the wished one while no object of the folder
// holds it and the host keeps it for nothing else, else the host's unique
// name made from it; apart from the load's other names. The host's conflict
// check alone answers only for names no object of the folder holds: a wave
// of that name would be overwritten.
int32_t ColorMapName(LoadNames& names, DataFolderHandle folder, const std::string& wished, char* name) {
    auto free = [folder](const std::string& wish, std::string& settled) {
        char candidate[kObjectNameBufferSize];
        std::snprintf(candidate, sizeof candidate, "%s", wish.c_str());
        settled = candidate;
        int32_t kind = 0;
        const bool taken = LookUpFolderObject(folder, candidate, &kind, 0) == 0 ||
                           CheckNameConflict(folder, kObjectWave, candidate) != 0;
        if (!taken) return int32_t(0);
        int32_t suffix = 0;
        char unique[kObjectNameBufferSize];
        const int32_t error = MakeUniqueName(kNameSpaceWaves, candidate, unique, &suffix);
        settled = unique;
        return error;
    };
    std::string claimed;
    if (int32_t error = names.Claim(wished, free, claimed)) return error;
    CopyName(claimed, name);
    return 0;
}

// Decoded values into a wave's data, never past its end.
template <class T>
void CopyInto(const std::vector<T>& values, std::span<T> waveData) {
    std::copy_n(values.begin(), std::min(values.size(), waveData.size()), waveData.begin());
}

std::string HandleText(Handle list) {
    if (list == nullptr) return {};
    SignedByte state = LockHandleHigh(list);
    std::string text(*list, strnlen(*list, size_t(GetHandleSize(list))));
    HSetState(list, state);
    return text;
}

}  // namespace

LastLoad& LastLoadState() {
    static LastLoad state;
    return state;
}

int32_t LoadTiffImages(std::string& baseName, int16_t fileReference, const ImageSelection& selection,
                       int32_t* waveCount, Handle nameList) {
    *waveCount = 0;
    HostImageFile file(fileReference);
    TiffImageWalk walk(file, selection, baseName, HostOutput());
    if (int32_t error = walk.Open()) return error;
    LoadNames names = ImageLoadNames();
    for (;;) {
        TiffImage image;
        bool done = false;
        if (int32_t error = walk.Next(image, done)) return error;
        if (done) return 0;

        DataFolderHandle folder = nullptr;
        if (int32_t error = QueryCurrentFolder(&folder)) return error;
        char name[kObjectNameBufferSize];
        if (int32_t error = FreeWaveName(names, folder, image.waveName, name)) return error;
        baseName = name;
        {
            FilledWave wave;
            if (int32_t error = wave.Make(name, folder, image.shape)) return error;
            if (int32_t error = AppendImageWaveName(name, nameList)) return error;
            FillImageWave(image, wave.Data<uint8_t>());
            MarkWaveModified(wave.Wave());
        }
        ++*waveCount;
        image.pixels.Release();

        if (image.colorMap.empty()) continue;
        char mapName[kObjectNameBufferSize];
        if (int32_t error = ColorMapName(names, folder, ColorMapWaveName(name), mapName)) return error;
        baseName += std::string(";") + mapName;
        FilledWave map;
        if (int32_t error = map.Make(mapName, folder, ColorMapShape(image.colorMap.size()))) return error;
        if (int32_t error = AppendImageWaveName(mapName, nameList)) return error;
        FillColorMapWave(image.colorMap, map.Data<uint16_t>());
        MarkWaveModified(map.Wave());
        ++*waveCount;
    }
}

int32_t LoadSunRaster(int16_t fileReference, std::string& baseName, int32_t* waveCount) {
    *waveCount = 0;
    DataFolderHandle folder = nullptr;
    if (int32_t error = QueryCurrentFolder(&folder)) return error;
    HostImageFile file(fileReference);
    SunRasterReader reader(file, HostOutput());
    if (int32_t error = reader.ReadHeader()) return error;
    if (int32_t error = reader.CheckRowsFitFile()) return error;

    // The colour map and the rows are read whole before a wave is made, so
    // that a file cut short leaves no wave of data it does not hold.
    std::vector<uint16_t> map;
    std::vector<int8_t> pixels;
    try {
        map.resize(size_t(reader.ColorMapEntries()) * 3);
        pixels.resize(size_t(reader.ImageShape().Points()));
    } catch (const std::bad_alloc&) {
        return kRowBufferFailed;
    }
    if (!map.empty())
        if (int32_t error = reader.ReadColorMap(map)) return error;
    if (int32_t error = reader.ReadImage(pixels)) return error;

    // The image takes its name before the colour map does. The map's name
    // keeps its suffix within the 31 characters of a name: `base_CMap` cut
    // after the suffix would be the base itself, the image's.
    LoadNames names = ImageLoadNames();
    char name[kObjectNameBufferSize];
    if (int32_t error = FreeWaveName(names, folder, baseName, name)) return error;
    if (!map.empty()) {
        char mapName[kObjectNameBufferSize];
        if (int32_t error = FreeWaveName(names, folder, NumberedName(baseName, "_CMap"), mapName)) return error;
        *waveCount = 1;
        FilledWave wave;
        if (int32_t error = wave.Make(mapName, folder, reader.ColorMapShape())) return error;
        CopyInto(map, wave.Data<uint16_t>());
    }

    baseName = name;
    FilledWave image;
    if (int32_t error = image.Make(name, folder, reader.ImageShape())) return error;
    ++*waveCount;
    CopyInto(pixels, image.Data<int8_t>());
    return 0;
}

int32_t LoadImageFile(const char* fileName, int16_t pathReference, std::string& baseName, int32_t flags,
                      ImageKind kind, const ImageSelection* selection) {
    int32_t waveCount = 0;
    LastLoadState().wavesMade = 0;
    SetBusyCursor();
    int32_t result = SetLoadVariables(fileName, 0, "");
    if (result != 0) {
        SetNormalCursor();
        return result;
    }
    FInfo info{};
    if ((result = getfinfo(fileName, pathReference, &info)) != 0 ||
        (!IsImageFileType(info.fdType) && (result = kImproperFileType) != 0)) {
        SetNormalCursor();
        return result;
    }
    int16_t fileReference = 0;
    if ((result = OpenFileByPath(fileName, pathReference, &fileReference)) != 0) {
        SetNormalCursor();
        return result;
    }
    if (!(flags & kFlagQuiet)) HistoryPrint(LoadLineText(kind, fileName).c_str());

    Handle list = nullptr;
    if (kind == ImageKind::Tiff) {
        list = NewHandle(0);
        result = list == nullptr ? kOutOfMemory
                                 : LoadTiffImages(baseName, fileReference, selection ? *selection : ImageSelection{},
                                                  &waveCount, list);
    } else {
        result = LoadSunRaster(fileReference, baseName, &waveCount);
        if (result == 0) {
            waveCount = 1;
            std::string names = SunWaveList(baseName);
            if (!(flags & kFlagQuiet)) HistoryPrint(WavesCreatedLine(names).c_str());
            list = NewHandle(0);
            if (list == nullptr || PtrAndHand(names.c_str(), list, Size(names.size() + 1)) != noErr)
                result = kOutOfMemory;
        }
    }
    // An image without a wave layout is told in the history; the waves made
    // before it stay and the command succeeds.
    if (result == kNoWaveLayout) {
        HistoryPrint(kTiffReadingErrorLine);
        result = 0;
    }
    // The whole images a failed TIFF load made stay, while the output
    // variables say nothing was loaded: the history names them.
    if (result != 0 && kind == ImageKind::Tiff && waveCount > 0 && !(flags & kFlagQuiet))
        HistoryPrint(WavesCreatedLine(HandleText(list)).c_str());
    FSClose(fileReference);
    SetNormalCursor();
    LastLoadState().wavesMade = waveCount;
    if (result == 0) result = SetLoadVariables(fileName, waveCount, HandleText(list).c_str());
    if (list != nullptr) DisposeHandle(list);
    return result;
}

}  // namespace rastin
