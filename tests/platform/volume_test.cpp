#include "win32/volume.h"

#include "fake_machine_facts.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

TEST(GetDiskFreeSpace, SystemDriveRootsAnswerFromTheFacts) {
  FakeMachineFacts facts;
  facts.setVolume(8, 15000000);
  for (const char* root : {"c:\\", "C:\\", "c:", "C:/", "\\", "/"}) {
    DWORD perCluster = 0, perSector = 0, free = 1, total = 0;
    ASSERT_TRUE(GetDiskFreeSpaceA(root, &perCluster, &perSector, &free, &total)) << root;
    EXPECT_EQ(perCluster, 8u);
    EXPECT_EQ(perSector, 512u);
    EXPECT_EQ(total, 15000000u);
  }
  EXPECT_TRUE(GetDiskFreeSpaceA(nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(GetDiskFreeSpace, OtherRootsAndUnreadableVolumesFailLeavingTheValues) {
  FakeMachineFacts facts;
  facts.setVolume(8, 15000000);
  DWORD perCluster = 77, total = 77;
  for (const char* root : {"d:\\", "c:\\windows", ""}) {
    EXPECT_FALSE(GetDiskFreeSpaceA(root, &perCluster, nullptr, nullptr, &total)) << root;
  }
  facts.volume.reset();
  EXPECT_FALSE(GetDiskFreeSpaceA("c:\\", &perCluster, nullptr, nullptr, &total));
  EXPECT_EQ(perCluster, 77u);
  EXPECT_EQ(total, 77u);
}

TEST(GetDiskFreeSpace, TheSystemVolumeIsTheFileSystemOfRootInFragments) {
  struct statvfs root;
  ASSERT_EQ(statvfs("/", &root), 0);
  VolumeFact volume;
  ASSERT_TRUE(SystemMachineFacts().systemVolume(volume));
  EXPECT_EQ(volume.bytesPerSector, 512u);
  EXPECT_EQ(volume.sectorsPerCluster, root.f_frsize >= 512 ? root.f_frsize / 512 : 1u);
  EXPECT_EQ(volume.totalClusters, static_cast<DWORD>(root.f_blocks));
  EXPECT_FALSE(SystemMachineFacts("/sys/class/net", "/nonexistent/zk").systemVolume(volume));
}
