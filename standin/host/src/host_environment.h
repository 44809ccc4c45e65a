// The command language's view of the host: the object store's folders,
// variables and waves, the plug-ins' operations and functions, symbolic
// paths, the history and the record of host-window commands.
#pragma once

#include <standin/host.h>

#include "lang/environment.h"

namespace standin {

// Connects the command interpreter to one Host by implementing lang::Environment over a reference
// to it. Waves travel as a Handle: FindWave and MakeWave hand one out, and the shape, read, write,
// scaling and kill calls take it back, while variables and folders are addressed by name or path.
// Many calls return their value in an orvik::Result, so an error travels with the answer, and
// others return an int32_t code. The only state declared here is the Host reference.
class HostEnvironment : public lang::Environment {
public:
    // The Host is kept by reference and not owned, so it must outlive this object.
    explicit HostEnvironment(Host& host) : host_(host) {}

    // The folder a path leads to from the current one (or the root); null
    // when it leads nowhere.
    DataFolder* Resolve(const lang::FolderPath& path);

    lang::ObjectKind KindOf(const lang::ObjectName& name) override;
    orvik::Result<double> GetNumber(const lang::ObjectName& name) override;
    int32_t SetNumber(const lang::ObjectName& name, double value) override;
    orvik::Result<std::string> GetString(const lang::ObjectName& name) override;
    int32_t SetString(const lang::ObjectName& name, const std::string& value) override;
    int32_t MakeVariable(const lang::ObjectName& name, lang::VariableKind kind, bool global) override;
    int32_t KillVariable(const lang::ObjectName& name) override;

    Handle FindWave(const lang::ObjectName& name) override;
    // The Handle of the wave comes back inside the Result, ready for the calls below. dims has
    // four entries however many dimensions the wave uses.
    orvik::Result<Handle> MakeWave(const lang::ObjectName& name, int32_t numType,
                                   const std::array<int32_t, 4>& dims, bool overwrite) override;
    orvik::Result<lang::WaveShape> ShapeOf(Handle wave) override;
    orvik::Result<double> ReadNumber(Handle wave, int32_t point) override;
    orvik::Result<std::string> ReadText(Handle wave, int32_t point) override;
    int32_t WriteNumber(Handle wave, int32_t point, double value) override;
    int32_t WriteText(Handle wave, int32_t point, const std::string& value) override;
    void WaveModified(Handle wave) override;
    int32_t KillWave(Handle wave) override;

    orvik::Result<lang::FolderRef> FindFolder(const lang::FolderPath& path) override;
    int32_t NewDataFolder(const lang::ObjectName& name, bool overwrite, bool makeCurrent) override;
    int32_t SetDataFolder(const lang::FolderPath& path) override;
    int32_t NewPath(const std::string& name, const std::string& directory, bool overwrite,
                    bool quiet) override;
    orvik::Result<int16_t> SymbolicPathReference(const std::string& name) override;

    // An empty optional can say that there is no such function, apart from the errors that
    // CallFunction reports through its Result.
    std::optional<lang::FunctionSignature> FindFunction(const std::string& name) override;
    orvik::Result<lang::Value> CallFunction(const std::string& name,
                                            const std::vector<lang::Value>& args) override;
    bool HasOperation(const std::string& name) override;
    // The cursor is a non-const reference, so an operation can read its own arguments from the
    // command and move the caller's position past them.
    int32_t RunOperation(const std::string& name, lang::Cursor& cursor) override;

    int32_t SetScaling(Handle wave, int dimension, double delta, double offset, const std::string& units) override;
    bool IsUserFunction(const std::string& name) override;
    // The string serves as a byte buffer: it carries its own length, so zero bytes can be part of
    // the data.
    int32_t WriteBinary(int32_t refNum, const std::string& bytes) override;
    orvik::Result<std::string> ReadFileBytes(const std::string& windowsPath) override;

    // Window procedures, alerts and window placement (procedure_services.cpp).
    int32_t DefineProcedure(const std::string& name, const std::string& kind, const std::string& body) override;
    orvik::Result<int32_t> Alert(int32_t kind, const std::string& text) override;
    int32_t MoveFrontWindow(double left, double top, double right, double bottom) override;

    void Print(const std::string& text) override;
    void RecordWindowCommand(const std::string& text) override;

private:
    // Takes the function itself and not its name, so the lookup has to come before this call.
    orvik::Result<lang::Value> CallUserFunction(const UserFunction& function, const std::vector<lang::Value>& args);

    Host& host_;
};

}  // namespace standin
