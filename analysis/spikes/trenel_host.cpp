/*
 * Names, makes, locks and sizes the output waves of the function entries. MakeCompanionWaves makes
 * the missing waves before it overwrites any existing one, so a failure among the new ones can be
 * undone. LockWaveData and UnlockWave bracket direct use of a wave's data.
 */
#include "trenel_host.h"

#include "inst_freq.h"

#include <cstdio>
#include <vector>

namespace trenel {

CompanionName::CompanionName(const char* format, const char* base) {
    std::snprintf(text, sizeof text, format, base);
}

int32_t MakeCompanionWaves(const char* base, CompanionRequest* requests, int count) {
    // Existence is noted before any wave is made; otherwise a wave from the first pass would count
    // as existing in the second and be made again.
    std::vector<bool> existed(size_t(count), false);
    for (int i = 0; i < count; ++i) {
        *requests[i].wave = nullptr;
        existed[i] = FindWave(CompanionName(requests[i].format, base).text) != nullptr;
    }
    std::vector<Handle> made;
    auto takeBack = [&](int32_t err) {
        for (Handle wave : made) DeleteWave(wave);
        for (int i = 0; i < count; ++i) *requests[i].wave = nullptr;
        return err;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            const CompanionRequest& r = requests[i];
            // The first pass makes the new waves, the second overwrites the
            // existing ones.
            if (existed[i] != (pass == 1) || (existed[i] && r.checkOnly)) continue;
            if (int32_t err = CreateWave(r.wave, CompanionName(r.format, base).text, r.points, r.numType, 1))
                return takeBack(err);
            if (!existed[i]) made.push_back(*r.wave);
        }
    }
    return 0;
}

void* LockWaveData(Handle wave) {
    LockHandleHigh(wave);
    return GetWaveDataPointer(wave);
}

void UnlockWave(Handle wave) {
    if (wave != nullptr) HUnlock(wave);
}

int32_t FinalOutputLength(int32_t written) {
    // On those older hosts 0 and 1 both become 2.
    return (HostVersion < kHostVersionShortWaves && written < 2) ? 2 : written;
}

}  // namespace trenel
