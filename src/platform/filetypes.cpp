#include "filetypes.h"
#include "asciicase.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <algorithm>
#include <fnmatch.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

FileTypeInfo queryDatabase(const std::string& ext)
{
    // Only a glob match counts: mimeTypesForFileName never falls back to
    // application/octet-stream the way mimeTypeForFile does.
    static const QMimeDatabase db;
    const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("x") + QString::fromUtf8(ext));
    if (types.isEmpty())
        return {};
    return {types.front().name().toStdString(), types.front().comment().toStdString()};
}

// "*.ext" with 1 to 4 characters after the dot and no wildcard among them.
bool isPlainExtensionGlob(const QString& glob)
{
    if (!glob.startsWith(QStringLiteral("*.")))
        return false;
    const qsizetype length = glob.size() - 2;
    return length >= 1 && length <= 4 && glob.indexOf(QLatin1Char('*'), 2) < 0 &&
           glob.indexOf(QLatin1Char('?'), 2) < 0 && glob.indexOf(QLatin1Char('['), 2) < 0;
}

// Which extensions the database could match at all, read once from every
// type's globs: asking the database costs tens of microseconds a name (it
// tries each of its wildcard globs in turn), and a list of thousands of
// temporary file types, nearly all unregistered, asked it for each. A glob
// "*.SUFFIX" without wildcards in SUFFIX matches the name "x.ext" only when
// SUFFIX is the extension from one of its dots on; every other glob is
// tried here with fnmatch, case folded. The answer is "maybe" whenever the
// database could say yes, so only a sure "no" skips it.
class GlobFilter {
public:
    GlobFilter()
    {
        const QMimeDatabase db;
        for (const QMimeType& type : db.allMimeTypes())
            for (const QString& glob : type.globPatterns()) {
                std::string text = lowerAscii(glob.toStdString());
                const bool plain = text.size() > 2 && text.compare(0, 2, "*.") == 0 &&
                                   text.find_first_of("*?[", 2) == std::string::npos;
                if (plain)
                    suffixes_.insert(text.substr(1));
                else
                    others_.push_back(std::move(text));
            }
    }

    bool mayMatch(const std::string& lowerExt) const
    {
        for (size_t dot = lowerExt.find('.'); dot != std::string::npos; dot = lowerExt.find('.', dot + 1))
            if (suffixes_.count(lowerExt.substr(dot)) != 0)
                return true;
        const std::string name = "x" + lowerExt;
        return std::any_of(others_.begin(), others_.end(), [&name](const std::string& glob) {
            return fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
        });
    }

private:
    std::unordered_set<std::string> suffixes_;
    std::vector<std::string> others_;
};

} // namespace

const FileTypeInfo& FileTypes::lookup(std::string_view ext)
{
    static const FileTypeInfo none;
    // Wildcards and pattern lists ("*.txt;*.doc") name no registered type,
    // even where the type database would match one of their parts.
    if (ext.empty() || ext.find_first_of("*?;") != std::string_view::npos)
        return none;
    // Map nodes never move, so the references handed out stay valid.
    static std::unordered_map<std::string, FileTypeInfo> cache;
    std::string key = lowerAscii(ext);
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    static const GlobFilter filter;
    FileTypeInfo info = filter.mayMatch(key) ? queryDatabase(key) : FileTypeInfo{};
    return cache.emplace(std::move(key), std::move(info)).first->second;
}

const std::vector<std::string>& FileTypes::registeredExtensions()
{
    // Reading every type's globs takes most of a second; the database does
    // not change while the program runs, so it is read once.
    static const std::vector<std::string> exts = [] {
        std::vector<std::string> found;
        const QMimeDatabase db;
        for (const QMimeType& type : db.allMimeTypes())
            for (const QString& glob : type.globPatterns())
                if (isPlainExtensionGlob(glob))
                    found.push_back(lowerAscii(glob.mid(1).toStdString()));
        std::sort(found.begin(), found.end(),
                  [](const std::string& a, const std::string& b) { return lessWithoutCase(a, b); });
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }();
    return exts;
}
