/*
 * Tests three desktop file operations on real files in a temporary folder: clearing a read-only
 * mode, moving to the trash, and handing a path to the desktop opener. The trash test reads the
 * moved file and its .trashinfo record back from the trash under XDG_DATA_HOME. The open test
 * registers a Qt URL handler for "file" so the URL Qt would pass to the desktop is captured
 * instead, and it unsets that handler before inspecting what was recorded.
 */
#include "platform/desktopopen.h"
#include "platform/fileops.h"

#include "support/tempdir.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a path counts as existing when the name itself is there, even if it is a link
// whose target is gone.
bool exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string trashFolder()
{
    // The home trash is looked for at $XDG_DATA_HOME/Trash, so the test needs that variable set.
    return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
}

} // namespace

// Stands in for the desktop: records the URLs it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // URLs in the order the handler received them.
    QList<QUrl> urls;
public slots:
    // Qt calls this slot by the name "open" given to setUrlHandler, so renaming it stops the
    // recording.
    void open(const QUrl& url) { urls.append(url); }
};

TEST(FileOps, ClearReadOnlyGivesTheOwnerWriteOnly)
{
    TempDir tmp;
    const std::string file = tmp.write("ro.txt", "x");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ASSERT_TRUE(clearReadOnly(file));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // From 0444 only the owner's write bit is added, giving 0644; group and others stay without
    // write.
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A link is left alone, and so is the file behind it.
    const std::string other = tmp.write("other.txt", "x");
    ASSERT_EQ(chmod(other.c_str(), 0444), 0);
    ASSERT_EQ(symlink(other.c_str(), (tmp / "link").c_str()), 0);
    // A link reports success, yet the mode of the file it points to must stay 0444.
    EXPECT_TRUE(clearReadOnly(tmp / "link"));
    ASSERT_EQ(stat(other.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    EXPECT_FALSE(clearReadOnly(tmp / "missing"));
}

TEST(FileOps, TrashLandsInTheDataHomeTrashWithItsRecord)
{
    TempDir tmp;
    // The pid keeps the name distinct between runs sharing one trash, and the \377 byte makes it
    // invalid UTF-8, so the trash must keep the name's raw bytes.
    const std::string name = "trash-me-" + std::to_string(getpid()) + "\377.txt";
    const std::string file = tmp.write(name, "contents");
    ASSERT_TRUE(hasUsableTrash(tmp.path()));

    std::string error;
    ASSERT_TRUE(moveToTrash(file, &error)) << error;
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(readAll(trashFolder() + "/files/" + name), "contents");
    const std::string info = readAll(trashFolder() + "/info/" + name + ".trashinfo");
    EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);

    // A folder goes whole.
    tmp.write("box/inside.txt", "x");
    const std::string box = tmp / "box";
    ASSERT_TRUE(moveToTrash(box, &error)) << error;
    EXPECT_FALSE(exists(box));

    // The error text is filled in on failure, and the call also works with no error pointer.
    EXPECT_FALSE(moveToTrash(tmp / "missing", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(moveToTrash(tmp / "missing"));
    EXPECT_FALSE(hasUsableTrash(tmp / "missing"));
}

TEST(FileOps, OpenWithDesktopHandsTheExactPathOver)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    TempDir tmp;
    const std::string odd = tmp.write("a #%?\377.txt", "x");
    EXPECT_EQ(openWithDesktop(odd), 33);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(recorder.urls.size(), 1);
    const QUrl& url = recorder.urls.front();
    EXPECT_TRUE(url.isLocalFile());
    // Undoing the percent-encoding must give back the exact bytes, so "#", "?", "%" and the stray
    // byte stay part of the path instead of turning into a fragment, a query or an escape.
    EXPECT_EQ(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString(), odd);
    EXPECT_EQ(openWithDesktop(""), 2);
}

#include "fileops_test.moc"
