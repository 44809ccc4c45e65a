// Request 39: the host's engine that reads and writes the items of the
// running operation's command as text over a channel the plug-in supplies
// through the four routines of its block.
//
// Flags before the items: /Q makes a time-out (134 reading, 135 writing) a
// success, /T="chars" sets the item terminators (CR when not given).
// Mode 3 takes numeric and string expressions and writes each (numbers with
// "%g") followed by the first terminator; mode 4 takes waves and writes each
// point so, wave after wave. Mode 1 takes names of existing numeric or string
// variables, mode 2 waves: each variable or point takes the characters up to
// the next terminator, which is consumed. A read waits for characters at
// most kReadTimeoutTicks from the operation's start; characters read beyond
// what the items used are given back to the channel.
#include "request_families.h"

#include "lang/cursor.h"
#include "lang/interpreter.h"
#include "lang/lang_errors.h"

#include <orvik/read_write_engine.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace standin {

namespace {

constexpr int32_t kReadTimeout = 134;
constexpr int32_t kWriteTimeout = 135;
// Ten seconds of sixtieths, for reads and writes alike.
constexpr uint32_t kReadTimeoutTicks = 600;
constexpr uint32_t kWriteTimeoutTicks = 600;
constexpr int32_t kChunk = 256;

struct Engine {
    Host& host;
    lang::Cursor& cursor;
    ReadWriteEngineBlock& block;
    std::string terminators = "\r";
    bool quiet = false;
    uint32_t readDeadline = 0;

    int32_t Call(ReadWriteRoutine routine, char* buffer, int32_t* count) {
        block.buffer = buffer;
        block.count = count;
        return routine(&block);
    }

    int32_t Write(const std::string& text) {
        std::vector<char> bytes(text.begin(), text.end());
        int32_t count = int32_t(bytes.size());
        return Call(block.writeChars, bytes.data(), &count);
    }

    // The characters up to the next terminator (which is consumed); the
    // rest of what was read goes back to the channel.
    int32_t ReadField(std::string& field) {
        field.clear();
        for (;;) {
            int32_t available = Call(block.charsAvailable, nullptr, nullptr);
            if (available <= 0) {
                if (host.Ticks() >= readDeadline) return kReadTimeout;
                // The host's wait: the clock moves on while nothing comes.
                host.AdvanceTicks(1);
                continue;
            }
            std::vector<char> chunk(size_t(std::min(available, kChunk)));
            int32_t count = int32_t(chunk.size());
            if (int32_t error = Call(block.readChars, chunk.data(), &count)) return error;
            count = std::clamp(count, 0, int32_t(chunk.size()));
            for (int32_t i = 0; i < count; ++i) {
                if (chunk[size_t(i)] == 0 || terminators.find(chunk[size_t(i)]) == std::string::npos) {
                    field.push_back(chunk[size_t(i)]);
                    continue;
                }
                int32_t rest = count - i - 1;
                if (rest > 0) {
                    if (int32_t error = Call(block.returnChars, chunk.data() + i + 1, &rest)) return error;
                }
                return 0;
            }
        }
    }

    int32_t Flags() {
        for (;;) {
            const int32_t flag = cursor.NextFlag("QT");
            if (flag == 0) return 0;
            if (flag < 0) return lang::kErrBadFlag;
            if (flag == 1) {
                quiet = true;
                continue;
            }
            if (cursor.TakeSymbol() != '=') return lang::kErrExpectedEquals;
            std::string text;
            if (int32_t error = cursor.String(text)) return error;
            if (text.empty()) return lang::kErrBadFlag;
            terminators = text;
        }
    }

    static std::string Format(double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

    int32_t WriteItems() {
        while (cursor.PeekSymbol() != 0) {
            std::string text;
            // Items after the first stand after a comma.
            if (cursor.StringFollows(true)) {
                if (int32_t error = cursor.String(text)) return error;
            } else {
                double value = 0;
                if (int32_t error = cursor.Number(value)) return error;
                text = Format(value);
            }
            if (int32_t error = Write(text + terminators[0])) return error;
            ++block.itemCount;
        }
        return 0;
    }

    int32_t WaveItems(bool reading) {
        lang::Environment& env = host.Interpreter().env();
        while (cursor.PeekSymbol() != 0) {
            Handle wave = cursor.Wave();
            if (wave == nullptr) return lang::kErrExpectedWave;
            auto shape = env.ShapeOf(wave);
            if (!shape) return shape.error();
            const int32_t points = shape->Points();
            for (int32_t p = 0; p < points; ++p) {
                if (reading) {
                    std::string field;
                    if (int32_t error = ReadField(field)) return error;
                    const int32_t error = shape->IsText() ? env.WriteText(wave, p, field)
                                                          : env.WriteNumber(wave, p, ParseNumber(field));
                    if (error) return error;
                } else {
                    std::string text;
                    if (shape->IsText()) {
                        auto t = env.ReadText(wave, p);
                        if (!t) return t.error();
                        text = *t;
                    } else {
                        auto v = env.ReadNumber(wave, p);
                        if (!v) return v.error();
                        text = Format(*v);
                    }
                    if (int32_t error = Write(text + terminators[0])) return error;
                }
            }
            if (reading) env.WaveModified(wave);
            ++block.itemCount;
        }
        return 0;
    }

    static double ParseNumber(const std::string& field) {
        const char* start = field.c_str();
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        return end == start ? NAN : value;
    }

    int32_t ReadVariables() {
        lang::Environment& env = host.Interpreter().env();
        while (cursor.PeekSymbol() != 0) {
            std::string name;
            if (int32_t error = cursor.Name(name)) return error;
            const lang::ObjectName object{{}, name};
            const lang::ObjectKind kind = env.KindOf(object);
            if (kind != lang::ObjectKind::NumericVariable && kind != lang::ObjectKind::StringVariable)
                return lang::kErrExpectedVariable;
            std::string field;
            if (int32_t error = ReadField(field)) return error;
            const int32_t error = kind == lang::ObjectKind::StringVariable ? env.SetString(object, field)
                                                                          : env.SetNumber(object, ParseNumber(field));
            if (error) return error;
            ++block.itemCount;
        }
        return 0;
    }

    int32_t Run() {
        if (int32_t error = Flags()) return error;
        readDeadline = host.Ticks() + kReadTimeoutTicks;
        block.deadline = host.Ticks() + kWriteTimeoutTicks;
        std::memset(block.terminators, 0, sizeof block.terminators);
        std::memcpy(block.terminators, terminators.data(),
                    std::min(terminators.size(), sizeof block.terminators - 1));
        int32_t result = 0;
        switch (block.mode) {
        case kReadItemsIntoVariables: result = ReadVariables(); break;
        case kReadItemsIntoWaves: result = WaveItems(true); break;
        case kWriteItems: result = WriteItems(); break;
        case kWriteWaves: result = WaveItems(false); break;
        default: break;
        }
        if (result == 0) result = cursor.End();
        if (quiet && (result == kReadTimeout || result == kWriteTimeout)) result = 0;
        return result;
    }
};

}  // namespace

void RegisterReadWriteEngine(Host& host) {
    host.SetRequestHandler(39, [&host](RequestCall& call) {
        auto* block = call.Pointer<ReadWriteEngineBlock>(0);
        if (block == nullptr || block->mode < kReadItemsIntoVariables || block->mode > kWriteWaves ||
            block->charsAvailable == nullptr || block->readChars == nullptr || block->writeChars == nullptr ||
            block->returnChars == nullptr) {
            call.note = "the engine's block has no valid mode or lacks a routine";
            call.result = lang::kErrBadEngineBlock;
            return;
        }
        block->itemCount = 0;
        lang::Cursor* cursor = host.Interpreter().ActiveCursor();
        if (cursor == nullptr) {
            call.note = "no command is being parsed";
            call.result = lang::kErrNoCommand;
            return;
        }
        Engine engine{host, *cursor, *block};
        call.result = engine.Run();
    });
}

}  // namespace standin
