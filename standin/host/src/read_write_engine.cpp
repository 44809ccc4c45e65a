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
// the next terminator, which is consumed.
//
// The whole command is read and checked before the first routine is called,
// so that a command refused for its items has asked the channel nothing. A
// read waits for characters at most kReadTimeoutTicks from the operation's
// start; characters read beyond what the items used are given back to the
// channel, and so is every character an item took when its read fails, so
// that the next read starts where the failed one did.
#include "request_families.h"

#include "lang/cursor.h"
#include "lang/interpreter.h"
#include "lang/lang_errors.h"

#include <orvik/read_write_engine.h>

#include <algorithm>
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

// One item of the command, as read before any character moves: a variable
// to read into, a wave to read into or write, or a text to write.
struct Item {
    lang::ObjectName variable;
    bool stringVariable = false;
    Handle wave = nullptr;
    int32_t points = 0;
    bool textWave = false;
    std::string text;
};

struct Engine {
    Host& host;
    lang::Cursor& cursor;
    ReadWriteEngineBlock& block;
    std::string terminators = "\r";
    bool quiet = false;
    uint32_t readStart = 0;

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

    // Gives `text` back to the channel, to be read again first.
    int32_t GiveBack(const char* text, int32_t count) {
        if (count <= 0) return 0;
        std::vector<char> bytes(text, text + count);
        return Call(block.returnChars, bytes.data(), &count);
    }

    bool IsTerminator(char c) const { return c != 0 && terminators.find(c) != std::string::npos; }

    // The `count` fields of one item, each the characters up to the next
    // terminator (which is consumed). The characters read past the item's
    // last terminator go back to the channel; when the read fails, every
    // character the item took goes back too, and the failure is the answer.
    int32_t ReadFields(int32_t count, std::vector<std::string>& fields) {
        fields.clear();
        if (count <= 0) return 0;
        fields.emplace_back();
        std::string taken;
        for (;;) {
            int32_t available = Call(block.charsAvailable, nullptr, nullptr);
            if (available <= 0) {
                if (host.TicksSince(readStart) >= kReadTimeoutTicks) {
                    GiveBack(taken.data(), int32_t(taken.size()));
                    return kReadTimeout;
                }
                // The host's wait: the clock moves on while nothing comes.
                host.AdvanceTicks(1);
                continue;
            }
            std::vector<char> chunk(size_t(std::min(available, kChunk)));
            int32_t got = int32_t(chunk.size());
            const int32_t error = Call(block.readChars, chunk.data(), &got);
            got = std::clamp(got, 0, int32_t(chunk.size()));
            if (error) {
                taken.append(chunk.data(), size_t(got));
                GiveBack(taken.data(), int32_t(taken.size()));
                return error;
            }
            for (int32_t i = 0; i < got; ++i) {
                const char c = chunk[size_t(i)];
                taken.push_back(c);
                if (!IsTerminator(c)) {
                    fields.back().push_back(c);
                    continue;
                }
                if (int32_t(fields.size()) < count) {
                    fields.emplace_back();
                    continue;
                }
                return GiveBack(chunk.data() + i + 1, got - i - 1);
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

    static double ParseNumber(const std::string& field) {
        const char* start = field.c_str();
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        return end == start ? NAN : value;
    }

    // Every item of the command, checked, up to its end.
    int32_t ParseItems(std::vector<Item>& items) {
        lang::Environment& env = host.Interpreter().env();
        while (cursor.PeekSymbol() != 0) {
            Item item;
            if (block.mode == kReadItemsIntoVariables) {
                std::string name;
                if (int32_t error = cursor.Name(name)) return error;
                item.variable = lang::ObjectName{{}, name};
                const lang::ObjectKind kind = env.KindOf(item.variable);
                if (kind != lang::ObjectKind::NumericVariable && kind != lang::ObjectKind::StringVariable)
                    return lang::kErrExpectedVariable;
                item.stringVariable = kind == lang::ObjectKind::StringVariable;
            } else if (block.mode == kWriteItems) {
                // Items after the first stand after a comma.
                if (cursor.StringFollows(true)) {
                    if (int32_t error = cursor.String(item.text)) return error;
                } else {
                    double value = 0;
                    if (int32_t error = cursor.Number(value)) return error;
                    item.text = Format(value);
                }
            } else {
                item.wave = cursor.Wave();
                if (item.wave == nullptr) return lang::kErrExpectedWave;
                auto shape = env.ShapeOf(item.wave);
                if (!shape) return shape.error();
                item.points = shape->Points();
                item.textWave = shape->IsText();
            }
            items.push_back(std::move(item));
        }
        return cursor.End();
    }

    int32_t ReadItem(const Item& item) {
        lang::Environment& env = host.Interpreter().env();
        std::vector<std::string> fields;
        if (item.wave == nullptr) {
            if (int32_t error = ReadFields(1, fields)) return error;
            return item.stringVariable ? env.SetString(item.variable, fields[0])
                                       : env.SetNumber(item.variable, ParseNumber(fields[0]));
        }
        // A wave changes only once all its points came.
        if (int32_t error = ReadFields(item.points, fields)) return error;
        for (int32_t p = 0; p < item.points; ++p) {
            const std::string& field = fields[size_t(p)];
            const int32_t error = item.textWave ? env.WriteText(item.wave, p, field)
                                                : env.WriteNumber(item.wave, p, ParseNumber(field));
            if (error) return error;
        }
        env.WaveModified(item.wave);
        return 0;
    }

    int32_t WriteItem(const Item& item) {
        if (item.wave == nullptr) return Write(item.text + terminators[0]);
        lang::Environment& env = host.Interpreter().env();
        for (int32_t p = 0; p < item.points; ++p) {
            std::string text;
            if (item.textWave) {
                auto t = env.ReadText(item.wave, p);
                if (!t) return t.error();
                text = *t;
            } else {
                auto v = env.ReadNumber(item.wave, p);
                if (!v) return v.error();
                text = Format(*v);
            }
            if (int32_t error = Write(text + terminators[0])) return error;
        }
        return 0;
    }

    int32_t Run() {
        if (int32_t error = Flags()) return error;
        std::vector<Item> items;
        if (int32_t error = ParseItems(items)) return error;
        // Both count across the wrap of the tick counter.
        readStart = host.Ticks();
        block.deadline = host.TicksFromNow(kWriteTimeoutTicks);
        std::memset(block.terminators, 0, sizeof block.terminators);
        std::memcpy(block.terminators, terminators.data(),
                    std::min(terminators.size(), sizeof block.terminators - 1));
        const bool reading = block.mode == kReadItemsIntoVariables || block.mode == kReadItemsIntoWaves;
        int32_t result = 0;
        for (const Item& item : items) {
            result = reading ? ReadItem(item) : WriteItem(item);
            if (result != 0) break;
            ++block.itemCount;
        }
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
