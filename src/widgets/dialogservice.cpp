/*
 * Each dialog function shows the real Qt dialog, or, while ScriptedUi is enabled, appends a
 * DialogRecord of what was asked and pops the next answer from its own queue in one shared Scripts
 * object. The script functions append to these queues, asked() returns the record, and reset()
 * clears everything. Answers are taken in the order they were queued, and a queue that runs dry
 * gives the cancel answer. The print and printer-setup dialogs work on PrinterService::printer(),
 * and the font dialog opens on listedFace() of the initial font.
 */
#include "dialogservice.h"

#include "printerservice.h"
#include "qttext.h"
#include "scriptedui.h"

#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <cstdlib>
#include <deque>
#include <limits>

namespace {

// One queue per dialog kind plus the record; reset() replaces the whole object.
struct Scripts {
    std::deque<std::optional<std::string>> input;
    std::deque<PrintAnswer> print;
    std::deque<bool> printerSetup;
    std::deque<std::optional<std::string>> openFile;
    std::deque<std::optional<QFont>> font;
    std::vector<DialogRecord> asked;
};

Scripts& scripts()
{
    // Built on first use and shared by every call in this file.
    static Scripts s;
    return s;
}

// The next queued answer, or the cancel answer when none is left.
template <typename T> T take(std::deque<T>& queue, T cancel)
{
    if (queue.empty())
        return cancel;
    // Moved out before pop_front(), which destroys the front element.
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

template <typename T> void append(std::deque<T>& queue, const std::vector<T>& answers)
{
    queue.insert(queue.end(), answers.begin(), answers.end());
}

// The font the font dialog is to open on: a family the dialog lists, in the
// style of that family with the font's slant and the nearest weight. The
// dialog finds its style by name and, when none matches (a family alias such
// as "Courier New", or a font with no style name in a family without a
// "Normal" style), selects the family's first style, which for some families
// is "Oblique", so OK without a change turned upright text italic.
QFont listedFace(const QFont& font)
{
    QFont face = font;
    // A family name the font database does not list is replaced by the family the font actually
    // resolves to.
    if (!QFontDatabase::families().contains(font.family()))
        face.setFamily(QFontInfo(font).family());
    const bool slanted = font.style() != QFont::StyleNormal;
    QString best;
    int bestDistance = std::numeric_limits<int>::max();
    // Only styles with the same slant as the font qualify, and among those the nearest weight
    // wins. The comparison is strict, so the first listed style wins a tie. Example: for weight
    // 400 with listed candidates 300 then 500, both are 100 away and 300 is kept.
    for (const QString& style : QFontDatabase::styles(face.family())) {
        const QFont candidate = QFontDatabase::font(face.family(), style, font.pointSize());
        if ((candidate.style() != QFont::StyleNormal) != slanted)
            continue;
        const int distance = std::abs(static_cast<int>(candidate.weight()) - static_cast<int>(font.weight()));
        if (distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    // When no style has a matching slant, the style name and slant stay as the font had them.
    if (!best.isEmpty()) {
        face.setStyleName(best);
        // The font's own slant value, italic or oblique, is kept rather than the candidate's.
        face.setStyle(slanted ? font.style() : QFont::StyleNormal);
    }
    return face;
}

} // namespace

std::optional<std::string> DialogService::input(QWidget* parent, std::string_view caption, std::string_view prompt,
                                                std::string_view defaultText)
{
    if (ScriptedUi::enabled()) {
        scripts().asked.push_back(
            DialogRecord{DialogKind::Input, std::string(caption), std::string(prompt), std::string(defaultText)});
        return take(scripts().input, std::optional<std::string>());
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, toQt(caption), toQt(prompt), QLineEdit::Normal, toQt(defaultText), &ok);
    if (!ok)
        return std::nullopt;
    return text.toStdString();
}

PrintAnswer DialogService::print(QWidget* parent, bool offerSelection)
{
    if (ScriptedUi::enabled()) {
        DialogRecord r{DialogKind::Print, {}, {}, {}};
        r.offerSelection = offerSelection;
        scripts().asked.push_back(r);
        return take(scripts().print, PrintAnswer::Cancel);
    }
    // The dialog works on the shared printer, so the printer chosen here is the one later reports
    // print on.
    QPrintDialog dialog(&PrinterService::printer(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, offerSelection);
    // Each showing starts at all pages, whatever range the previous one ended with.
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return PrintAnswer::Cancel;
    // Any accepted range other than Selection, such as a page range, is answered as All.
    return dialog.printRange() == QAbstractPrintDialog::Selection ? PrintAnswer::Selection : PrintAnswer::All;
}

bool DialogService::printerSetup(QWidget* parent)
{
    if (ScriptedUi::enabled()) {
        scripts().asked.push_back(DialogRecord{DialogKind::PrinterSetup, {}, {}, {}});
        return take(scripts().printerSetup, false);
    }
    QPageSetupDialog dialog(&PrinterService::printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> DialogService::openFile(QWidget* parent, std::string_view caption,
                                                   std::string_view startFolder)
{
    if (ScriptedUi::enabled()) {
        scripts().asked.push_back(
            DialogRecord{DialogKind::OpenFile, std::string(caption), {}, std::string(startFolder)});
        return take(scripts().openFile, std::optional<std::string>());
    }
    // The folder arrives as file-system bytes and is decoded with Qt's file-name encoding; the
    // chosen path is encoded back the same way.
    const QString start = QFile::decodeName(QByteArray(startFolder.data(), static_cast<qsizetype>(startFolder.size())));
    const QString path = QFileDialog::getOpenFileName(parent, toQt(caption), start, QStringLiteral("All Files (*)"));
    // The file dialog returns an empty path on Cancel.
    if (path.isEmpty())
        return std::nullopt;
    return QFile::encodeName(path).toStdString();
}

std::optional<QFont> DialogService::font(QWidget* parent, const QFont& initial, bool fixedPitchOnly)
{
    if (ScriptedUi::enabled()) {
        scripts().asked.push_back(DialogRecord{DialogKind::Font, {}, {}, {}});
        return take(scripts().font, std::optional<QFont>());
    }
    bool ok = false;
    const QFontDialog::FontDialogOptions options =
        fixedPitchOnly ? QFontDialog::MonospacedFonts : QFontDialog::FontDialogOptions();
    const QFont chosen = QFontDialog::getFont(&ok, listedFace(initial), parent, QString(), options);
    if (!ok)
        return std::nullopt;
    return chosen;
}

void DialogService::scriptInput(const std::vector<std::optional<std::string>>& answers)
{
    append(scripts().input, answers);
}

void DialogService::scriptPrint(const std::vector<PrintAnswer>& answers)
{
    append(scripts().print, answers);
}

void DialogService::scriptPrinterSetup(const std::vector<bool>& answers)
{
    append(scripts().printerSetup, answers);
}

void DialogService::scriptOpenFile(const std::vector<std::optional<std::string>>& answers)
{
    append(scripts().openFile, answers);
}

void DialogService::scriptFont(const std::vector<std::optional<QFont>>& answers)
{
    append(scripts().font, answers);
}

const std::vector<DialogRecord>& DialogService::asked()
{
    return scripts().asked;
}

void DialogService::reset()
{
    // Assigning a fresh Scripts empties every queue and the record in one step.
    scripts() = Scripts();
}
