// Where each loader's records lie in a file, from the readers' own field
// tables: the locators of the record sweeps, shared with the sweep over the
// limits the records state.
#pragma once

#include "record_sweep.h"

namespace record_sites {

using record_sweep::FieldSite;

// Tabrin: the records of a BIFF2-4 file or of a compound document's
// workbook stream.
std::vector<FieldSite> BiffSites(const std::string& file, const std::vector<uint8_t>& bytes);
// Sonel: the chunks of a RIFF WAVE file.
std::vector<FieldSite> WaveSites(const std::string& file, const std::vector<uint8_t>& bytes);
// Marvo: level-4 matrix headers; level-5 data elements and matrices.
std::vector<FieldSite> Mat4Sites(const std::string& file, const std::vector<uint8_t>& bytes);
std::vector<FieldSite> Mat5Sites(const std::string& file, const std::vector<uint8_t>& bytes);
// Rastin: TIFF headers and directories; the Sun raster header.
std::vector<FieldSite> TiffSites(const std::string& file, const std::vector<uint8_t>& bytes);
std::vector<FieldSite> SunSites(const std::string& file, const std::vector<uint8_t>& bytes);

}  // namespace record_sites
