// The experiment file: what the host writes of an experiment and reads back.
// A text file, one record per line, words separated by blanks, texts in
// double quotes with the escapes \\ \" \r \n \t and \xHH for any other byte
// outside printable ASCII:
//
//     Orvik experiment 1
//     path "home" "C:\\data\\"
//     folder "root:sub:"
//     folder "root:sub:'more data':"
//     variable "root:" "V_flag" numeric 1 0
//     variable "root:sub:" "z" complex 1.5 -2 flagged
//     variable "root:" "S_fileName" string "x.txt"
//     wave "root:" "w" 4 3 0 0 0
//     scale 0 0.5 10
//     fullscale 1 -1
//     units -1 "V"
//     note "a note"
//     data 000000000000f03f...
//     text "one" "two" "three"
//     macro "Velmar0" "CreateVelmar ...\r"
//     textwindow "srx" "SRX File" "hello\r"
//     settings "textcolumns" 0102ff
//     end
//
// Macros come in the order their windows were stacked, the back one first.
// Folders come parents first, each path as the host writes it, a liberal
// name in single quotes; numbers are written with 17 significant
// digits ("nan", "inf" and "-inf" as such); a settings block is its bytes in
// hexadecimal (nothing for an empty block); a text window's record is the
// plug-in's name, the record's name and the text. A wave line gives the folder,
// the name, the number type and the four dimension sizes; the lines after
// it until the next record of another kind belong to it: the scaling of a
// dimension (only those not 1 and 0), the data full scale, units (dimension
// -1: the data units), the note, and either the numeric data as the bytes
// of the elements in hexadecimal (little-endian, real and imaginary parts
// interleaved) or the texts of a text wave, all on one line. Dimension
// labels are not kept. A file without its first line,
// with an unknown record, a malformed word or without the closing "end" is
// refused as a whole.
#pragma once

#include <orvik/result.h>
#include <standin/experiments.h>
#include <standin/host_services.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct ExperimentVariable {
    std::string folder;  // "root:", "root:sub:" or "root:'more data':"
    std::string name;
    enum class Type { Numeric, Complex, String } type = Type::Numeric;
    bool flagged = false;
    double real = 0;
    double imaginary = 0;
    std::string text;
};

struct ExperimentWave {
    std::string folder;
    std::string name;
    int32_t numType = 2;
    std::array<int32_t, 4> sizes{};
    std::array<double, 4> delta{1, 1, 1, 1};
    std::array<double, 4> offset{};
    double top = 0;
    double bottom = 0;
    std::map<int, std::string> units;  // by dimension, -1 for the data units
    std::string note;
    std::vector<uint8_t> data;
    std::vector<std::string> texts;
};

struct ExperimentContent {
    std::vector<std::pair<std::string, std::string>> paths;  // name, Windows directory
    std::vector<std::string> folders;                        // below root, parents first
    std::vector<ExperimentVariable> variables;
    std::vector<ExperimentWave> waves;
    RecreationMacros macros;  // in the order their windows were stacked, the front one last
    std::map<std::string, std::vector<uint8_t>> settings;  // by plug-in name
    TextWindowRecords textWindows;
};

std::string WriteExperimentText(const ExperimentContent& content);
orvik::Result<ExperimentContent> ReadExperimentText(std::string_view text);

}  // namespace standin
