#include "shell/nonmain_handlers.h"

#include "common/workspace.h"
#include "nonmain/device_family.h"
#include "nonmain/lockout_guard.h"
#include "nonmain/nonmain_reader.h"
#include "nonmain/nonmain_writer.h"
#include "nonmain/ui/lock_confirmation.h"
#include "nonmain/word_decoding.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

namespace pellidor {

namespace {

// Where messages go while no editor is open.
class DiscardSink : public LogSink {
public:
    void log(const QString&, const QString&) override {}
};

// The value entries a family change rewrites.
const QString kFamilyWords[] = {QStringLiteral("BSLCONFIG0"), QStringLiteral("BSLPINCFG0"), QStringLiteral("BSLPINCFG1")};

// The chooser of a non-main image to open: it starts in the workspace's kOutputFolder, where the
// generated files are.
const QString kOpenTitle = QStringLiteral("Choose a non-main flash firmware file");
const QString kOpenFilterName = QStringLiteral("textfile");
const QString kOpenPattern = QStringLiteral(".txt");

const QString kCancelled = QStringLiteral("Generation cancelled: nothing was written.\n");

}  // namespace

NonMainHandlers::NonMainHandlers(QMainWindow* window, Seams seams)
    : window_(window), seams_(seams), settledWords_(wordValues(config_))
{
}

void NonMainHandlers::create_non_main_txt()
{
    auto* editor = new NonMainEditor(config_, window_, defaultPassword_.problem);
    // A button works on the editor it belongs to, even when another has been opened since.
    editor->setWordButtonHandler([this, editor](const WordDialogRow& row) {
        editor_ = editor;
        openWordDialog(row);
    });
    editor->setChangeHandler([this, editor] {
        editor_ = editor;
        Device_choose();
    });
    editor->setGenerateHandler([this, editor] {
        editor_ = editor;
        Generate_call();
    });
    editor_ = editor;
    editor_->show();
}

void NonMainHandlers::open_non_main_txt()
{
    // The record changes only when the whole file reads and both CRCs hold; the editor then shows it,
    // or why the workspace to choose from could not be opened.
    RecordingLogSink lines;
    QString path;
    const bool asked = reportFailures(lines, tag::errors, [&] {
        path = seams_.chooser.openFile(kOpenTitle, openWorkspace().path(kOutputFolder), kOpenFilterName, kOpenPattern);
    });
    if (asked && path.isEmpty())  // cancelled
        return;
    NonMainConfig loaded = config_;
    const bool read = asked && reportFailures(lines, tag::errors, [&] {
        lines.log(QStringLiteral("Open non-main flash firmware file at: %1\n").arg(path));
        loadNonMainImage(loaded, readNonMainImage(path), path, lines);
    });
    if (read) {
        if (!mayReplaceChanges(path))
            return;
        // The next generation writes the version of the file opened, not what the entry last held.
        loaded.version = versionOfImageFile(path);
        config_ = loaded;
        settledWords_ = wordValues(config_);
    }
    create_non_main_txt();
    for (const LogLine& line : lines.lines())
        editor_->log().log(line.text, line.tag);
}

LogSink& NonMainHandlers::log()
{
    static DiscardSink discard;
    return editor_ ? editor_->log() : discard;
}

void NonMainHandlers::Device_choose()
{
    auto* dialog = new FamilyDialog(config_.device_family, window_);
    // OK applies the choice of the dialog it belongs to, even when another has been opened since.
    dialog->setOkHandler([this, dialog] {
        family_dialog = dialog;
        Device_change_OK();
    });
    family_dialog = dialog;
    family_dialog->show();
}

void NonMainHandlers::Device_change_OK()
{
    if (!family_dialog)
        return;
    reportFailures(log(), tag::errors, [this] {
        applyFamily(config_, family_dialog->choice(), log());
        if (!editor_)
            return;
        editor_->refreshFamily();
        for (const QString& name : kFamilyWords)
            editor_->refreshEntry(name);
    });
}

void NonMainHandlers::openWordDialog(const WordDialogRow& row)
{
    auto* dialog = new WordDialog(row, openingTexts(row, config_), window_);
    dialog->setOkHandler([this, &row] { applyWordDialog(row); });
    word_dialogs[row.registerName] = dialog;
    dialog->show();
    // A record read from a file may hold codes that no choice composes: say what the dialog shows.
    for (const QString& note : subFieldNotes(row, config_))
        log().log(note);
}

void NonMainHandlers::applyWordDialog(const WordDialogRow& row)
{
    const QPointer<WordDialog> dialog = word_dialogs.value(row.registerName);
    if (!dialog)
        return;
    reportFailures(log(), tag::errors, [&] {
        const WordDialogOutcome outcome = pellidor::applyWordDialog(row, config_, dialog->texts(), defaultPassword_.word);
        if (outcome.refresh && editor_)
            editor_->refreshEntry(row.registerName);
        LogSink& sink = log();
        for (const LogLine& line : outcome.lines)
            sink.log(line.text, line.tag);
    });
}

bool NonMainHandlers::mayReplaceChanges(const QString& path)
{
    if (wordValues(config_) == settledWords_)
        return true;
    return seams_.questions.ask(QStringLiteral("Replace the configuration?"),
                                QStringLiteral("The configuration holds changes applied since it was last generated "
                                               "or opened. Replace them with those of %1?")
                                    .arg(QFileInfo(path).fileName()),
                                QStringLiteral("Replace"));
}

bool NonMainHandlers::mayReplace(const QString& folder, const QString& version)
{
    QStringList present;
    for (const QString& name : {imageFileName(version), passwordFileName(version)})
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            present << name;
    if (present.isEmpty())
        return true;
    const QString where = QFileInfo(folder).fileName();
    const QString question = present.size() == 2
                                 ? QStringLiteral("%1 and %2 exist in %3. Replace them?").arg(present[0], present[1], where)
                                 : QStringLiteral("%1 exists in %2. Replace it?").arg(present[0], where);
    return seams_.questions.ask(QStringLiteral("Replace the generated files?"), question, QStringLiteral("Replace"));
}

void NonMainHandlers::Generate_call()
{
    if (!editor_)
        return;
    const LockOutJudgement judgement = judgeLockOut(config_);
    if (judgement.irreversible() && !confirmIrreversible(editor_, judgement)) {
        editor_->log().log(kCancelled);
        return;
    }
    reportFailures(editor_->log(), tag::errors, [&] {
        const QString folder = openWorkspace().path(kOutputFolder);
        const QString version = editor_->version();
        if (!mayReplace(folder, version)) {
            editor_->log().log(kCancelled);
            return;
        }
        editor_->log().log(
            QStringLiteral("Output folder: %1\n").arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())));
        for (const QString& warning : judgement.warnings)
            editor_->log().log(warning, tag::errors);
        generateNonMainFiles(config_, version, folder, editor_->log());
        settledWords_ = wordValues(config_);
    });
}

}  // namespace pellidor
