#include "desktopopen.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>
#include <climits>
#include <unistd.h>

int openWithDesktop(const std::string& path)
{
    if (path.empty())
        return 2;
    std::string absolute = path;
    if (absolute.front() != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return 2;
        absolute = std::string(cwd) + (std::string_view(cwd) == "/" ? "" : "/") + path;
    }
    // The URL carries the path's bytes percent-encoded, so that a name that
    // is not UTF-8 still reaches the very file.
    const QByteArray encoded = QByteArray::fromStdString(absolute).toPercentEncoding("/");
    const QUrl url = QUrl::fromEncoded("file://" + encoded, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url) ? 33 : 2;
}
