// Pictures: drawing recorded through a picture port, replayed scaled.
#include "ports.h"

#include <standin/host.h>
#include <standin/win32_gdi.h>

#include <cstring>

namespace standin::drawing {

namespace {

constexpr int16_t kPictureHeader = 10;  // size and frame

// The kinds WritePICT and CopyGraphics write: a metafile, a bitmap, a PNG.
bool IsImagePictureKind(int32_t kind) { return kind == 2 || kind == 6 || kind == 7; }

HostPicture* Lookup(PicHandle picture) {
    auto& pictures = D().pictures;
    auto it = pictures.find(reinterpret_cast<Handle>(picture));
    return it == pictures.end() ? nullptr : &it->second;
}

}  // namespace

}  // namespace standin::drawing

namespace standin {

const HostPicture* FindPicture(PicHandle picture) { return drawing::Lookup(picture); }

}  // namespace standin

using namespace standin;
using namespace standin::drawing;

extern "C" {

PicHandle QZOpenPicture(const HostRect* frame, int32_t kind, int32_t resolution, int32_t, HPALETTE palette) {
    DrawingState& d = D();
    // One picture records at a time.
    if (frame == nullptr || d.recording != nullptr) return nullptr;
    // A picture of a kind that files and the clipboard take is written as an
    // image of its frame (in the palette's 8 bits, else in 32): one whose
    // image could never be made is refused now, as a bitmap that cannot be
    // had is, not when it is written.
    if (IsImagePictureKind(kind) &&
        !gfx::Surface::Fits(frame->right - frame->left, frame->bottom - frame->top, palette ? 8 : 32))
        return nullptr;
    Handle h = TheHost().Memory().NewHandle(kPictureHeader);
    if (h == nullptr) return nullptr;
    auto* header = reinterpret_cast<Picture*>(*h);
    header->picSize = kPictureHeader;
    header->picFrame = *frame;
    PicHandle picture = reinterpret_cast<PicHandle>(h);
    HostPicture& kept = d.pictures[h];
    kept.picture.frame = {frame->left, frame->top, frame->right, frame->bottom};
    kept.kind = kind;
    kept.resolution = resolution;
    kept.palette = palette;
    auto recorder = std::make_shared<gfx::PictureCanvas>(kept.picture);
    HDC dc = standin::win32::CreateCanvasDC(recorder);
    GrafPtr port = NewPort(PortKind::Picture, nullptr, dc, *frame);
    PortData* p = Find(port);
    p->picture = picture;
    p->previous = d.current;
    p->recorder = recorder;
    // The picture draws with the state of the port that was current.
    if (PortData* was = Current()) {
        RgnHandle clip = p->port.clipRgn;
        GrafPort state = was->port;
        p->port.pnLoc = state.pnLoc;
        p->port.pnSize = state.pnSize;
        p->port.pnMode = state.pnMode;
        p->port.pnPat = state.pnPat;
        p->port.rgbFgColor = state.rgbFgColor;
        p->port.rgbBgColor = state.rgbBgColor;
        p->port.txFont = state.txFont;
        p->port.txFace = state.txFace;
        p->port.txSize = state.txSize;
        p->port.clipRgn = clip;
    }
    d.recording = port;
    d.current = port;
    return picture;
}

void QZClosePicture(void) {
    DrawingState& d = D();
    PortData* p = Find(d.recording);
    d.recording = nullptr;
    if (p == nullptr) return;
    GrafPtr previous = p->previous;
    DeleteDC(p->port.dc);
    ForgetPort(&p->port);
    d.current = Find(previous) ? previous : nullptr;
}

void QZDrawPicture(PicHandle picture, const HostRect* destination) {
    const HostPicture* kept = Lookup(picture);
    PortData* p = Current();
    Target t;
    if (kept == nullptr || destination == nullptr || p == nullptr || !TargetOf(*p, t)) return;
    gfx::Replay(kept->picture, *t.canvas, t.Device(*destination));
}

void QZKillPicture(PicHandle picture) {
    Handle h = reinterpret_cast<Handle>(picture);
    // A picture still recording ends first.
    if (PortData* p = Find(D().recording); p != nullptr && p->picture == picture) QZClosePicture();
    if (D().pictures.erase(h) == 0) return;
    if (TheHost().Memory().IsHandle(h)) TheHost().Memory().DisposeHandle(h);
}

void DisposeCTable(Handle table) {
    if (table != nullptr && TheHost().Memory().IsHandle(table)) TheHost().Memory().DisposeHandle(table);
}

}  // extern "C"
