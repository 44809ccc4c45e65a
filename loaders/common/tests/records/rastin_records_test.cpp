// Rastin's records swept: a TIFF file's header, every image file
// directory's entry count and link to the next, every entry's tag, type and
// count, and the value of each tag the reader takes (the tables of
// tiff_format.h); the Sun raster header (sun_raster.h). Files of every
// layout, compression, depth and byte order the reader takes.
#include "record_sites.h"
#include "record_sweep.h"

#include <sun_raster.h>
#include <tiff_format.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using record_sweep::AddSites;
using record_sweep::FieldSite;
using record_sweep::LinesWith;
using record_sweep::LoadOutcome;
namespace tiff = rastin::tiff;

// A type that FindFieldType does not know has size 0, which TiffSites tests before it decides
// where an entry's values lie.
size_t TypeSize(uint16_t type) {
    const tiff::FieldTypeInfo* info = tiff::FindFieldType(type);
    return info == nullptr ? 0 : info->size;
}

// Follows the chain of directories from the link at byte 4 of the header and gives sites for the
// fields that lie within the file. It reads the undamaged bytes, so a record's name keeps the tag
// the whole file holds, even when the tag itself is the field to be damaged.
std::vector<FieldSite> TiffSites(const std::string&, const std::vector<uint8_t>& bytes) {
    std::vector<FieldSite> sites;
    if (bytes.size() < 8) return sites;
    const bool big = bytes[0] == 'M';
    AddSites(sites, "header", "", tiff::fields::kHeader, 0, tiff::kHeaderSize, big, bytes.size());
    // Directories already visited: a link back to one of them fails the insert and ends the loop,
    // which would otherwise go round for ever.
    std::set<uint32_t> seen;
    uint32_t directory = record_sweep::ReadU32(bytes, 4, big);
    for (int index = 0; directory != 0 && directory + 2 <= bytes.size() && seen.insert(directory).second; ++index) {
        const std::string instance = "directory " + std::to_string(index);
        AddSites(sites, "directory", instance, std::span(&tiff::fields::kEntryCount, 1), directory, 2, big,
                 bytes.size());
        const uint16_t count = record_sweep::ReadU16(bytes, directory, big);
        const size_t entries = directory + 2;
        // An entry is taken only if its 12 bytes lie within the file, whatever count the directory
        // states.
        for (uint16_t i = 0; i < count && entries + 12 * (i + 1) <= bytes.size(); ++i) {
            const size_t entry = entries + 12 * size_t(i);
            const uint16_t tag = record_sweep::ReadU16(bytes, entry, big);
            const uint16_t type = record_sweep::ReadU16(bytes, entry + 2, big);
            const uint32_t values = record_sweep::ReadU32(bytes, entry + 4, big);
            // Each tag is a layout of its own, so that the sample reaches
            // every tag's value.
            const std::string record = "entry of tag " + std::to_string(tag);
            AddSites(sites, record, instance, tiff::fields::kEntry, entry, tiff::kEntrySize, big, bytes.size());
            // The four value bytes hold either the values themselves or the offset of where they
            // lie, so the kind of damage depends on type and count. One value of size 2 takes 2
            // bytes and gets the tag's own role as a U16; three take 6, more than 4, and the field
            // stays a U32 Reference. Tags not in kTagValueRoles get no value site.
            for (const tiff::TagValueRole& known : tiff::kTagValueRoles) {
                if (known.tag != tag) continue;
                const size_t size = TypeSize(type);
                RecordField value{"value", tiff::fields::kValueOffset, ::FieldType::U32, FieldRole::Reference};
                // The product is taken in 64 bits, as a large count times the size can pass 32
                // bits and wrap to a small number.
                if (size != 0 && uint64_t(values) * size <= 4) {
                    value.role = known.role;
                    value.type = size == 1 ? ::FieldType::U8 : size == 2 ? ::FieldType::U16 : ::FieldType::U32;
                }
                AddSites(sites, record, instance, std::span(&value, 1), entry, tiff::kEntrySize, big, bytes.size());
            }
        }
        // The link follows the number of entries the directory states, not the number the loop
        // reached: with a count of 10 it lies 120 bytes after the first entry. If that is past the
        // end, AddSites adds no site and ReadU32 gives 0, which ends the chain.
        const size_t next = entries + 12 * size_t(count);
        AddSites(sites, "directory", instance, std::span(&tiff::fields::kNextDirectory, 1), next, 4, big,
                 bytes.size());
        directory = record_sweep::ReadU32(bytes, next, big);
    }
    return sites;
}

// A first byte of 0x59 means big-endian, and anything else, a file under 4 bytes included, is
// taken as little-endian. Header fields beyond the end of a short file are dropped by AddSites.
std::vector<FieldSite> SunSites(const std::string&, const std::vector<uint8_t>& bytes) {
    std::vector<FieldSite> sites;
    const bool big = bytes.size() >= 4 && bytes[0] == 0x59;
    AddSites(sites, "header", "", rastin::sun_fields::kHeader, 0, rastin::SunRasterHeader::kSize, big, bytes.size());
    return sites;
}

// Only colour-map waves are missing.
bool OnlyColourMapsMissing(const LoadOutcome& whole, const LoadOutcome& damaged) {
    for (const std::string& wave : whole.waves)
        if (!damaged.waves.count(wave) && wave.find("CMap") == std::string::npos) return false;
    return true;
}

// The exceptions are tried in this order and the first that allows a case excuses it. Each
// sentence has to stand on the page, which the Sweep constructor checks, so a change of wording
// there must be made here too. With partsOf null, Judge also accepts a line that names a wave by
// the part before an underscore.
record_sweep::Loader Rastin() {
    return {
        .plugin = "rastin",
        .page = "loaders/image/README.md",
        .loadedLine = std::regex(R"(^Waves created: (.*)$)"),
        .wholePartLine = std::regex("^$^"),
        .exceptions =
            {
                {"Other depths (12 bits, ...) print \"Bad Tiff file type.\" and \"TIFF Reading Error -2.\" and "
                 "end the load at that image, without an error (result 0)",
                 [](const FieldSite&, uint64_t, const LoadOutcome&, const LoadOutcome& damaged) {
                     return LinesWith(damaged, "TIFF Reading Error -2.") != 0;
                 }},
                // A palette image whose map entry is damaged into another tag
                // or into no values.
                {"A palette image whose directory holds no colour map (no ColorMap entry, or one of no values) "
                 "loads its indices alone, without a colour-map wave.",
                 [](const FieldSite& site, uint64_t, const LoadOutcome& whole, const LoadOutcome& damaged) {
                     // The site's record is named after the tag in the whole file, so this still
                     // holds when the damage turns tag 320 into another.
                     return site.record == "entry of tag 320" && OnlyColourMapsMissing(whole, damaged);
                 }},
                {"In a little-endian (\"II\") file an entry of a field type the reader does not know is not an "
                 "error: the line `Unsupported TIFF entry (tag=T type=Y length=N val=V)` names it, the entry is "
                 "skipped and the rest of the directory is read",
                 [](const FieldSite&, uint64_t, const LoadOutcome&, const LoadOutcome& damaged) {
                     return LinesWith(damaged, "Unsupported TIFF entry (") != 0;
                 }},
                {"the map byte times 256 (a colour map of length 0 gives none)",
                 [](const FieldSite& site, uint64_t, const LoadOutcome& whole, const LoadOutcome& damaged) {
                     return std::string(site.field.name) == rastin::sun_fields::kMapLength.name &&
                            OnlyColourMapsMissing(whole, damaged);
                 }},
                // A link of 0 ends the chain of directories where it stands.
                {"A file whose first directory's offset is 0 holds no image: the load makes nothing and answers 0, "
                 "with `V_flag` 0; a directory whose link to the next is 0 is the file's last.",
                 [](const FieldSite& site, uint64_t value, const LoadOutcome&, const LoadOutcome&) {
                     // A cut file is judged with value 0 too, but under the field name "end of
                     // file", so the names keep it out of this exception.
                     const std::string field = site.field.name;
                     return value == 0 && (field == tiff::fields::kFirstDirectory.name ||
                                           field == tiff::fields::kNextDirectory.name);
                 }},
                // The images after the one that failed are not read.
                {"The images of a file of several that were read whole before an error stay, with their colour "
                 "maps, and the history names them",
                 [](const FieldSite&, uint64_t, const LoadOutcome&, const LoadOutcome& damaged) {
                     return damaged.result != 0 && LinesWith(damaged, "Waves created: ") != 0;
                 }},
            },
        .partsOf = nullptr,
        .check = nullptr,
    };
}

class RastinRecords : public ::testing::TestWithParam<const char*> {};

TEST_P(RastinRecords, EveryFieldOfEveryRecord) {
    const std::string file = GetParam();
    // The suffix picks both the operation and the locator, so a new Sun raster fixture has to end
    // in .ras; other names are read as TIFF.
    const bool sun = file.ends_with(".ras");
    record_sweep::Sweep sweep(Rastin());
    sweep.Run(record_sweep::OneFile(file, sun ? "ReadSunRaster/N=img" : "ReadTiff/N=img", sun ? SunSites : TiffSites));
}

// Paths are relative to the source tree. Run needs a file that loads with result 0 and makes at
// least one wave, or it stops before any damage.
INSTANTIATE_TEST_SUITE_P(
    Images, RastinRecords,
    ::testing::Values(
        // TIFF: each compression, byte order, depth and layout (libtiff's
        // tools, ImageMagick, Pillow).
        "loaders/image/tests/fixtures/grey8-none-B.tif", "loaders/image/tests/fixtures/grey8-lzw-L.tif",
        "loaders/image/tests/fixtures/grey16-packbits-L-r5.tif", "loaders/image/tests/fixtures/rgb-lzw2-B-r5.tif",
        "loaders/image/tests/fixtures/palette-none-L.tif", "loaders/image/tests/fixtures/bilevel-none-L.tif",
        "loaders/image/tests/fixtures/multi4-none-B.tif", "loaders/image/tests/fixtures/cmyk-planar-none-L-r5.tif",
        "loaders/image/tests/fixtures/rgb-planar-none-L.tif", "examples/data/rastin/palette.tif",
        // Sun raster: plain and byte-encoded, each depth, either byte order.
        "loaders/image/tests/fixtures/sun-bilevel-std.ras", "loaders/image/tests/fixtures/sun-grey-rle.ras",
        "loaders/image/tests/fixtures/sun-palette-rle-le.ras", "loaders/image/tests/fixtures/sun-rgb24-std.ras",
        "loaders/image/tests/fixtures/sun-rgb32-rgbtype.ras"));

}  // namespace

namespace record_sites {
// The leading :: reaches the function in the unnamed namespace above; without it the call would
// find this one and recurse without end.
std::vector<FieldSite> TiffSites(const std::string& file, const std::vector<uint8_t>& bytes) { return ::TiffSites(file, bytes); }
std::vector<FieldSite> SunSites(const std::string& file, const std::vector<uint8_t>& bytes) { return ::SunSites(file, bytes); }
}  // namespace record_sites
