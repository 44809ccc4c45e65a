// The host the text, name, folder and wave tests talk to: a fresh host of a
// given version with the test program attached as its plug-in.
#pragma once

#include <orvik/host_record.h>

#include <standin/host.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ObjectTestHost : public ::testing::Test {
protected:
    void SetUp() override { standin::TheHost().Reset(); }
    void TearDown() override { standin::TheHost().Reset(); }

    // Binds the record of a new plug-in on a host of that version and empties
    // the request log.
    void Attach(uint16_t major = 3, uint16_t minor = 1, uint16_t third = 3) {
        standin::TheHost().SetVersion(major, minor, third);
        BindHostRecord(standin::TheHost().Attach("self", {}).record);
        standin::TheHost().ClearRequestLog();
    }

    static std::vector<int> Codes() {
        std::vector<int> codes;
        for (const auto& e : standin::TheHost().RequestLog()) codes.push_back(e.code);
        return codes;
    }
    static int Count(int code) {
        int n = 0;
        for (const auto& e : standin::TheHost().RequestLog()) n += e.code == code;
        return n;
    }
    static const standin::RequestLogEntry& Last() { return standin::TheHost().RequestLog().back(); }
};
