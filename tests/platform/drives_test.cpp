/*
 * Tests DriveMap, which gives drive letters to folder roots, and DriveGeometry, which is read from
 * statvfs. The roots come from a semicolon-separated setting in an environment variable or, when
 * none is set, from the mount table. entryText renders a drive as its letter and the root shown to
 * the user. find, current and driveOf look a drive up by letter, by the home folder or by a path.
 * The tests set the variable and HOME through ScopedEnv before asking.
 */
#include "platform/drives.h"

#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/statvfs.h>

namespace {

std::vector<std::string> texts(const std::vector<Drive>& drives)
{
    std::vector<std::string> out;
    for (const Drive& d : drives)
        out.push_back(DriveMap::entryText(d));
    return out;
}

using Texts = std::vector<std::string>;

} // namespace

TEST(DriveMap, SettingReplacesTheMap)
{
    struct Case {
        const char* setting;
        Texts expected;
    };
    // Letters are lowercased and sorted, and a trailing slash is dropped. For two entries with one
    // letter, the first wins. Any entry without a single letter and an absolute path is skipped.
    const Case cases[] = {
        {"c=/srv;d=/home/ann", {"c: [/srv]", "d: [/home/ann]"}},
        {"E=/media/usb/;c=/", {"c: [/]", "e: [/media/usb]"}},
        {"c=/a;C=/b", {"c: [/a]"}},
        {"1=/x;cc=/y;e=relative;f=;=/z;g=/ok;", {"g: [/ok]"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(DriveMap::fromSetting(c.setting)), c.expected) << c.setting;

    ScopedEnv drives("KELVANE_DRIVES", "d=/home/ann;c=/srv");
    EXPECT_EQ(texts(DriveMap::drives()), (Texts{"c: [/srv]", "d: [/home/ann]"}));
    ASSERT_TRUE(DriveMap::find('D'));
    EXPECT_EQ(DriveMap::find('d')->root, "/home/ann");
    EXPECT_FALSE(DriveMap::find('e'));
}

TEST(DriveMap, DefaultMapTakesRealFileSystemsInMountPointOrder)
{
    const char* mountInfo = "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                            "21 27 0:20 / /proc rw - proc proc rw\n"
                            "23 27 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
                            "25 23 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
                            "31 22 0:28 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                            "40 27 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
                            "41 27 0:50 / /var/lib/docker/x/merged rw - overlay overlay rw\n"
                            "50 27 8:17 / /srv/data rw shared:5 master:2 - xfs /dev/sdb1 rw\n"
                            "51 27 8:2 /@home /home rw - btrfs /dev/sda2 rw\n"
                            "52 27 8:2 /@ /mnt/alt rw - btrfs /dev/sda2 rw\n"
                            "53 27 0:60 / /mnt/nas rw - nfs4 nas:/export rw\n"
                            "54 27 0:61 / /mnt/with\\040space rw - cifs //srv/share rw\n"
                            "55 27 8:17 / /mnt/again rw - xfs /dev/sdb1 rw\n"
                            "56 27 0:62 / /mnt/box rw - fuse.sshfs ann@box: rw\n"
                            "57 27 254:0 /var/lib/x/hosts /etc/hosts rw - ext4 /dev/vda rw\n"
                            "58 27 254:0 / /mnt/rootagain rw - ext4 /dev/vda rw\n"
                            "garbage line\n";
    // After the root, drives follow mount-point order. The proc, devtmpfs, tmpfs, cgroup2,
    // squashfs and overlay mounts are left out. A later line repeating a device and root already
    // seen (/mnt/again, /mnt/rootagain) is dropped, even where its path sorts first. Two btrfs
    // mounts of one device with different roots both stay, network and sshfs mounts stay, and the
    // \040 escape becomes a space.
    EXPECT_EQ(texts(DriveMap::fromMountInfo(mountInfo)),
              (Texts{"c: [/]", "d: [/home]", "e: [/mnt/alt]", "f: [/mnt/box]", "g: [/mnt/nas]", "h: [/mnt/with space]",
                     "i: [/srv/data]"}));

    // Letters end at z:.
    std::string many;
    for (int i = 0; i < 30; ++i)
        many += std::to_string(100 + i) + " 27 8:" + std::to_string(i) + " / /m" + std::to_string(100 + i) +
                " rw - ext4 /dev/sdz" + std::to_string(i) + " rw\n";
    const auto capped = DriveMap::fromMountInfo(many);
    // c: is kept for the root although no mount here is /, so only 23 of the 30 mounts get d: to
    // z:. The last one taken is /m100 + 22 = /m122.
    ASSERT_EQ(capped.size(), 24u);
    EXPECT_EQ(capped.back().letter, 'z');
    EXPECT_EQ(capped.back().root, "/m122");

    // The live map always starts with c: at the root.
    const auto live = DriveMap::drives();
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(DriveMap::entryText(live.front()), "c: [/]");
    for (size_t i = 1; i < live.size(); ++i)
        EXPECT_EQ(live[i].letter, live[i - 1].letter + 1);
}

TEST(DriveMap, CurrentDriveHoldsTheHomeFolder)
{
    TempDir tmp;
    const std::string t = tmp.path();
    ScopedEnv drives("KELVANE_DRIVES", "c=/;d=" + t + ";e=" + t + "/deep");
    {
        // The drive whose root holds HOME most deeply wins: t/deep/ann lies under both d: and e:,
        // and e: is the deeper one.
        ScopedEnv home("HOME", t + "/deep/ann");
        ASSERT_TRUE(DriveMap::current());
        EXPECT_EQ(DriveMap::current()->letter, 'e');
    }
    {
        // Roots match whole path components, so t/deeper is not under t/deep and falls to d:.
        ScopedEnv home("HOME", t + "/deeper");
        EXPECT_EQ(DriveMap::current()->letter, 'd');
    }
    EXPECT_EQ(DriveMap::driveOf(t)->letter, 'd');
    // Likewise, tx/file is not under t, and only c: at / holds it.
    EXPECT_EQ(DriveMap::driveOf(t + "x/file")->letter, 'c');
    EXPECT_EQ(DriveMap::driveOf("/")->letter, 'c');

    // Without a drive at /, a path outside every root has no drive.
    ScopedEnv noRoot("KELVANE_DRIVES", "d=" + t);
    EXPECT_FALSE(DriveMap::driveOf("/usr"));
}

TEST(DriveGeometry, ComesFromStatvfs)
{
    TempDir tmp;
    DriveGeometry g;
    ASSERT_TRUE(driveGeometry(tmp.path(), g));
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(tmp.path().c_str(), &vfs), 0);
    EXPECT_EQ(g.bytesPerSector, 512);
    // The cluster size is the fragment size cut down to a multiple of 512, with 512 as the floor:
    // 4096 gives 4096, while 1000 gives 512.
    EXPECT_EQ(g.clusterBytes(), std::max<std::int64_t>(512, static_cast<std::int64_t>(vfs.f_frsize) / 512 * 512));
    EXPECT_EQ(g.totalClusters, static_cast<std::int64_t>(vfs.f_blocks));
    EXPECT_GT(g.totalClusters, 0);
    EXPECT_LE(g.freeClusters, g.totalClusters);
    EXPECT_FALSE(driveGeometry(tmp / "missing", g));
}

// A drive mapped through a symbolic link is walked from the folder the link
// leads to, so that what it lists is reached without links (and can be
// deleted); its entry still shows the name given. The home folder reached
// through the link, or not, lies on that drive.
TEST(DriveMap, ARootThroughALinkIsTheFolderItLeadsTo)
{
    TempDir tmp;
    const std::string real = std::filesystem::canonical(tmp.mkdir("real")).string();
    tmp.mkdir("real/ann");
    const std::string link = tmp / "link";
    std::filesystem::create_directory_symlink(real, link);
    ScopedEnv drives("KELVANE_DRIVES", "c=/;d=" + link + "/");
    const std::optional<Drive> d = DriveMap::find('d');
    ASSERT_TRUE(d);
    // The root is the link's canonical target, while the entry text keeps the link as given, minus
    // its trailing slash.
    EXPECT_EQ(d->root, real);
    EXPECT_EQ(DriveMap::entryText(*d), "d: [" + link + "]");
    for (const std::string& home : {link + "/ann", real + "/ann"}) {
        ScopedEnv ann("HOME", home);
        ASSERT_TRUE(DriveMap::current()) << home;
        EXPECT_EQ(DriveMap::current()->letter, 'd') << home;
    }
    EXPECT_EQ(DriveMap::driveOf(real + "/ann/file")->letter, 'd');
    EXPECT_EQ(DriveMap::driveOf(link + "/ann/file")->letter, 'd');
}
