// Fotrel's start-up, its message entry and the one grabber object kept
// between messages.
#include "grabber_entry.h"

#include "fotrel_errors.h"
#include "grabber_state.h"
#include "openlayers_grabber.h"

#include <orvik/host_record.h>
#include <orvik/module_window.h>

#include <memory>
#include <new>

namespace fotrel {

namespace {

// Mode flags: keep the plug-in loaded, send it idle messages, it has a
// window of its own.
constexpr int32_t kModeFlags = 7;
// Window messages of the host (0x200 and up) the grabber answers.
constexpr int16_t kMessageIdleWindow = 520;

HMODULE gModule = nullptr;
std::unique_ptr<FrameGrabber> gGrabber;

}  // namespace

HMODULE PluginModule() { return gModule; }
void KeepPluginModule(HMODULE module) { gModule = module; }

FrameGrabber* CurrentGrabber() { return gGrabber.get(); }

FrameGrabber& CreateGrabber() {
    gGrabber = std::make_unique<OpenLayersGrabber>();
    return *gGrabber;
}

void DeleteGrabber() {
    std::unique_ptr<FrameGrabber> going = std::move(gGrabber);
    going.reset();
}

void GrabberMessageEntry() {
    // Items first: a request overwrites them.
    const int16_t message = GetRecordMessage();
    const int32_t item0 = GetRecordItem(0);
    const int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    try {
        FrameGrabber* grabber = CurrentGrabber();
        switch (message) {
        case MessageIdle:
        case kMessageIdleWindow:
            if (grabber == nullptr) break;
            if (grabber->QuitRequested())
                DeleteGrabber();
            else
                grabber->GrabberIdle();
            break;
        case MessageRunOperation:
            // The command opens the board (the first one, or the first after
            // the grabber was closed), once Grabber_Error is 0 and its flags
            // are read: an opening that fails is the command's error, which
            // /Z hands to Grabber_Error like any other. A grabber that was
            // asked to quit (QUIT, or its window closed) and was not yet
            // closed at an idle time is closed first: the command opens the
            // board anew, and no idle time closes it under the command's
            // keywords afterwards.
            if (grabber != nullptr && grabber->QuitRequested()) {
                DeleteGrabber();
                grabber = nullptr;
            }
            if (grabber == nullptr) grabber = &CreateGrabber();
            result = grabber->ParseGrabberCommand(item1);
            break;
        case MessageNewExperiment:
        case MessageCleanup:
        case MessageCloseWindow: DeleteGrabber(); break;
        case MessageObjectInUse:
            result = grabber != nullptr && item1 == 1 && grabber->FrameWave() != nullptr &&
                             reinterpret_cast<Handle>(uintptr_t(uint32_t(item0))) == grabber->FrameWave()
                         ? 1
                         : 0;
            break;
        case 514:
        case 515:
        case 516:
        case 518:
        case 519:
            if (grabber != nullptr) result = grabber->HandleGrabberWindowMessage(message);
            break;
        default: break;
        }
    } catch (const std::bad_alloc&) {
        result = kHostOutOfMemory;
    } catch (int32_t code) {
        result = code;
    } catch (...) {
        result = kUnspecifiedError;
    }
    SetRecordResult(result);
}

void FotrelMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    KeepPluginModule(GetOwnModuleHandle());
    SetMessageEntry(&GrabberMessageEntry);
    if (HostVersion < kMinimumHostVersion) {
        SetRecordResult(kOrvikTooOld);
        return;
    }
    SetPluginModeFlags(kModeFlags);
    SetRecordResult(0);
}

}  // namespace fotrel
