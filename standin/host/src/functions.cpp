// Calling a plug-in's external function as the host does: the parameter block
// built from the function's QelF entry, the direct call through the address
// the plug-in gives on message 15, or else message 14.
#include <standin/host.h>

#include <orvik/host_record.h>

#include <cstring>
#include <stdexcept>

namespace standin {

namespace {

Handle TextHandle(MemoryManager& memory, const std::string& text) {
    // A text goes to the function without its terminator; the block's size
    // is its length.
    Handle h = memory.NewHandle(int32_t(text.size()), /*injectable=*/false);
    std::memcpy(*h, text.data(), text.size());
    return h;
}

}  // namespace

FunctionResult Host::CallFunction(Plugin& plugin, int index, const std::vector<FunctionArg>& args) {
    if (index < 0 || size_t(index) >= plugin.functions.size())
        throw std::out_of_range("no such external function");
    const orvik::FunctionEntry& f = plugin.functions[size_t(index)];
    if (args.size() != f.paramTypes.size()) throw std::invalid_argument("wrong number of arguments");
    orvik::ParamBlockLayout layout = orvik::ComputeParamBlockLayout(f);
    std::vector<uint8_t> block(layout.size, 0);

    for (size_t i = 0; i < args.size(); ++i) {
        uint8_t* slot = block.data() + layout.paramOffsets[i];
        switch (f.paramTypes[i]) {
        case orvik::ParamNumber:
            std::memcpy(slot, &args[i].number, 8);
            break;
        case orvik::ParamText: {
            Handle h = TextHandle(memory_, args[i].text);
            std::memcpy(slot, &h, 4);
            break;
        }
        default: {
            Handle w = args[i].wave;
            std::memcpy(slot, &w, 4);
            break;
        }
        }
    }

    FunctionResult result;
    result.isText = f.returnType == orvik::ParamText;
    int32_t address = 0;
    if (callPath_ == FunctionCallPath::Auto) address = Send(plugin, MessageFunctionAddress, {index});
    if (address != 0) {
        auto direct = reinterpret_cast<int32_t (*)(void*)>(uintptr_t(uint32_t(address)));
        result.error = direct(block.data());
        result.calledDirectly = true;
    } else {
        result.error = Send(plugin, MessageCallFunction, {index, int32_t(uintptr_t(block.data()))});
    }

    uint8_t* out = block.data() + layout.resultOffset;
    if (result.isText) {
        Handle h;
        std::memcpy(&h, out, 4);
        // The host takes over the text the function made.
        if (memory_.IsHandle(h)) {
            result.text.assign(*h, size_t(memory_.HandleSize(h)));
            memory_.DisposeHandle(h);
        }
    } else {
        std::memcpy(&result.number, out, 8);
    }
    return result;
}

}  // namespace standin
