// What Marvo's tests share.
#include "test_support.h"

#include "marvo_operation.h"

#include <standin/host.h>
#include <standin/win32.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace marvo::testing {

std::filesystem::path FixturePath(const std::string& fixture) {
    return std::filesystem::path(MARVO_FIXTURES) / fixture;
}

// A fixture that cannot be opened gives an empty vector, not a failure.
std::vector<uint8_t> FixtureBytes(const std::string& fixture) {
    std::ifstream in(FixturePath(fixture), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads text lines led by a kind word. The line "array x double 0 2 3 4" starts an array named x,
// not complex, with two dimensions and the sizes 3 and 4; the re and im lines after it fill its
// values. Lines of another kind are skipped, and a file that cannot be opened gives no arrays.
std::vector<ReferenceArray> ReadReference(const std::string& fixture) {
    std::ifstream in(FixturePath(fixture + ".ref"));
    std::vector<ReferenceArray> arrays;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "array") {
            ReferenceArray a;
            int complex = 0, dimensions = 0;
            words >> a.name >> a.classname >> complex >> dimensions;
            a.complex = complex != 0;
            for (int i = 0; i < dimensions; ++i) {
                int32_t size = 0;
                words >> size;
                a.sizes.push_back(size);
            }
            // Stored before its values arrive, because the re and im lines append to the last
            // array in the list.
            arrays.push_back(a);
        } else if ((kind == "re" || kind == "im") && !arrays.empty()) {
            auto& values = kind == "re" ? arrays.back().real : arrays.back().imaginary;
            double v;
            while (words >> v) values.push_back(v);
        }
    }
    return arrays;
}

void MarvoTest::SetUp() {
    standin::TheHost().Reset();
    standin::win32::UnmapDrives();
    standin::win32::MapDrive('F', MARVO_FIXTURES);
    // A folder of this test's own: two runs on one machine never meet.
    std::string pattern = (std::filesystem::temp_directory_path() / "marvo_XXXXXX").string();
    // mkdtemp overwrites the X's in pattern itself, so only after this call does pattern name the
    // folder that was made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch = pattern;
    standin::win32::MapDrive('T', scratch.string());
    host = std::make_unique<FakeHost>();
    // The state is built on the host, so the host must exist first, and TearDown releases the two
    // in the opposite order.
    state = std::make_unique<MarvoState>(*host);
}

void MarvoTest::TearDown() {
    state.reset();
    host.reset();
    standin::win32::UnmapDrives();
    std::filesystem::remove_all(scratch);
    standin::TheHost().Reset();
}

int32_t MarvoTest::Run(const std::string& command) {
    host->SetCommand(command);
    return MarvoOperation(*state);
}

std::string MarvoTest::WriteScratch(const std::string& name, const std::vector<uint8_t>& bytes) {
    // A new file rather than the old one cut to nothing: the file system
    // writes a truncated file out to the disk when it is closed, which
    // thousands of copies in a row would wait for.
    std::error_code ignored;
    std::filesystem::remove(scratch / name, ignored);
    std::ofstream out(scratch / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The stream closes on return, so an operation run afterwards finds the whole file.
    return "T:\\" + name;
}

// EXPECT_NE records a failure but lets the test go on, so the end iterator must not be
// dereferenced; -999 is returned for a missing variable.
double MarvoTest::Number(const std::string& variable) const {
    auto it = host->variables.find(variable);
    EXPECT_NE(it, host->variables.end()) << variable;
    return it == host->variables.end() ? -999 : it->second.real;
}

std::string MarvoTest::Text(const std::string& variable) const {
    auto it = host->variables.find(variable);
    EXPECT_NE(it, host->variables.end()) << variable;
    return it == host->variables.end() ? "<none>" : it->second.text;
}

}  // namespace marvo::testing
