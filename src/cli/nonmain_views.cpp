/*
 * Prints non-main images as text: one image in full, the differences between two, or the list of
 * settings. The two image views read through readImage, which turns a failure into an error line
 * and an empty result, and then build their text from word summaries and CRC checks. A ConsoleSink
 * sends the text to stdout and the failed checks to stderr. The exit status follows from what was
 * found.
 */
#include "cli/nonmain_views.h"

#include "cli/console.h"
#include "nonmain/nonmain_reader.h"
#include "nonmain/nonmain_summary.h"
#include "nonmain/word_settings.h"

#include <QStringList>
#include <optional>

namespace pellidor::cli {

namespace {

// Kept apart from 1, which a diff uses for images that differ.
constexpr int kTrouble = 2;

// The image at path, or nothing after an "Error: " line.
std::optional<NonMainImage> readImage(const QString& path, LogSink& sink)
{
    std::optional<NonMainImage> image;
    // When the reading fails, the lambda never assigns, so image is still empty and the caller can
    // tell.
    reportFailures(sink, tag::errors, [&] { image = readNonMainImage(path); });
    return image;
}

}  // namespace

int showNonMainImage(const QString& path, bool showSecrets)
{
    ConsoleSink sink;
    const std::optional<NonMainImage> image = readImage(path, sink);
    if (!image)
        return 1;
    QString text;
    for (const WordSummary& word : summarizeWords(image->structures))
        text += summaryLine(word, showSecrets) + u'\n';
    sink.log(text);
    // Each structure gets its line, but only a failed check is tagged as an error and so leaves
    // stdout.
    for (const StructureCheck& check : image->checks)
        sink.log(crcVerdict(check) + u'\n', check.holds() ? tag::none : tag::errors);
    return image->intact() ? 0 : 1;
}

int diffNonMainImages(const QString& a, const QString& b)
{
    ConsoleSink sink;
    // Both files are read before either result is tested, so one run reports the trouble with
    // both.
    const std::optional<NonMainImage> first = readImage(a, sink);
    const std::optional<NonMainImage> second = readImage(b, sink);
    if (!first || !second)
        return kTrouble;
    // A file whose CRC does not hold is still compared; the verdict says which structure is hurt.
    for (const auto& [path, image] : {std::pair{a, &*first}, std::pair{b, &*second}})
        for (const StructureCheck& check : image->checks)
            if (!check.holds())
                sink.log(QStringLiteral("%1: %2\n").arg(path, crcVerdict(check)), tag::errors);

    const std::vector<WordSummary> before = summarizeWords(first->structures);
    const std::vector<WordSummary> after = summarizeWords(second->structures);
    QString text;
    bool wordsDiffer[2] = {false, false};
    // Words are compared by position. This relies on summarizeWords giving every image the same
    // words in the order of configWords(), so a change to one has to keep the others in step.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].value == after[i].value)
            continue;
        // The structure's number is used as an index here and again for checks below, so the enum
        // and the order of checks must agree.
        wordsDiffer[int(configWords()[i].structure)] = true;
        // For a secret word only the name is shown, never a value.
        if (before[i].secret)
            text += before[i].name + QStringLiteral(" differs\n");
        else
            text += QStringLiteral("- %1\n+ %2\n").arg(summaryLine(before[i], false), summaryLine(after[i], false));
    }
    // Different words make different CRCs; a stored CRC is worth a line only when it alone differs.
    for (std::size_t s = 0; s < first->checks.size(); ++s) {
        const StructureCheck& x = first->checks[s];
        const StructureCheck& y = second->checks[s];
        if (x.stored != y.stored && !wordsDiffer[s])
            text += QStringLiteral("- %1\n+ %2\n").arg(crcVerdict(x), crcVerdict(y));
    }
    sink.log(text);
    // Only differences decide the status. Two images with equal words and the same wrong stored
    // CRC give 0, although the verdicts above were printed.
    return text.isEmpty() ? 0 : 1;
}

int listWordSettings()
{
    const std::vector<SettingDescription> list = wordSettingList();
    // The longest name sets the column: with names of 6 and 10 characters, both are padded to 12
    // before the allowed values.
    qsizetype width = 0;
    for (const SettingDescription& setting : list)
        width = std::max(width, setting.name.size());
    QString text;
    for (const SettingDescription& setting : list)
        text += setting.name.leftJustified(width + 2) + setting.allowed + u'\n';
    ConsoleSink().log(text);
    return 0;
}

}  // namespace pellidor::cli
