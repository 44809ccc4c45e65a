// The host stand-in's objects as text, for comparing what two loads left:
// every wave of the current data folder with its scaling, units, note and
// values, every variable, the history and the recorded window commands.
#pragma once

#include <standin/host.h>

#include <cstdio>
#include <string>

namespace loaders_test {

inline std::string Number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", v);
    return buffer;
}

inline std::string DumpWaves(standin::Host& host) {
    std::string out;
    for (const auto& wave : host.CurrentFolder().Waves()) {
        out += "wave " + wave->Name() + " type " + std::to_string(wave->NumType()) + " points " +
               std::to_string(wave->PointCount()) + " dx " + Number(wave->Delta(0)) + " x0 " +
               Number(wave->Offset(0)) + " full " + Number(wave->FullScaleTop()) + " " +
               Number(wave->FullScaleBottom()) + " units [" + wave->Units(0) + "] [" + wave->Units(-1) +
               "] note {" + wave->Note() + "}\n ";
        for (double v : wave->Values()) out += " " + Number(v);
        out += "\n";
    }
    return out;
}

inline std::string DumpVariables(standin::Host& host) {
    std::string out;
    for (const auto& v : host.CurrentFolder().Variables())
        out += "variable " + v->name + " = " + (v->IsNumeric() ? Number(v->real) : "\"" + v->text + "\"") + "\n";
    return out;
}

inline std::string DumpAll(standin::Host& host) {
    std::string out = DumpWaves(host) + DumpVariables(host);
    for (const std::string& line : host.HistoryLines()) out += "history " + line + "\n";
    for (const std::string& command : host.WindowCommands()) out += "command " + command + "\n";
    return out;
}

}  // namespace loaders_test
