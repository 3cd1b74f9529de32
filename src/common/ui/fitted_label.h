#pragma once
// A label of a fixed number of lines that shows its text wrapped at its width in at most those
// lines: where the text needs more, the last line shown ends in an ellipsis ("…"). Its height is
// that of its lines, whatever the text, and a long text does not widen it. text() stays the whole
// text.

#include <QLabel>
#include <QStringList>

class QFont;

namespace pellidor {

// The lines of `text` wrapped at `width` pixels of `font`, at most `lines` of them; where the text
// needs more, the last is the rest of the text cut to the width with an ellipsis.
QStringList fittedLines(const QString& text, const QFont& font, int width, int lines);

class FittedLabel : public QLabel {
    Q_OBJECT
public:
    explicit FittedLabel(int lines, QWidget* parent = nullptr);

    // The lines as the label shows them at its width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int linesHeight() const;
    int lines_;
};

}  // namespace pellidor
