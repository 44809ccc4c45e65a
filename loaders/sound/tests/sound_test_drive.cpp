// The file layer takes every name as a Windows path, resolved through the
// drive map. These tests name the machine's own files (the fixtures, their
// scratch folders, what sox reads) by their machine paths, which name the
// same files as paths rooted on drive C when C is the machine's root.
#include <standin/win32.h>

#include <gtest/gtest.h>

namespace {

class MachineRootDrive : public ::testing::Environment {
public:
    void SetUp() override { standin::win32::MapDrive('C', "/"); }
    void TearDown() override { standin::win32::UnmapDrives(); }
};

[[maybe_unused]] ::testing::Environment* const kDrive = ::testing::AddGlobalTestEnvironment(new MachineRootDrive);

}  // namespace
