// What the readers hand to the host while they read: history lines, the
// exclamation beep and the busy cursor's next frame. The plug-in connects
// them to the host; tests collect them.
#pragma once

#include <functional>

namespace rastin {

struct ReaderOutput {
    std::function<void(const char*)> print;
    std::function<void()> beep;
    std::function<void()> busy;

    void Print(const char* text) const {
        if (print) print(text);
    }
    void Beep() const {
        if (beep) beep();
    }
    void Busy() const {
        if (busy) busy();
    }
};

}  // namespace rastin
