// The grabber: a board-independent class with the operations the keywords of
// the grabber operation call, the frame wave M_Frame, the lookup tables and
// the grabber window's placement. A board class implements the operations a
// board needs; the base answers the rest.
#pragma once

#include <orvik/command_line.h>
#include <orvik/host_record.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace fotrel {

class GrabberWindowObject;

// The wave every grabbed frame goes into.
constexpr char kFrameWaveName[] = "M_Frame";
constexpr int32_t kLookupTableEntries = 256;
enum LookupTable : int32_t { kGrayTable = 0, kRedTable = 1, kGreenTable = 2, kBlueTable = 3 };
// The plane selector that stores all three planes.
constexpr int32_t kAllPlanes = 7;

class FrameGrabber {
public:
    FrameGrabber();
    virtual ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    // ---- the virtual operations, in the order of the table ----------------------
    virtual int32_t OpenGrabberDevice() = 0;
    virtual int32_t HandleGrabberWindowMessage(int32_t code) = 0;
    virtual int32_t GrabberIdle() = 0;
    virtual int32_t PaintGrabberWindow() = 0;
    virtual int32_t ReservedCallA() = 0;
    // Runs one Fotrel or Grabber command (operation index 0 or 1) from the
    // host's command line.
    virtual int32_t ParseGrabberCommand(int32_t operationIndex);
    virtual int32_t FrameRectChanged(const RECT& rect) = 0;
    virtual int32_t CheckRect(const RECT& rect);
    virtual int32_t SetFrameRect(const RECT& rect);
    virtual int32_t GetFrameRect(RECT* rect);
    virtual int32_t StartPreview() = 0;
    virtual int32_t StopPreview() = 0;
    virtual int32_t GrabFrame() = 0;
    virtual int32_t ReservedCallB() = 0;
    virtual int32_t StartContinuousGrab();
    virtual int32_t StopContinuousGrab();
    virtual int32_t StartRecord();
    virtual int32_t StartRecordStep();
    virtual int32_t ShowPreferences();
    virtual int32_t SetMaxRecordTime(int32_t milliseconds);
    virtual int32_t SetBitsPerPixel(int32_t bits);
    virtual int32_t SetContrast(int32_t value);
    virtual int32_t SetHue(int32_t value);
    virtual int32_t SetSaturation(int32_t value);
    virtual int32_t SetBrightness(int32_t value);
    virtual int32_t SetSharpness(int32_t value);
    virtual int32_t SetBlackLevel(int32_t value);
    virtual int32_t SetWhiteLevel(int32_t value);
    virtual int32_t SelectInputChannel(int32_t channel);
    virtual int32_t SelectSyncChannel(int32_t channel);
    virtual int32_t SetActiveVideoArea(const RECT& rect);
    virtual int32_t GetActiveVideoArea(RECT* rect);
    virtual int32_t GetContrast();
    virtual int32_t GetHue();
    virtual int32_t GetSaturation();
    virtual int32_t GetBrightness();
    virtual int32_t GetSharpness();
    virtual int32_t GetBlackLevel();
    virtual int32_t GetWhiteLevel();
    virtual int32_t LoadLookupTable(int32_t index);
    virtual int32_t SavePlane(int32_t plane);
    virtual int32_t SetInputSetting(int32_t selector, int32_t value);

    // ---- the frame wave -------------------------------------------------------------
    // M_Frame in the current data folder with these dimension sizes (width,
    // height, layers, 0) and number type, made again whenever the wave held
    // is missing or no longer has that shape; its data address and the
    // bytes of width x height values there. 0 or the host's error.
    int32_t MakeFrameWave(const int32_t sizes[4], int32_t numType, void** data, int32_t* byteCount);
    // The bytes one value of the number type takes (complex and text: 0).
    static int32_t NumberTypeByteSize(int32_t numType);
    // The next stored frame makes M_Frame again.
    void ForgetFrameWave();
    WaveHandle FrameWave() const { return frameWave_; }

    // ---- the lookup tables -------------------------------------------------------------
    // The first 256 rows of the wave, truncated, into table `index`, then
    // LoadLookupTable: a wave of fewer rows changes nothing (0); a value that
    // is no 32-bit integer gives 10009 and changes nothing.
    int32_t SetLookupTableFromWave(WaveHandle wave, int32_t index);
    const int32_t* LookupTableEntries(int32_t index) const { return lookupTables_[index]; }

    // ---- recording --------------------------------------------------------------------
    void SetRecordFile(const char* path) { recordFile_ = path == nullptr ? "" : path; }

    // ---- the grabber window ----------------------------------------------------------------
    // Makes the window when there is none (error 1 when it cannot be made),
    // gives its client area the rectangle's size, places it at 50, 50 and
    // shows it; with a window, only gives it the size.
    int32_t EnsureGrabberWindow(const RECT& rect);
    // The client area becomes the rectangle's width x height at its place.
    void ResizeGrabberWindow(const RECT& rect);
    // The window moves to x, y with its client area's size as its outer size.
    void MoveGrabberWindow(int32_t x, int32_t y);
    HWND Window() const { return window_; }
    // The window's client rectangle as last given, with its origin at 0, 0.
    const RECT& WindowRect() const { return windowRect_; }
    // Whether the window object still holds this window.
    bool OwnsWindow(HWND window) const;
    // The window was destroyed: the window object forgets it and the
    // grabber quits at the next idle message.
    void WindowDestroyed();

    // ---- the quit flag -------------------------------------------------------------------
    bool QuitRequested() const { return quit_ != 0; }
    void RequestQuit() { quit_ = 1; }

protected:
    RECT activeVideoArea_{};
    RECT frameRect_{};
    RECT windowRect_{};  // its origin is kept at 0, 0
    std::string recordFile_;
    HWND window_ = nullptr;
    int32_t maxRecordTime_ = 0;
    int32_t planeSelector_ = kAllPlanes;
    int32_t frameWidth_ = 0;
    int32_t frameHeight_ = 0;
    WaveHandle frameWave_ = nullptr;
    int32_t frameDataOffset_ = 0;
    int32_t frameDataSize_ = 0;
    int32_t frameWaveSizes_[4] = {0, 0, 0, 0};
    int32_t lookupTables_[4][kLookupTableEntries];
    int32_t quit_ = 0;
    // The error of an opening that failed: every later command but QUIT
    // answers it until the grabber is closed, since no board is open.
    int32_t openingFailure_ = 0;
    std::unique_ptr<GrabberWindowObject> windowObject_;
};

// The keywords of Fotrel and Grabber, in table order, ended by an empty one.
const char* const* GrabberKeywords();

}  // namespace fotrel
